#include "window/display_check.h"
#include "window/vantor_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    using namespace vantor::ui;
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
    vantor.openWindow();
    return QApplication::exec();
}
