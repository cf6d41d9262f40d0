#include "controller/home_watcher.h"

#include "controller/switcher_service.h"
#include "engine/store/home_layout.h"

#include <QDir>

namespace vantor {
namespace {

// Long enough to take a guarded change's writes as one, short enough to feel immediate.
constexpr int quietMs = 250;

}  // namespace

HomeWatcher::HomeWatcher(SwitcherService& service, QObject* parent)
    : QObject(parent), service_(service) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    connect(&quiet_, &QTimer::timeout, this, &HomeWatcher::settle);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &HomeWatcher::changed);
    connect(&service_, &SwitcherService::busyChanged, this, [this] {
        if (waitingForAction_ && !service_.busy()) {
            waitingForAction_ = false;
            quiet_.start();
        }
    });
    watchFolders();
}

void HomeWatcher::watchFolders() {
    const HomeLayout layout(service_.home());
    const QStringList folders{layout.live(), layout.state()};
    QStringList wanted;
    bool missing = false;
    for (const QString& folder : folders) {
        if (QDir(folder).exists()) {
            wanted.append(folder);
        } else {
            missing = true;
        }
    }
    if (missing) {
        wanted.append(layout.home());
    }
    // A folder removed and made again is a new folder: the old watch went with it.
    const QStringList watched = watcher_.directories();
    for (const QString& folder : watched) {
        if (!wanted.contains(folder)) {
            watcher_.removePath(folder);
        }
    }
    for (const QString& folder : std::as_const(wanted)) {
        if (!watched.contains(folder)) {
            watcher_.addPath(folder);
        }
    }
}

void HomeWatcher::changed() {
    watchFolders();
    quiet_.start();
}

void HomeWatcher::settle() {
    // An own action reads everything when it ends; a change made meanwhile elsewhere is read
    // after that.
    if (service_.busy()) {
        waitingForAction_ = true;
        return;
    }
    service_.reload();
}

}  // namespace vantor
