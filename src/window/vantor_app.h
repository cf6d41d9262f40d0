#pragma once

#include <QPalette>
#include <memory>

class QApplication;

namespace vantor {
class SwitcherService;
}

namespace vantor::ui {

class AppearanceMonitor;
class MainWindow;

/// The application: Fusion style, the CJK fonts, Qt's own texts in Traditional Chinese, the
/// light or dark palette following the desktop, and one main window over its own controller.
class VantorApp {
public:
    /// Prepares `app`; opens nothing yet.
    explicit VantorApp(QApplication& app);
    ~VantorApp();
    VantorApp(const VantorApp&) = delete;
    VantorApp& operator=(const VantorApp&) = delete;

    /// Opens the main window over a new controller for the user's home folder.
    MainWindow& openWindow();
    AppearanceMonitor& appearance() { return *appearance_; }

private:
    std::unique_ptr<AppearanceMonitor> appearance_;
    std::unique_ptr<SwitcherService> service_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace vantor::ui
