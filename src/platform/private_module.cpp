/*
 * Finds and loads the application's private modules by a path relative to its resource folder, so
 * no library search path is involved.
 */
#include "platform/private_module.h"

#include "platform/resource_location.h"

#include <QDir>
#include <QLibrary>

namespace vantor::platform {

QString privateModuleFolder() {
    // A resource folder /a/b/c gives /a/lib/vantor/modules; cleanPath resolves the ".." parts as
    // text, without following links.
    return QDir::cleanPath(applicationResourceFolder() +
                           QStringLiteral("/../../lib/vantor/modules"));
}

QFunctionPointer privateModuleFunction(const QString& name, const char* symbol, QString* error) {
    // Loaded once per process and never unloaded: QLibrary leaves it loaded when it goes.
    QLibrary module(privateModuleFolder() + QStringLiteral("/lib") + name + QStringLiteral(".so"));
    if (!module.load()) {
        if (error != nullptr) {
            *error = module.errorString();
        }
        return nullptr;
    }
    // The pointer stays valid after `module` is destroyed, because the library remains loaded.
    const QFunctionPointer function = module.resolve(symbol);
    if (function == nullptr && error != nullptr) {
        *error = module.errorString();
    }
    return function;
}

}  // namespace vantor::platform
