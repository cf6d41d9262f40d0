#include "window/display_check.h"
#include "window/main_window.h"
#include "window/termination.h"
#include "window/vantor_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    using namespace vantor::ui;
    catchTerminationSignals();
    if (!displayConfigured()) {
        reportNoDisplay();
        return 1;
    }
    prepareDisplayFallback();
    QApplication app(argc, argv);
    if (!displayReached()) {
        reportNoDisplay();
        return 1;
    }
    VantorApp vantor(app);
    MainWindow& window = vantor.openWindow();
    closeOnTermination(&window);
    quitAfterFirstPaintIfAsked(&window);
    return QApplication::exec();
}
