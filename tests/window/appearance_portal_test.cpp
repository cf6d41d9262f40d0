// The dark preference read from a settings portal on a private D-Bus bus, and followed live.
#include "support/event_loop.h"
#include "window/kit/app_theme.h"
#include "window/kit/appearance_monitor.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

// Answers org.freedesktop.portal.Settings.Read like the desktop portal does (a variant in a
// variant) with the colour scheme it holds: 0 no preference, 1 dark, 2 light.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Starts as dark, the opposite of the light palette the monitor is given, so that dark()
    // turning true proves that the portal's answer arrived.
    uint scheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group != u"org.freedesktop.appearance" || key != u"color-scheme") {
            return QDBusVariant(QVariant::fromValue(QDBusVariant(0u)));
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

class PrivateBus {
public:
    PrivateBus() {
        // --nofork keeps the daemon a direct child that the destructor can kill; --print-address=1
        // sends the bus address to standard output, where it is read below.
        daemon_.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        // If the daemon does not start or prints nothing within ten seconds, address_ stays empty
        // and the test stops at its first assertion.
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(10000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished();
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(AppearancePortal, ReadsThePreferenceAndFollowsItsChanges) {
    qunsetenv("VANTOR_APPEARANCE");
    // Declared first and so destroyed last: the portal and the monitor are gone before the daemon
    // is killed.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection portalSide = QDBusConnection::connectToBus(bus.address(), u"portal"_s);
    FakeSettingsPortal portal;
    // The object is registered before the service name is taken, so whoever sees the name also
    // finds the object.
    ASSERT_TRUE(portalSide.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalSide.registerService(u"org.freedesktop.portal.Desktop"_s));

    QDBusConnection appSide = QDBusConnection::connectToBus(bus.address(), u"app"_s);
    ui::AppearanceMonitor monitor(ui::AppTheme::palette(false), appSide);
    EXPECT_FALSE(monitor.dark());  // the answer comes later; nothing waits for it
    EXPECT_TRUE(test::waitUntil([&] { return monitor.dark(); }, 20000));

    // The signal is built by hand while portal.scheme stays 1. A monitor that read the setting
    // again instead of taking the 2 from the signal would stay dark and fail below.
    QDBusMessage changed =
        QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                   u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
    changed << u"org.freedesktop.appearance"_s << u"color-scheme"_s
            << QVariant::fromValue(QDBusVariant(2u));
    portalSide.send(changed);
    EXPECT_TRUE(test::waitUntil([&] { return !monitor.dark(); }, 20000));

    QDBusConnection::disconnectFromBus(u"app"_s);
    QDBusConnection::disconnectFromBus(u"portal"_s);
}

}  // namespace
}  // namespace vantor

#include "appearance_portal_test.moc"
