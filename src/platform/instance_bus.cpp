/*
 * Lets one process find and question the running instance over the user's session bus. The names
 * at the top derive from the application id, so both sides of a call agree on them.
 * activateRunningInstance() asks for the window to be shown, while instanceIdle() first checks
 * which process owns the name and then asks about its lock. Both block the calling thread until an
 * answer or a timeout.
 */
#include "platform/instance_bus.h"

#include "vantor_version.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace vantor::platform::instance_bus {
namespace {

// A running window answers at once; a hung one must not hold up a start or vantorctl long.
constexpr int answerTimeoutMs = 3000;

}  // namespace

QString serviceName() {
    return kApplicationId;
}

// D-Bus allows no dots or hyphens in the parts of an object path: an id like org.example.my-app
// would give /org/example/my_app.
QString objectPath() {
    QString path = u'/' + QString(kApplicationId);
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

QString interfaceName() {
    return serviceName() + QStringLiteral(".Instance");
}

QString applicationInterface() {
    return QStringLiteral("org.freedesktop.Application");
}

QString holdsLockMethod() {
    return QStringLiteral("HoldsLock");
}

// An unset or empty variable leaves its key out, so the map is empty when the launcher gave no
// token.
QVariantMap activationData() {
    QVariantMap data;
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty()) {
        data.insert(QStringLiteral("activation-token"), token);
    }
    const QString startup = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    if (!startup.isEmpty()) {
        data.insert(QStringLiteral("desktop-startup-id"), startup);
    }
    return data;
}

Activation activateRunningInstance() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A failed query reads as false here, so it too counts as no instance.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(serviceName()).value()) {
        return Activation::noInstance;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        serviceName(), objectPath(), applicationInterface(), QStringLiteral("Activate"));
    call << activationData();
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    // An error reply and a timeout both end as noAnswer: the name was registered, but the window
    // cannot be said to have been shown.
    return reply.type() == QDBusMessage::ReplyMessage ? Activation::shown : Activation::noAnswer;
}

bool instanceIdle(pid_t pid) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusConnectionInterface* daemon = bus.interface();
    // This gives the owner's unique connection name, such as :1.42, which the bus does not hand to
    // another connection.
    const QDBusReply<QString> owner = daemon->serviceOwner(serviceName());
    if (!owner.isValid()) {
        return false;
    }
    // The bus daemon vouches for the owner's process id; a name alone could be anyone's.
    const QDBusReply<uint> ownerPid = daemon->servicePid(owner.value());
    if (!ownerPid.isValid() || static_cast<pid_t>(ownerPid.value()) != pid) {
        return false;
    }
    // The call goes to the unique name, not the service name, so the process that answers is the
    // one whose id was just checked, even if the service name changes hands meanwhile.
    const QDBusMessage call = QDBusMessage::createMethodCall(owner.value(), objectPath(),
                                                             interfaceName(), holdsLockMethod());
    const QDBusMessage reply = bus.call(call, QDBus::Block, answerTimeoutMs);
    // Only a reply with exactly one boolean counts; anything else must not pass for idle.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1 ||
        reply.arguments().constFirst().metaType() != QMetaType::fromType<bool>()) {
        return false;
    }
    // The method tells whether a lock is held, so idle is its opposite.
    return !reply.arguments().constFirst().toBool();
}

}  // namespace vantor::platform::instance_bus
