#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantor::platform {

/// The parts of a desktop entry file that starting an application needs.
struct DesktopEntry {
    QStringList command;  ///< the Exec line, split, without field codes
    bool terminal = false;
};

/// Reads the [Desktop Entry] group of a .desktop file; nothing when it has no usable Exec line.
std::optional<DesktopEntry> readDesktopEntry(const QString& path);

/// The folders searched for applications' desktop entries, most important first:
/// $XDG_DATA_HOME (or ~/.local/share) and then $XDG_DATA_DIRS (or /usr/local/share:/usr/share),
/// each followed by "applications".
QStringList applicationFolders();

}  // namespace vantor::platform
