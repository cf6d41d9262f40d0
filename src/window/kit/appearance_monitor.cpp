/*
 * Keeps one dark-or-light flag and emits changed() when it flips. The flag starts from the
 * environment or the given palette; after that, the reply to one portal read and the portal's
 * later change signals both pass through unwrapped() into setDark(). The starting value is not
 * signalled, so it has to be read from dark().
 */
#include "window/kit/appearance_monitor.h"

#include "window/kit/app_theme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace vantor::ui {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps its answer in one or two variant layers.
QVariant unwrapped(QVariant value) {
    // Peels any number of layers, and returns a value without one unchanged.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

}  // namespace

AppearanceMonitor::AppearanceMonitor(const QPalette& systemPalette, QObject* parent)
    : AppearanceMonitor(systemPalette, QDBusConnection::sessionBus(), parent) {}

AppearanceMonitor::AppearanceMonitor(const QPalette& systemPalette, const QDBusConnection& bus,
                                     QObject* parent)
    : QObject(parent) {
    // The match is exact: unset, empty or "Dark" all count as no choice.
    const QByteArray wanted = qgetenv("VANTOR_APPEARANCE");
    if (wanted == "dark" || wanted == "light") {
        dark_ = wanted == "dark";
        forced_ = true;
        return;
    }
    // Set before the portal is asked, so dark() has an answer in the meantime and if no reply
    // comes.
    dark_ = AppTheme::isDark(systemPalette);
    askPortal(bus);
}

void AppearanceMonitor::setDark(bool dark) {
    if (forced_ || dark == dark_) {
        return;
    }
    // Stored before the signal, so a slot that calls dark() sees the new value.
    dark_ = dark;
    Q_EMIT changed(dark_);
}

void AppearanceMonitor::askPortal(QDBusConnection bus) {
    if (!bus.isConnected()) {
        return;
    }
    // The whole message: its arguments are read here, whatever wrapping the portal chose.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(settingChanged(QDBusMessage)));
    // Reading follows subscribing, so a change between the two steps is not missed.
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    // Asynchronous: the first paint never waits for a portal that is slow or absent.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusMessage reply = call->reply();
                // An error reply leaves the judgement made from the palette in place.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    // Only 1 means dark. Any other number, and a value that does not convert
                    // (toUInt() then gives 0), selects light, even if the palette was judged dark.
                    setDark(unwrapped(reply.arguments().constFirst()).toUInt() == 1);
                }
                call->deleteLater();
            });
}

void AppearanceMonitor::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal also carries other settings; checking the size first protects the indexing.
    if (arguments.size() == 3 && arguments[0].toString() == appearanceGroup &&
        arguments[1].toString() == colorSchemeKey) {
        setDark(unwrapped(arguments[2]).toUInt() == 1);
    }
}

}  // namespace vantor::ui
