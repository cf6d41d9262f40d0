#include "window/vantor_app.h"

#include "controller/switcher_service.h"
#include "window/app_theme.h"
#include "window/appearance_monitor.h"
#include "window/main_window.h"
#include "window/qt_translations.h"
#include "window/typography.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QStyleFactory>

namespace vantor::ui {

VantorApp::VantorApp(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("vantor"));
    QApplication::setApplicationDisplayName(window_texts::windowTitle);
    QApplication::setDesktopFileName(QStringLiteral("vantor"));
    // The desktop's palette, judged before Fusion's own replaces it.
    const QPalette desktop = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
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
