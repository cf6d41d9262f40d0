#include "window/tray/tray_watcher_wait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>
#include <memory>

namespace vantor::ui {
namespace {

const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
// A panel answers at once; a hung one must not hold up the start for long.
constexpr int answerTimeoutMs = 2000;

bool hostRegistered(const QDBusConnection& bus) {
    if (!bus.interface()->isServiceRegistered(watcherName).value()) {
        return false;
    }
    // A plain Get: a QDBusInterface would ask for the watcher's introspection first.
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherName, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << watcherName << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, answerTimeoutMs);
    return reply.isValid() && reply.value().variant().toBool();
}

// The pieces of one wait, gone together once it ends.
class Wait : public QObject {
    Q_OBJECT
public:
    Wait(QObject* context, QDBusConnection bus, std::function<void(bool)> ready)
        : QObject(context), bus_(std::move(bus)), ready_(std::move(ready)) {}

    void finish(bool watcherPresent) {
        if (done_) {
            return;
        }
        done_ = true;
        // Run from the event loop: `ready` may open windows, and this object goes after it.
        QTimer::singleShot(0, parent(),
                           [ready = ready_, watcherPresent] { ready(watcherPresent); });
        deleteLater();
    }

public Q_SLOTS:
    void check() {
        if (hostRegistered(bus_)) {
            finish(true);
        }
    }

private:
    QDBusConnection bus_;
    std::function<void(bool)> ready_;
    bool done_ = false;
};

}  // namespace

void whenTrayWatcherReady(QObject* context, std::chrono::milliseconds limit,
                          std::function<void(bool watcherPresent)> ready) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* wait = new Wait(context, bus, std::move(ready));
    if (!bus.isConnected()) {
        wait->finish(false);
        return;
    }
    // The panel is usually there already: then nothing needs watching.
    if (hostRegistered(bus)) {
        wait->finish(true);
        return;
    }
    // Watched before the first look, so that a watcher appearing in between is not missed.
    auto* names =
        new QDBusServiceWatcher(watcherName, bus, QDBusServiceWatcher::WatchForRegistration, wait);
    QObject::connect(names, &QDBusServiceWatcher::serviceRegistered, wait, &Wait::check);
    // A panel may start its watcher before the host that shows the items.
    bus.connect(watcherName, watcherPath, watcherName,
                QStringLiteral("StatusNotifierHostRegistered"), wait, SLOT(check()));
    auto* deadline = new QTimer(wait);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, wait, [wait] { wait->finish(false); });
    deadline->start(limit);
    wait->check();
}

bool trayWatcherPresent() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && hostRegistered(bus);
}

}  // namespace vantor::ui

#include "tray_watcher_wait.moc"
