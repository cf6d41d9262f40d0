/*
 * Reads a tray item's properties and sends it clicks over D-Bus, addressed by the service and path
 * fixed at construction. The getters go through property(), which blocks for one Get call and
 * turns a failed one into an invalid QVariant. They pass that on as an empty string, so an
 * unreadable property and an empty one look the same to their callers. activate() does not wait
 * and hands back the pending call.
 */
#include "support/status_notifier_item_client.h"

#include "support/status_notifier_watcher.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString itemInterface = u"org.kde.StatusNotifierItem"_s;

}  // namespace

StatusNotifierItemClient::StatusNotifierItemClient(QDBusConnection connection, QString service,
                                                   QString path)
    : connection_(std::move(connection)), service_(std::move(service)), path_(std::move(path)) {}

StatusNotifierItemClient::StatusNotifierItemClient(QDBusConnection connection,
                                                   const ItemRegistration& registration)
    : StatusNotifierItemClient(std::move(connection), registration.service, registration.path) {}

QVariant StatusNotifierItemClient::property(const QString& name) const {
    QDBusMessage get = QDBusMessage::createMethodCall(
        service_, path_, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << itemInterface << name;
    // Waits at most 10 seconds; a timeout comes back as an error message, which the type check
    // below catches.
    const QDBusMessage reply = connection_.call(get, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    // Get wraps its value in a variant, so the QDBusVariant has to be opened to reach it.
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
}

QString StatusNotifierItemClient::id() const {
    return property(u"Id"_s).toString();
}
QString StatusNotifierItemClient::title() const {
    return property(u"Title"_s).toString();
}
QString StatusNotifierItemClient::status() const {
    return property(u"Status"_s).toString();
}
QString StatusNotifierItemClient::category() const {
    return property(u"Category"_s).toString();
}

QString StatusNotifierItemClient::toolTipTitle() const {
    // (sa(iiay)ss): icon name, icon pixmaps, title, description.
    const QVariant toolTip = property(u"ToolTip"_s);
    if (!toolTip.canConvert<QDBusArgument>()) {
        return {};
    }
    // Must stay const: on a non-const QDBusArgument, beginStructure() picks the overload that
    // writes instead of the one that reads.
    const auto argument = qvariant_cast<QDBusArgument>(toolTip);
    QString iconName;
    QString title;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    // A QDBusArgument reads strictly forward, so each pixmap is taken out and dropped to reach the
    // title behind the array.
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title;
    return title;
}

QString StatusNotifierItemClient::menuPath() const {
    return qvariant_cast<QDBusObjectPath>(property(u"Menu"_s)).path();
}

QDBusPendingCall StatusNotifierItemClient::activate(int x, int y) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service_, path_, itemInterface, u"Activate"_s);
    call << x << y;
    return connection_.asyncCall(call);
}

}  // namespace vantor::test
