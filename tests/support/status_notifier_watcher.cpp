/*
 * Plays the tray watcher on a D-Bus connection and keeps two records of what registers.
 * registrations_ holds every call and only grows, while items_ holds each present item once and is
 * what the bus sees. A registration puts its bus names under watch, and when one of them leaves
 * the bus, ownerGone() takes the matching items out of items_. Calls and departures arrive through
 * the event loop, so it has to run for either record to change.
 */
#include "support/status_notifier_watcher.h"

#include "support/event_loop.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;
// Where an item that registers a bus name answers.
const QString defaultItemPath = u"/StatusNotifierItem"_s;

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher(QDBusConnection connection)
    : connection_(std::move(connection)), owners_(new QDBusServiceWatcher(this)) {
    owners_->setConnection(connection_);
    owners_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this,
            &StatusNotifierWatcher::ownerGone);
    // The object goes up before the name, so a client that sees the name finds the object
    // answering; if registering the object fails, the name is not requested.
    serving_ = connection_.registerObject(watcherPath, this,
                                          QDBusConnection::ExportScriptableSlots |
                                              QDBusConnection::ExportScriptableSignals |
                                              QDBusConnection::ExportAllProperties) &&
               connection_.registerService(watcherService);
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
    if (connection_.isConnected()) {
        connection_.unregisterService(watcherService);
        connection_.unregisterObject(watcherPath);
    }
}

std::optional<ItemRegistration> StatusNotifierWatcher::waitForRegistration(int milliseconds) const {
    if (!waitUntil([this] { return !registrations_.isEmpty(); }, milliseconds)) {
        return std::nullopt;
    }
    return registrations_.first();
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& serviceOrPath) {
    ItemRegistration registration;
    registration.receivedAt = std::chrono::steady_clock::now();
    registration.argument = serviceOrPath;
    // message() is valid only while a D-Bus call is being handled, so this slot relies on being
    // called over the bus.
    registration.sender = message().service();
    // An item names either its bus name (answering at the usual path) or only its object path,
    // meaning the connection that calls.
    if (serviceOrPath.startsWith(u'/')) {
        registration.service = registration.sender;
        registration.path = serviceOrPath;
    } else {
        registration.service = serviceOrPath;
        registration.path = defaultItemPath;
    }
    registrations_.append(registration);
    owners_->addWatchedService(registration.service);
    // An item may register a well-known name from connection :1.7; watching both names drops the
    // item when either goes.
    if (registration.service != registration.sender) {
        owners_->addWatchedService(registration.sender);
    }
    const QString item = registration.item();
    if (!items_.contains(item)) {
        items_.append(item);
        Q_EMIT StatusNotifierItemRegistered(item);
    }
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString& service) {
    hosts_.append(service);
    Q_EMIT StatusNotifierHostRegistered();
}

void StatusNotifierWatcher::ownerGone(const QString& service) {
    for (const ItemRegistration& registration : std::as_const(registrations_)) {
        if (registration.service != service && registration.sender != service) {
            continue;
        }
        const QString item = registration.item();
        // Several registrations can name the same item; removeOne() succeeds only for the first of
        // them, so the departure is announced once.
        if (items_.removeOne(item)) {
            Q_EMIT StatusNotifierItemUnregistered(item);
        }
    }
}

}  // namespace vantor::test
