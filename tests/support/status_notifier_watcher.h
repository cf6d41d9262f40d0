#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

class QDBusServiceWatcher;

namespace vantor::test {

/// One RegisterStatusNotifierItem call as the watcher received it.
struct ItemRegistration {
    QString argument;  ///< what the item sent: a bus name, or an object path on its connection
    QString sender;    ///< the caller's unique bus name
    QString service;   ///< the bus name where the item answers
    QString path;      ///< the item's object path there
    std::chrono::steady_clock::time_point receivedAt;  ///< when the watcher took the call

    /// The item as RegisteredStatusNotifierItems lists it: service and path in one string.
    QString item() const { return service + path; }
};

/// The org.kde.StatusNotifierWatcher of a desktop's panel, on a bus of the test's own: tray
/// items register with it, and a host (a panel that shows them) is always there. Records
/// every registration for the test to look at.
class StatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    /// Serves /StatusNotifierWatcher under the watcher's well-known name on `connection`.
    explicit StatusNotifierWatcher(QDBusConnection connection);
    ~StatusNotifierWatcher() override;

    /// Whether it owns its name: items can find it.
    bool serving() const { return serving_; }
    /// Every registration so far, the first first.
    const QList<ItemRegistration>& registrations() const { return registrations_; }
    /// Runs the event loop until the first registration arrives (at most `milliseconds`).
    std::optional<ItemRegistration> waitForRegistration(int milliseconds = 30000) const;
    /// The items registered and still on the bus.
    QStringList registeredItems() const { return items_; }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    /// The hosts that registered with RegisterStatusNotifierHost.
    const QStringList& hosts() const { return hosts_; }

public Q_SLOTS:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& serviceOrPath);
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    void ownerGone(const QString& service);

    QDBusConnection connection_;
    QDBusServiceWatcher* owners_;
    bool serving_ = false;
    QList<ItemRegistration> registrations_;
    QStringList items_;
    QStringList hosts_;
};

}  // namespace vantor::test
