/*
 * Makes this process reachable under one name on the session bus. claim() registers a BusObject
 * and then the name; calls arriving there are answered in handleMessage(), which turns a request
 * for the window into the activationRequested signal. A process that finds the name taken uses
 * showRunning() to reach the owner. The destructor gives up the name and the object if the claim
 * succeeded.
 */
#include "controller/single_instance.h"

#include "platform/instance_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMetaObject>

namespace vantor {

namespace bus = platform::instance_bus;

// A virtual object, since the interface name follows the application id set at build time.
class SingleInstance::BusObject : public QDBusVirtualObject {
public:
    // The owner holds this object through object_, so the reference stays valid for as long as the
    // object lives.
    BusObject(SingleInstance& owner, std::function<bool()> holdsLock)
        : owner_(owner), holdsLock_(std::move(holdsLock)) {}

    // Only describes the interfaces; Qt does not dispatch from this text. A method added here also
    // needs a branch in handleMessage(), and its argument types must agree.
    QString introspect(const QString&) const override {
        return QStringLiteral(
                   "<interface name=\"org.freedesktop.Application\">"
                   "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" "
                   "direction=\"in\"/></method>"
                   "<method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
                   "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
                   "<method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" "
                   "direction=\"in\"/><arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
                   "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
                   "</interface><interface name=\"") +
               bus::interfaceName() + QStringLiteral("\"><method name=\"") +
               bus::holdsLockMethod() +
               QStringLiteral(
                   "\"><arg type=\"b\" name=\"holds\" direction=\"out\"/></method>"
                   "</interface>");
    }

    // Returning true tells Qt that the message was handled; false makes it answer the caller with
    // a D-Bus error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString interface = message.interface();
        const QString member = message.member();
        // Open is treated as a plain activation: its list of addresses is not read.
        if (interface == bus::applicationInterface() &&
            (member == u"Activate" || member == u"Open")) {
            const QVariantList args = message.arguments();
            // The platform data is the last argument in both methods: the first of one for
            // Activate, the second of two for Open. Without arguments the map, and so the token,
            // is empty.
            const QVariantMap data =
                args.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(args.constLast());
            const QString token = data.value(QStringLiteral("activation-token")).toString();
            connection.send(message.createReply());
            // Shown after the answer, from the event loop: showing may take a while.
            QMetaObject::invokeMethod(
                &owner_, [this, token] { Q_EMIT owner_.activationRequested(token); },
                Qt::QueuedConnection);
            return true;
        }
        if (interface == bus::applicationInterface() && member == u"ActivateAction") {
            connection.send(message.createReply());  // no actions are offered
            return true;
        }
        if (interface == bus::interfaceName() && member == bus::holdsLockMethod()) {
            // The lock is queried at the moment of the call, so the answer is never a stored one.
            connection.send(message.createReply(QVariant(holdsLock_())));
            return true;
        }
        return false;
    }

private:
    SingleInstance& owner_;
    std::function<bool()> holdsLock_;
};

SingleInstance::SingleInstance(std::function<bool()> holdsLock, QObject* parent)
    : QObject(parent), object_(std::make_unique<BusObject>(*this, std::move(holdsLock))) {}

// Releases only what claim() obtained, since the name may otherwise belong to another process. The
// name goes before the object, so nobody finds a name with no object behind it.
SingleInstance::~SingleInstance() {
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(bus::serviceName());
        bus.unregisterObject(bus::objectPath());
    }
}

SingleInstance::Claim SingleInstance::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Claim::noBus;
    }
    // The object first: a second start that finds the name reaches an answering object.
    if (!bus.registerVirtualObject(bus::objectPath(), object_.get())) {
        // A failed object registration is reported like a missing bus, before any attempt at the
        // name.
        return Claim::noBus;
    }
    if (!bus.registerService(bus::serviceName())) {
        // Frees the path again, so that a later claim() can register the object once the other
        // process has gone.
        bus.unregisterObject(bus::objectPath());
        return Claim::otherRuns;
    }
    registered_ = true;
    return Claim::claimed;
}

// Static, because the asking process has not claimed the name. Its three results mirror those of
// the bus call.
SingleInstance::Request SingleInstance::showRunning() {
    switch (bus::activateRunningInstance()) {
        case bus::Activation::shown:
            return Request::shown;
        case bus::Activation::noInstance:
            return Request::gone;
        case bus::Activation::noAnswer:
            break;
    }
    // Reached through the break for noAnswer; the other two cases return directly.
    return Request::noAnswer;
}

}  // namespace vantor
