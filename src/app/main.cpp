/*
 * Starts the program in a fixed order: signals first, then a display check on each side of
 * building QApplication, then the application object, whose start() may already supply the exit
 * code.
 */
#include "window/display_check.h"
#include "window/main_window.h"
#include "window/termination.h"
#include "window/vantor_app.h"

#include <QApplication>
#include <cstring>

int main(int argc, char** argv) {
    using namespace vantor::ui;
    catchTerminationSignals();
    if (!displayConfigured()) {
        reportNoDisplay();
        return 1;
    }
    // `vantor --tray`, as the login entry starts it.
    VantorApp::Start how = VantorApp::Start::window;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tray") == 0) {
            how = VantorApp::Start::tray;
        }
    }
    // QApplication chooses its platform plugin while being constructed, so this has to come
    // earlier.
    prepareDisplayFallback();
    QApplication app(argc, argv);
    if (!displayReached()) {
        reportNoDisplay();
        return 1;
    }
    VantorApp vantor(app);
    quitOnTermination(&app, [&vantor] { vantor.quit(); });
    if (const std::optional<int> done = vantor.start(how)) {
        return *done;
    }
    // Without a window no exit after the first paint is set up.
    if (MainWindow* window = vantor.window()) {
        quitAfterFirstPaintIfAsked(window);
    }
    return QApplication::exec();
}
