#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDBusMessage;

namespace vantor::test {

/// One entry of an exported menu, with dbusmenu's defaults filled in for the properties that
/// the menu leaves out.
struct MenuItem {
    int id = 0;
    QString label;  ///< plain text: mnemonic marks removed, "__" read as "_"
    bool enabled = true;
    bool visible = true;
    QString type = QStringLiteral("standard");  ///< "standard" or "separator"
    QString toggleType;                         ///< "", "checkmark" or "radio"
    int toggleState = -1;                       ///< 1 on, 0 off, -1 neither
    QString childrenDisplay;                    ///< "submenu" when it opens one
    QVariantMap properties;                     ///< every property as sent
    QList<MenuItem> children;

    bool isSeparator() const { return type == u"separator"; }
    /// The first item below this one (depth first) whose label is `label`.
    const MenuItem* find(const QString& label) const;
    /// The labels of the direct children, separators as "-".
    QStringList labels() const;
};

/// dbusmenu's label text without its mnemonic marks: "_" marks the next letter, "__" is one "_".
QString plainMenuLabel(const QString& label);

/// Reads and drives a com.canonical.dbusmenu menu, as the panel of a tray does.
class DBusMenuClient : public QObject {
    Q_OBJECT

public:
    DBusMenuClient(QDBusConnection connection, QString service, QString path);

    /// GetLayout(parent, -1, []): the whole tree below `parent`; nothing when the call failed.
    std::optional<MenuItem> layout(int parent = 0);
    /// The revision that the last layout came with.
    uint revision() const { return revision_; }
    /// Polls the layout until `holds` is true of it (at most `milliseconds`); the last layout
    /// read when it never held.
    std::optional<MenuItem> waitForLayout(const std::function<bool(const MenuItem&)>& holds,
                                          int milliseconds = 10000);

    /// AboutToShow(id), as a panel sends before it opens a menu: whether the menu says that it
    /// changed.
    bool aboutToShow(int id);
    /// Event(id, "clicked", "", now). Sent without waiting, since the click may open a dialog
    /// before the menu answers; wait on the call when that matters.
    QDBusPendingCall click(int id);
    QDBusPendingCall event(int id, const QString& eventId);

    /// How many LayoutUpdated and ItemsPropertiesUpdated signals the menu sent so far.
    int layoutUpdates() const { return layoutUpdates_; }
    int propertyUpdates() const { return propertyUpdates_; }
    /// Runs the event loop until the menu sends either signal from now on (at most
    /// `milliseconds`); whether it did.
    bool waitForUpdate(int milliseconds = 10000) const;

private Q_SLOTS:
    void layoutUpdated(const QDBusMessage& signal);
    void itemsPropertiesUpdated(const QDBusMessage& signal);

private:
    QDBusConnection connection_;
    QString service_;
    QString path_;
    uint revision_ = 0;
    int layoutUpdates_ = 0;
    int propertyUpdates_ = 0;
};

}  // namespace vantor::test
