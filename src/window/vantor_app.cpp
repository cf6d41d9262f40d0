#include "window/vantor_app.h"

#include "controller/switcher_service.h"
#include "vantor_version.h"
#include "window/kit/app_theme.h"
#include "window/kit/appearance_monitor.h"
#include "window/kit/qt_translations.h"
#include "window/kit/typography.h"
#include "window/kit/window_style.h"
#include "window/main_window.h"
#include "window/window_texts.h"

#include <QApplication>

namespace vantor::ui {

VantorApp::VantorApp(QApplication& app) {
    QApplication::setApplicationName(kApplicationName);
    QApplication::setApplicationDisplayName(window_texts::windowTitle);
    QApplication::setDesktopFileName(kApplicationId);
    // The desktop's palette, judged before Fusion's own replaces it.
    const QPalette desktop = QApplication::palette();
    QApplication::setStyle(makeWindowStyle());
    appearance_ = std::make_unique<AppearanceMonitor>(desktop);
    AppTheme::apply(appearance_->dark());
    QObject::connect(appearance_.get(), &AppearanceMonitor::changed, &app,
                     [](bool dark) { AppTheme::apply(dark); });
    applyApplicationFont();
    loadQtTranslations(app);
}

VantorApp::~VantorApp() {
    // The window goes before the controller it shows.
    window_.reset();
    service_.reset();
}

MainWindow& VantorApp::openWindow() {
    service_ = std::make_unique<SwitcherService>();
    window_ = std::make_unique<MainWindow>(*service_);
    window_->show();
    return *window_;
}

}  // namespace vantor::ui
