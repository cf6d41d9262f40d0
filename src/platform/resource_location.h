#pragma once

#include <QString>
#include <optional>

namespace vantor::platform {

/// The folder holding the application's resources: share/vantor beside the folder of the
/// running program, the same in the build tree and in the install tree.
QString applicationResourceFolder();

/// A resource (file or folder) of that name, when it exists.
std::optional<QString> applicationResource(const QString& name);

}  // namespace vantor::platform
