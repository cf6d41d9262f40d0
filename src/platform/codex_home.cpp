/*
 * Decides whether CODEX_HOME points somewhere other than the .codex folder below the home folder,
 * and words a warning if so. Both paths go through comparable() first, so spelling differences and
 * links do not matter.
 */
#include "platform/codex_home.h"

#include "platform/platform_texts.h"

#include <QDir>
#include <QFileInfo>

namespace vantor::platform {
namespace {

// Links resolved where the folder exists, so that a link to ~/.codex is not "another folder".
QString comparable(const QString& path) {
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // The canonical path is empty when nothing exists there, hence the fallback to the cleaned
    // absolute path.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

}  // namespace

std::optional<QString> codexHomeWarning(const QString& home, const QString& codexHome) {
    if (codexHome.isEmpty()) {
        return std::nullopt;
    }
    const QString managed = QDir::cleanPath(home + QStringLiteral("/.codex"));
    if (comparable(codexHome) == comparable(managed)) {
        return std::nullopt;
    }
    // The warning shows the path as it was set, made absolute but with links unresolved.
    const QString named = QDir::cleanPath(QDir::current().absoluteFilePath(codexHome));
    return platform_texts::codexHome.arg(named, managed);
}

std::optional<QString> codexHomeWarning(const QString& home) {
    // An unset variable reads as an empty string, which means no warning.
    return codexHomeWarning(home, qEnvironmentVariable("CODEX_HOME"));
}

}  // namespace vantor::platform
