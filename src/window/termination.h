#pragma once

class QWidget;

namespace vantor::ui {

/// Catches SIGTERM, SIGINT and SIGHUP from now on and keeps them for closeOnTermination().
/// Call it first in main(), so that a signal that comes while the window is being built
/// closes the window once it exists instead of killing the program halfway.
void catchTerminationSignals();

/// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a terminal) close `window` as its close
/// button would, so a running action still ends before the program exits.
void closeOnTermination(QWidget* window);

/// With VANTOR_EXIT_AFTER_FIRST_PAINT=1 in the environment, the program quits as soon as
/// `window` has painted once (start-up benchmark only).
void quitAfterFirstPaintIfAsked(QWidget* window);

}  // namespace vantor::ui
