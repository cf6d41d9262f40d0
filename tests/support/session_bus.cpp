#include "support/session_bus.h"

#include "support/process_end.h"

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

SessionBus::SessionBus(const QProcessEnvironment& environment) {
    // The socket lives in a folder of the bus's own rather than in /tmp's abstract namespace,
    // so nothing outlives the test.
    daemon_.setProcessEnvironment(environment);
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    daemon_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s,
                                     u"--address=unix:path="_s + socketDir_.path() + u"/bus"_s,
                                     u"--print-address=1"_s});
    if (!daemon_.waitForStarted(10000)) {
        return;
    }
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    // SIGTERM: the services that it started see their bus go and leave as well.
    endProcess(daemon_);
}

void SessionBus::addTo(QProcessEnvironment& environment) const {
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address_);
}

QDBusConnection SessionBus::connect(const QString& name) {
    // Connection names are global to the process: one bus's names must not meet another's.
    const QString unique = address_ + u'#' + name;
    if (!connections_.contains(unique)) {
        connections_.append(unique);
    }
    return QDBusConnection::connectToBus(address_, unique);
}

}  // namespace vantor::test
