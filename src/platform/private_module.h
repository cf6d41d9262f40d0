#pragma once

#include <QString>
#include <QtGlobal>

namespace vantor::platform {

/// The folder of the application's private modules, lib/vantor/modules beside the folder of the
/// running program (the same in the build tree and in the install tree). A module keeps a
/// library that few commands need (Qt D-Bus, Qt Network) out of every start of the program.
QString privateModuleFolder();

/// Loads the module `name` from that folder and resolves `symbol`; nullptr when either fails,
/// with the loader's text in `error` when given.
QFunctionPointer privateModuleFunction(const QString& name, const char* symbol,
                                       QString* error = nullptr);

}  // namespace vantor::platform
