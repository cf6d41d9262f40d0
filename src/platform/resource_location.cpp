/*
 * Locates the installed resources from the position of the running executable, not from the
 * working directory.
 */
#include "platform/resource_location.h"

#include "base/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantor::platform {

QString applicationResourceFolder() {
    QString programFolder;
    if (QCoreApplication::instance() != nullptr) {
        programFolder = QCoreApplication::applicationDirPath();
    } else {
        // applicationDirPath() needs an application object, so without one the kernel's link to
        // the executable is resolved instead.
        programFolder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
                            .absolutePath();
    }
    // Textual clean-up only: /opt/v/bin/../share/vantor becomes /opt/v/share/vantor, whether or
    // not it exists.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/vantor"));
}

std::optional<QString> applicationResource(const QString& name) {
    const QString path = fs::join(applicationResourceFolder(), name);
    if (!fs::exists(path)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace vantor::platform
