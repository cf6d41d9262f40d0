#include "window/vantor_app.h"

#include "controller/backup_area.h"
#include "controller/home_watcher.h"
#include "controller/login_start.h"
#include "controller/single_instance.h"
#include "controller/switcher_service.h"
#include "controller/usage_area.h"
#include "vantor_version.h"
#include "window/first_paint.h"
#include "window/kit/app_theme.h"
#include "window/kit/appearance_monitor.h"
#include "window/kit/qt_translations.h"
#include "window/kit/typography.h"
#include "window/kit/window_style.h"
#include "window/main_window.h"
#include "window/tray/tray_item.h"
#include "window/tray/tray_watcher_wait.h"
#include "window/window_texts.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace vantor::ui {

namespace {

// How long `vantor --tray` waits for the panel at login before it gives up on the tray.
constexpr std::chrono::milliseconds panelWait{5000};

}  // namespace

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
}

VantorApp::~VantorApp() {
    // The window and the tray item go before the controller they show.
    tray_.reset();
    window_.reset();
    loginStart_.reset();
    homeWatcher_.reset();
    instance_.reset();
    service_.reset();
}

std::optional<int> VantorApp::start(Start how) {
    instance_ =
        std::make_unique<SingleInstance>([this] { return service_ && service_->holdsLock(); });
    // Twice at most: the running instance may quit between our claim and our request. Should
    // the name still be out of reach, this process runs on its own; the engine's lock keeps
    // two windows' changes apart as it does any two programs'.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (instance_->claim() != SingleInstance::Claim::otherRuns) {
            break;
        }
        if (how == Start::tray) {
            return 0;  // started at login while Vantor already runs: nothing to add
        }
        switch (SingleInstance::showRunning()) {
            case SingleInstance::Request::shown:
                return 0;
            case SingleInstance::Request::noAnswer:
                std::fprintf(stderr, "%s\n", window_texts::instanceNoAnswer.toUtf8().constData());
                return 1;
            case SingleInstance::Request::gone:
                continue;
        }
    }
    QObject::connect(instance_.get(), &SingleInstance::activationRequested,
                     [this](const QString& token) { showWindow(token); });
    if (how == Start::window) {
        openWindow();
        // The tray's questions to the desktop need not delay the window's first frame.
        afterFirstPaint(window_.get(), [this] { setUpTray(trayWatcherPresent()); });
    } else {
        whenTrayWatcherReady(&controller(), panelWait, [this](bool watcherPresent) {
            if (!setUpTray(watcherPresent)) {
                openWindow();  // never nothing on screen
            }
        });
    }
    return std::nullopt;
}

SwitcherService& VantorApp::controller() {
    if (!service_) {
        service_ = std::make_unique<SwitcherService>();
    }
    return *service_;
}

bool VantorApp::readOnce(bool scanBackups) {
    if (homeWatcher_) {
        return false;
    }
    if (scanBackups) {
        controller().refresh();
    } else {
        controller().readLocal();
    }
    homeWatcher_ = std::make_unique<HomeWatcher>(*service_);
    return true;
}

MainWindow& VantorApp::openWindow() {
    if (!window_) {
        // Read before the window exists: its first frame shows the nodes. The backup scan,
        // which hashes every backup, waits until that frame is on screen. Qt's own texts appear
        // only in the window's dialogs; a start in the panel need not load them.
        const bool firstReading = readOnce(false);
        loadQtTranslations(*qApp);
        window_ = std::make_unique<MainWindow>(controller());
        window_->setHidesOnClose(tray_ != nullptr);
        if (firstReading) {
            afterFirstPaint(window_.get(), [this] {
                service_->backupArea().refreshBackups();
                service_->usageArea().start();
            });
        }
    }
    window_->show();
    return *window_;
}

void VantorApp::showWindow(const QString& activationToken) {
    // Qt's Wayland window asks the compositor for the focus with the token found here; without
    // one a compositor only marks the window as wanting attention.
    if (!activationToken.isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    MainWindow& window = openWindow();
    if (window.isMinimized()) {
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
}

void VantorApp::quit() {
    if (window_) {
        window_->quit();
        return;
    }
    // No window, so no change the user asked for; one that still runs is waited for all the same.
    if (!service_ || !service_->busy()) {
        QCoreApplication::quit();
        return;
    }
    QObject::connect(service_.get(), &SwitcherService::busyChanged, service_.get(), [this] {
        if (!service_->busy()) {
            QCoreApplication::quit();
        }
    });
}

bool VantorApp::setUpTray(bool watcherPresent) {
    // With the panel's watcher there, Qt's own first question finds it as well; asking Qt
    // beforehand would cost a bus connection of its own. Without it, Qt looks for an X11 tray.
    if (tray_ || (!watcherPresent && !QSystemTrayIcon::isSystemTrayAvailable())) {
        return tray_ != nullptr;
    }
    SwitcherService& service = controller();
    loginStart_ = std::make_unique<LoginStart>(service);
    tray_ = std::make_unique<TrayItem>(service, *loginStart_, watcherPresent);
    QObject::connect(tray_.get(), &TrayItem::windowRequested, [this] { showWindow(); });
    QObject::connect(tray_.get(), &TrayItem::quitRequested, [this] { quit(); });
    QObject::connect(tray_.get(), &TrayItem::nodeChosen,
                     [this](const Node& node) { nodeChosen(node); });
    // A failure raised while the window is hidden (the login setting, a reading) is shown.
    QObject::connect(&service, &SwitcherService::errorChanged, tray_.get(), [this] {
        if (service_->error() && !(window_ && window_->isVisible())) {
            showWindow();
        }
    });
    // The program now lives in the panel: closing the window only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
    if (window_) {
        window_->setHidesOnClose(true);
    }
    tray_->show();
    // Read once the item is in the panel: the menu fills in a moment later, the panel need not
    // wait for it. The session logs follow from the event loop, off the GUI thread.
    readOnce();
    QTimer::singleShot(0, service_.get(), [this] { service_->usageArea().start(); });
    return true;
}

void VantorApp::nodeChosen(const Node& node) {
    showWindow();
    if (node.id != service_->nodeArea().currentNodeId()) {
        window_->offerSwitch(node);
    }
}

}  // namespace vantor::ui
