#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QString>
#include <QVariant>

namespace vantor::test {

struct ItemRegistration;

/// Talks to a tray item (org.kde.StatusNotifierItem) as a panel does.
class StatusNotifierItemClient {
public:
    StatusNotifierItemClient(QDBusConnection connection, QString service, QString path);
    /// The item of a registration that a StatusNotifierWatcher received.
    StatusNotifierItemClient(QDBusConnection connection, const ItemRegistration& registration);

    QString id() const;
    QString title() const;
    /// "Passive", "Active" or "NeedsAttention".
    QString status() const;
    QString category() const;
    /// The title of its tool tip (the text a panel shows over the icon).
    QString toolTipTitle() const;
    /// The object path of its com.canonical.dbusmenu menu, on the item's service.
    QString menuPath() const;
    /// Any property of the item, as D-Bus gives it (invalid when unreadable).
    QVariant property(const QString& name) const;

    /// A left click on the icon at screen position (x, y). Sent without waiting: the item may
    /// answer only once what the click opened is done; wait on the call when that matters.
    QDBusPendingCall activate(int x, int y) const;

    const QString& service() const { return service_; }
    const QString& path() const { return path_; }

private:
    QDBusConnection connection_;
    QString service_;
    QString path_;
};

}  // namespace vantor::test
