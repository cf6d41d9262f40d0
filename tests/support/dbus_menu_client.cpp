/*
 * Reads an exported menu over D-Bus into a tree of MenuItem, sends it events and counts its change
 * signals. Layout calls block and turn their reply into the tree through readItem, which calls
 * itself for the children, while events go out without waiting. The signal counters move as the
 * event loop runs, which waitUntil sees to.
 */
#include "support/dbus_menu_client.h"

#include "support/event_loop.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString menuInterface = u"com.canonical.dbusmenu"_s;

// (ia{sv}av): id, properties, children (each a variant holding the same structure).
MenuItem readItem(const QDBusArgument& argument) {
    MenuItem item;
    // The argument is a forward-only cursor, so the reads must keep the wire order: id,
    // properties, then children.
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        item.children.append(readItem(qvariant_cast<QDBusArgument>(child.variant())));
    }
    argument.endArray();
    argument.endStructure();

    // The fallbacks matter for properties left out: without the -1, a missing "toggle-state" would
    // read as 0, which means off.
    const QVariantMap& p = item.properties;
    item.label = plainMenuLabel(p.value(u"label"_s).toString());
    item.enabled = p.value(u"enabled"_s, true).toBool();
    item.visible = p.value(u"visible"_s, true).toBool();
    item.type = p.value(u"type"_s, u"standard"_s).toString();
    item.toggleType = p.value(u"toggle-type"_s).toString();
    item.toggleState = p.value(u"toggle-state"_s, -1).toInt();
    item.childrenDisplay = p.value(u"children-display"_s).toString();
    return item;
}

}  // namespace

// For example, "_Open" gives "Open", "a__b" gives "a_b", and a single "_" at the end is dropped.
QString plainMenuLabel(const QString& label) {
    QString plain;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] != u'_') {
            plain += label[i];
        } else if (i + 1 < label.size() && label[i + 1] == u'_') {
            plain += u'_';
            // Steps over the second mark of the pair, so that "____" gives "__" and not "___".
            ++i;
        }
    }
    return plain;
}

// The result points into this item's own tree, so it is valid only while that tree lives
// unchanged. The item itself is not compared.
const MenuItem* MenuItem::find(const QString& wanted) const {
    for (const MenuItem& child : children) {
        if (child.label == wanted) {
            return &child;
        }
        if (const MenuItem* below = child.find(wanted)) {
            return below;
        }
    }
    return nullptr;
}

QStringList MenuItem::labels() const {
    QStringList list;
    for (const MenuItem& child : children) {
        list.append(child.isSeparator() ? u"-"_s : child.label);
    }
    return list;
}

DBusMenuClient::DBusMenuClient(QDBusConnection connection, QString service, QString path)
    : connection_(std::move(connection)), service_(std::move(service)), path_(std::move(path)) {
    // SLOT matches by text at run time, so these signatures must stay in step with the slots in
    // the header.
    connection_.connect(service_, path_, menuInterface, u"LayoutUpdated"_s, this,
                        SLOT(layoutUpdated(QDBusMessage)));
    connection_.connect(service_, path_, menuInterface, u"ItemsPropertiesUpdated"_s, this,
                        SLOT(itemsPropertiesUpdated(QDBusMessage)));
}

std::optional<MenuItem> DBusMenuClient::layout(int parent) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service_, path_, menuInterface, u"GetLayout"_s);
    // The empty list of names asks for every property.
    call << parent << -1 << QStringList();
    const QDBusMessage reply = connection_.call(call, QDBus::Block, 10000);
    // On failure revision_ keeps the value of the last layout that was read.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2) {
        return std::nullopt;
    }
    revision_ = reply.arguments().at(0).toUInt();
    return readItem(qvariant_cast<QDBusArgument>(reply.arguments().at(1)));
}

std::optional<MenuItem> DBusMenuClient::waitForLayout(
    const std::function<bool(const MenuItem&)>& holds, int milliseconds) {
    std::optional<MenuItem> last;
    waitUntil(
        [&] {
            // Each poll replaces the last result, so a failed final call returns nothing even if
            // earlier ones succeeded. One call may block for ten seconds, so the wait can outlast
            // `milliseconds`.
            last = layout();
            return last && holds(*last);
        },
        milliseconds);
    return last;
}

bool DBusMenuClient::aboutToShow(int id) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service_, path_, menuInterface, u"AboutToShow"_s);
    call << id;
    const QDBusMessage reply = connection_.call(call, QDBus::Block, 10000);
    // A failed call also gives false, just like a menu that reports no change.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toBool();
}

QDBusPendingCall DBusMenuClient::click(int id) {
    return event(id, u"clicked"_s);
}

QDBusPendingCall DBusMenuClient::event(int id, const QString& eventId) {
    QDBusMessage call = QDBusMessage::createMethodCall(service_, path_, menuInterface, u"Event"_s);
    call << id << eventId << QVariant::fromValue(QDBusVariant(QString()))
         << uint(QDateTime::currentSecsSinceEpoch());
    return connection_.asyncCall(call);
}

bool DBusMenuClient::waitForUpdate(int milliseconds) const {
    // Signals already counted do not end the wait, only ones delivered after this point.
    const int before = layoutUpdates_ + propertyUpdates_;
    return waitUntil([&] { return layoutUpdates_ + propertyUpdates_ > before; }, milliseconds);
}

void DBusMenuClient::layoutUpdated(const QDBusMessage&) {
    ++layoutUpdates_;
}

void DBusMenuClient::itemsPropertiesUpdated(const QDBusMessage&) {
    ++propertyUpdates_;
}

}  // namespace vantor::test
