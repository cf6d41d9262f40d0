#pragma once

#include <QPalette>
#include <QString>
#include <memory>
#include <optional>

class QApplication;

namespace vantor {
class HomeWatcher;
class LoginStart;
class SingleInstance;
class SwitcherService;
struct Node;
}  // namespace vantor

namespace vantor::ui {

class AppearanceMonitor;
class MainWindow;
class TrayItem;

/// The application: Fusion style, the CJK fonts, Qt's own texts in Traditional Chinese, the
/// light or dark palette following the desktop; the one controller of the process, read at
/// start and kept current while other programs change the files; the main window and the tray
/// item over it; and this process as the user's one running Vantor on the session bus.
class VantorApp {
public:
    enum class Start {
        window,  ///< `vantor`: the window, and the tray item where the desktop has a tray
        tray,    ///< `vantor --tray`: the tray item only (the window where there is no tray)
    };

    /// Prepares `app`; opens nothing yet.
    explicit VantorApp(QApplication& app);
    ~VantorApp();
    VantorApp(const VantorApp&) = delete;
    VantorApp& operator=(const VantorApp&) = delete;

    /// Starts as asked; returns an exit code when this process has nothing to do because
    /// another Vantor of the user runs (it was asked to show its window), nothing when the
    /// event loop should run.
    std::optional<int> start(Start how);

    /// Opens the main window over the controller (made and read first, when missing).
    MainWindow& openWindow();
    /// Shows the window, made when missing, and asks for the focus; `activationToken` is the
    /// one a launcher handed to the start that asked for it.
    void showWindow(const QString& activationToken = {});
    /// Quits as Ctrl+Q does: once a running action has ended.
    void quit();

    AppearanceMonitor& appearance() { return *appearance_; }
    /// The open window, if any.
    MainWindow* window() const { return window_.get(); }

private:
    /// The controller, made when missing; it reads nothing yet.
    SwitcherService& controller();
    /// Reads the local state the first time (with the backup scan, or leaving it to the caller)
    /// and watches the folders from then on; false when it had read before.
    bool readOnce(bool scanBackups = true);
    /// Puts the item into the panel; false when the desktop has no tray. `watcherPresent`: the
    /// panel's StatusNotifierWatcher and host were found on the session bus just now.
    bool setUpTray(bool watcherPresent);
    void nodeChosen(const Node& node);

    std::unique_ptr<AppearanceMonitor> appearance_;
    std::unique_ptr<SwitcherService> service_;
    std::unique_ptr<HomeWatcher> homeWatcher_;
    std::unique_ptr<LoginStart> loginStart_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrayItem> tray_;
};

}  // namespace vantor::ui
