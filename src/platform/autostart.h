#pragma once

#include <QString>

// Starting Vantor when the user logs in: the autostart entry of the freedesktop.org Desktop
// Application Autostart rules, $XDG_CONFIG_HOME/autostart/<application id>.desktop.
namespace vantor::platform {

enum class AutostartState {
    off,      ///< no entry, or Vantor's entry turned off (Hidden=true)
    on,       ///< Vantor's entry, started at login
    foreign,  ///< an entry of that name that Vantor did not write; never changed
};

/// The autostart entry's path for `applicationId` (the desktop file name without ".desktop"):
/// below $XDG_CONFIG_HOME, or ~/.config when that is unset, empty or not absolute.
QString autostartPath(const QString& applicationId);

/// What the autostart entry says now. Vantor's entry is a regular file whose [Desktop Entry]
/// group has X-Vantor-Autostart=true; anything else of that name (a link included) is foreign.
/// A file that cannot be read throws the system's text.
AutostartState autostartState(const QString& applicationId);

/// Writes Vantor's entry, which starts `vantor --tray` at login, replacing Vantor's previous
/// entry in one step and creating the autostart folder when missing. A foreign entry is
/// refused; a failure to write throws the system's text.
void turnAutostartOn(const QString& applicationId);

/// Removes Vantor's entry; nothing to do when there is none. A foreign entry is refused.
void turnAutostartOff(const QString& applicationId);

}  // namespace vantor::platform
