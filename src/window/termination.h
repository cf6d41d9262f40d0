#pragma once

#include <functional>

class QObject;
class QWidget;

namespace vantor::ui {

/// Catches SIGTERM, SIGINT and SIGHUP from now on and keeps them for quitOnTermination().
/// Call it first in main(), so that a signal that comes while the window is being built
/// quits once the program is ready to instead of killing it halfway.
void catchTerminationSignals();

/// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a terminal) call `quit` on `context`'s
/// thread, which ends the program as Ctrl+Q would, so a running action still ends first.
void quitOnTermination(QObject* context, std::function<void()> quit);

/// With VANTOR_EXIT_AFTER_FIRST_PAINT=1 in the environment, the program quits as soon as
/// `window` has painted once (start-up benchmark only).
void quitAfterFirstPaintIfAsked(QWidget* window);

}  // namespace vantor::ui
