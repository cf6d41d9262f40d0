#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantor::test {

/// A D-Bus session bus of the test's own: a dbus-daemon with the standard session
/// configuration, so that the services installed on the machine (the accessibility bus,
/// org.a11y.Bus) are activated on it when asked for. Stopped with the object.
class SessionBus {
public:
    /// The daemon runs with `environment`, which the services that it activates inherit: give
    /// it the session's folders (SessionFolders::environment()).
    explicit SessionBus(const QProcessEnvironment& environment);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool running() const { return !address_.isEmpty(); }
    /// The bus address, for DBUS_SESSION_BUS_ADDRESS.
    const QString& address() const { return address_; }
    /// Points `environment` at this bus.
    void addTo(QProcessEnvironment& environment) const;
    /// A connection of this process to the bus under `name`; closed before the bus stops.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir socketDir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

}  // namespace vantor::test
