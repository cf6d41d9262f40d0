#pragma once

#include <QIcon>

namespace vantor::ui {

/// The tray item's icon: named after the application id, which the package installs in the
/// hicolor theme, so that a panel draws it from its own theme at its own size; drawn from the
/// application's SVG wherever the panel asks for the picture itself. Made without asking Qt's
/// icon theme machinery, whose first lookup costs more than the rest of the tray's start.
QIcon trayIcon();

}  // namespace vantor::ui
