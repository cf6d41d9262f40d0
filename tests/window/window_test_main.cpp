// The main function of the widget tests: an offscreen Qt application with the window's own
// style, palette and fonts, as the program sets them up.
#include "window/kit/app_theme.h"
#include "window/kit/typography.h"

#include <gtest/gtest.h>
#include <QApplication>
#include "window/kit/window_style.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(vantor::ui::makeWindowStyle());
    vantor::ui::AppTheme::apply(false);
    vantor::ui::applyApplicationFont();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
