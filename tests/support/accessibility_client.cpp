/*
 * Finds, reads and presses the widgets of other processes by blocking D-Bus calls to the
 * accessibility bus. enable() must succeed first: it switches accessibility on over the session
 * bus, asks for the address of the second bus and connects to it, and the queries then go over
 * that connection. From desktop() a test gets to an application by its process id, and from there
 * find, findAll and texts go down the tree through walk, which fetches children level by level.
 * Nothing is cached, so each search sees the tree as the applications report it at that moment.
 * Failed calls mostly turn into empty values rather than errors.
 */
#include "support/accessibility_client.h"

#include "support/event_loop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>
#include <functional>

namespace vantor::test {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString actionInterface = u"org.a11y.atspi.Action"_s;
// Milliseconds that one blocking call may take. An application that does not answer in time gives
// an error reply, which firstArgument turns into an empty value.
const int callTimeout = 10000;
// A tree deeper than this is a cycle, not a window.
const int deepest = 40;

// Reduces an error reply, or a reply without arguments, to an invalid QVariant. Callers rely on
// its conversions: toString() gives an empty string, toUInt() 0, toBool() false, and
// canConvert<QDBusArgument>() is false.
QVariant firstArgument(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first();
}

bool setStatus(QDBusConnection& bus, const QString& property) {
    QDBusMessage set = QDBusMessage::createMethodCall(
        u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.freedesktop.DBus.Properties"_s, u"Set"_s);
    // The Set method takes a D-Bus variant as its value. Without the QDBusVariant wrapper a plain
    // boolean would be sent, and the signature would not match.
    set << u"org.a11y.Status"_s << property << QVariant::fromValue(QDBusVariant(true));
    return bus.call(set, QDBus::Block, callTimeout).type() == QDBusMessage::ReplyMessage;
}

// Depth first below `object`, stopping when `visit` says so.
bool walk(const AccessibilityClient& client, const Accessible& object, int depth,
          const std::function<bool(const Accessible&)>& visit) {
    // The object passed in first is not visited itself; its children are at depth 0. Depths 0 to
    // 40 are visited, and a call with 41 ends the branch, which bounds the recursion when objects
    // name each other as children.
    if (depth > deepest) {
        return false;
    }
    for (const Accessible& child : client.children(object)) {
        // Visiting a child before going below it gives tree order. A true from `visit` passes up
        // through every level, so no further objects are fetched.
        if (visit(child) || walk(client, child, depth + 1, visit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Qt keeps connections under names shared by the whole process, so a random name keeps two clients
// apart. The bus member starts as an unconnected handle of that name until enable() replaces it.
// It is declared after the name, which is therefore ready when it is built.
AccessibilityClient::AccessibilityClient(QDBusConnection sessionBus)
    : sessionBus_(std::move(sessionBus)),
      connectionName_(u"accessibility-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      accessibilityBus_(connectionName_) {}

AccessibilityClient::~AccessibilityClient() {
    // Qt holds the named connection beyond the life of this object unless it is closed by name.
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool AccessibilityClient::enable() {
    // Both properties are needed; when the first cannot be set, the second is not tried.
    if (!setStatus(sessionBus_, u"IsEnabled"_s) ||
        !setStatus(sessionBus_, u"ScreenReaderEnabled"_s)) {
        return false;
    }
    // The accessibility bus is separate from the session bus, and its address has to be asked for
    // at run time. A failed call ends up as an empty address and makes enable() return false.
    const QString address =
        firstArgument(
            sessionBus_.call(QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                            u"org.a11y.Bus"_s, u"GetAddress"_s),
                             QDBus::Block, callTimeout))
            .toString();
    if (address.isEmpty()) {
        return false;
    }
    accessibilityBus_ = QDBusConnection::connectToBus(address, connectionName_);
    return accessibilityBus_.isConnected();
}

Accessible AccessibilityClient::desktop() {
    return {u"org.a11y.atspi.Registry"_s, u"/org/a11y/atspi/accessible/root"_s};
}

// Polls the desktop's children until one belongs to the process, and gives nothing when the time
// runs out first. Matching by process id tells two running copies of a program apart, which their
// names would not.
std::optional<Accessible> AccessibilityClient::waitForApplication(qint64 pid,
                                                                  int milliseconds) const {
    std::optional<Accessible> found;
    waitUntil(
        [&] {
            for (const Accessible& application : children(desktop())) {
                // The bus itself knows which process owns a connection. An application can leave
                // between the listing and this question; the answer is then invalid and the entry
                // is skipped.
                const auto owner = accessibilityBus_.interface()->servicePid(application.service);
                if (owner.isValid() && qint64(owner.value()) == pid) {
                    found = application;
                    return true;
                }
            }
            return false;
        },
        milliseconds);
    return found;
}

QList<Accessible> AccessibilityClient::children(const Accessible& object) const {
    QList<Accessible> list;
    const QVariant reply = firstArgument(accessibilityBus_.call(
        QDBusMessage::createMethodCall(object.service, object.path, accessibleInterface,
                                       u"GetChildren"_s),
        QDBus::Block, callTimeout));
    // A failed call looks like an object without children, so a walk goes on with the next sibling
    // when an application closes a widget meanwhile.
    if (!reply.canConvert<QDBusArgument>()) {
        return list;
    }
    // a(so)
    const auto argument = qvariant_cast<QDBusArgument>(reply);
    // The argument is const so that these calls pick the overloads of QDBusArgument that read; the
    // others write. Reading moves forward through the data, so the begin and end calls must match
    // its nesting exactly.
    argument.beginArray();
    while (!argument.atEnd()) {
        Accessible child;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> child.service >> path;
        argument.endStructure();
        child.path = path.path();
        list.append(child);
    }
    argument.endArray();
    return list;
}

QString AccessibilityClient::name(const Accessible& object) const {
    QDBusMessage get = QDBusMessage::createMethodCall(
        object.service, object.path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << accessibleInterface << u"Name"_s;
    // Get wraps the property in a variant, which has to be unpacked before the text can be read. A
    // failure gives an empty name.
    return qvariant_cast<QDBusVariant>(
               firstArgument(accessibilityBus_.call(get, QDBus::Block, callTimeout)))
        .variant()
        .toString();
}

QString AccessibilityClient::roleName(const Accessible& object) const {
    return firstArgument(accessibilityBus_.call(
                             QDBusMessage::createMethodCall(object.service, object.path,
                                                            accessibleInterface, u"GetRoleName"_s),
                             QDBus::Block, callTimeout))
        .toString();
}

// A failed call gives role 0, which is none of the listed roles, so searches for those pass over
// the object.
AccessibleRole AccessibilityClient::role(const Accessible& object) const {
    return AccessibleRole(
        firstArgument(accessibilityBus_.call(
                          QDBusMessage::createMethodCall(object.service, object.path,
                                                         accessibleInterface, u"GetRole"_s),
                          QDBus::Block, callTimeout))
            .toUInt());
}

bool AccessibilityClient::has(const Accessible& object, AccessibleState state) const {
    const QVariant reply = firstArgument(
        accessibilityBus_.call(QDBusMessage::createMethodCall(object.service, object.path,
                                                              accessibleInterface, u"GetState"_s),
                               QDBus::Block, callTimeout));
    if (!reply.canConvert<QDBusArgument>()) {
        return false;
    }
    // au: bit n of the state set is bit n % 32 of word n / 32.
    QList<uint> words;
    qvariant_cast<QDBusArgument>(reply) >> words;
    const int bit = int(state);
    // Showing is 25, so it is bit 25 of word 0; a state numbered 33 would be bit 1 of word 1. The
    // size is compared first because an answer may hold fewer words than the state needs, which
    // counts as not set.
    return bit / 32 < words.size() && (words[bit / 32] & (1u << (bit % 32))) != 0;
}

std::optional<Accessible> AccessibilityClient::find(const Accessible& root,
                                                    AccessibleRole wantedRole,
                                                    const QString& wantedName) const {
    std::optional<Accessible> found;
    walk(*this, root, 0, [&](const Accessible& object) {
        // The role is compared first, which saves the second bus call for objects of another role.
        if (role(object) == wantedRole && name(object) == wantedName) {
            found = object;
        }
        return found.has_value();
    });
    return found;
}

std::optional<Accessible> AccessibilityClient::waitFor(const Accessible& root,
                                                       AccessibleRole wantedRole,
                                                       const QString& wantedName,
                                                       int milliseconds) const {
    std::optional<Accessible> found;
    waitUntil(
        [&] {
            // Searches the whole tree again on each try, since widgets may appear or be replaced
            // between tries.
            found = find(root, wantedRole, wantedName);
            return found.has_value();
        },
        milliseconds);
    return found;
}

QList<Accessible> AccessibilityClient::findAll(const Accessible& root,
                                               AccessibleRole wantedRole) const {
    QList<Accessible> all;
    walk(*this, root, 0, [&](const Accessible& object) {
        if (role(object) == wantedRole) {
            all.append(object);
        }
        // Never asks the walk to stop, so it covers the tree down to the depth limit.
        return false;
    });
    return all;
}

QStringList AccessibilityClient::texts(const Accessible& root) const {
    QStringList list;
    for (const Accessible& label : findAll(root, AccessibleRole::Label)) {
        const QString text = name(label);
        // An empty name is ruled out before the state is asked for, which saves a bus call. Labels
        // on hidden pages stay in the tree, so the state decides whether a text counts.
        if (!text.isEmpty() && has(label, AccessibleState::Showing)) {
            list.append(text);
        }
    }
    return list;
}

QString AccessibilityClient::tree(const Accessible& root) const {
    QString text;
    // Does its own recursion because the indent needs the depth, which walk does not pass to its
    // visitor. A std::function can be called by name from inside its own lambda.
    const std::function<void(const Accessible&, int)> describe = [&](const Accessible& object,
                                                                     int depth) {
        for (const Accessible& child : children(object)) {
            text += QString(depth * 2, u' ') + roleName(child) + u" 「"_s + name(child) + u"」\n"_s;
            // Stops at the same depth as walk, so the printed tree shows the levels that a search
            // covers.
            if (depth < deepest) {
                describe(child, depth + 1);
            }
        }
    };
    describe(root, 0);
    return text;
}

bool AccessibilityClient::press(const Accessible& object) const {
    QDBusMessage count = QDBusMessage::createMethodCall(
        object.service, object.path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    count << actionInterface << u"NActions"_s;
    // A failed call, or an object without the action interface, counts as 0 actions; the loop is
    // then skipped and the result is false.
    const int actions = qvariant_cast<QDBusVariant>(
                            firstArgument(accessibilityBus_.call(count, QDBus::Block, callTimeout)))
                            .variant()
                            .toInt();
    // Buttons may offer more than one action (focusing, for one); the press is named so.
    int press = -1;
    // Stops at the first match. With the actions "SetFocus" and "Press", the index becomes 1.
    for (int i = 0; i < actions && press < 0; ++i) {
        QDBusMessage nameOf = QDBusMessage::createMethodCall(object.service, object.path,
                                                             actionInterface, u"GetName"_s);
        nameOf << i;
        const QString action =
            firstArgument(accessibilityBus_.call(nameOf, QDBus::Block, callTimeout)).toString();
        if (action.compare(u"press"_s, Qt::CaseInsensitive) == 0 ||
            action.compare(u"click"_s, Qt::CaseInsensitive) == 0) {
            press = i;
        }
    }
    if (press < 0) {
        return false;
    }
    QDBusMessage doAction =
        QDBusMessage::createMethodCall(object.service, object.path, actionInterface, u"DoAction"_s);
    doAction << press;
    // The boolean is the application's own answer to DoAction. Effects of the press may show
    // later, so tests should wait for them.
    return firstArgument(accessibilityBus_.call(doAction, QDBus::Block, callTimeout)).toBool();
}

}  // namespace vantor::test
