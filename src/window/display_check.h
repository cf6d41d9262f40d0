#pragma once

namespace vantor::ui {

/// Whether a display may be reachable: DISPLAY or WAYLAND_DISPLAY is set, or the user chose
/// a Qt platform plugin explicitly (QT_QPA_PLATFORM).
bool displayConfigured();

/// Lets Qt fall back to its offscreen platform, silently, when the desktop's platform plugin
/// cannot start, so that the program can say so itself instead of Qt aborting. Call before
/// the application object is made; call displayReached() after.
void prepareDisplayFallback();

/// False when Qt had to fall back to the offscreen platform; restores Qt's message output.
bool displayReached();

/// Prints the one line that says no display is available and that vantorctl offers the same
/// operations in a terminal.
void reportNoDisplay();

}  // namespace vantor::ui
