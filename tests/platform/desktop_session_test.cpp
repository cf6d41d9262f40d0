// The file manager request over a private D-Bus session bus, and the clipboard of a real
// (offscreen) Qt GUI application.
#include "platform/desktop/freedesktop_file_manager.h"
#include "platform/desktop/gui_clipboard.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// Answers org.freedesktop.FileManager1.ShowItems like a file manager and records the calls.
class RecordingFileManager1 : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry for each ShowItems call, in the order of arrival; the test waits until the list is
    // no longer empty.
    QList<QStringList> calls;

public Q_SLOTS:
    // Slot name and parameter types are the D-Bus contract: the object is exported by its slots,
    // so renaming this or changing a type would make the request miss it.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        calls.append(uris);
    }
};

// A session bus of the test's own, announced to this process before Qt first asks for one.
class PrivateBus {
public:
    // The daemon prints its address on standard output, and that line is the sign that the bus is
    // ready. With --nofork it stays a direct child, so the destructor can end it. If it does not
    // start or stays silent for ten seconds, address_ remains empty, running() is false and the
    // environment is left as it was.
    PrivateBus() {
        daemon_.setProgram(u"dbus-daemon"_s);
        daemon_.setArguments({u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        daemon_.start();
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000)) {
            return;
        }
        // readLine keeps the line break, which must not become part of the address.
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }
    ~PrivateBus() {
        // Waiting after the kill reaps the child before QProcess itself is destroyed.
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool running() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(FileManager, AsksTheFileManagerOverDBus) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    test::TempHome home;
    // The service side gets a connection of its own, so the request really crosses the bus;
    // "file-manager" is only Qt's local name for that connection.
    QDBusConnection serviceSide = QDBusConnection::connectToBus(bus.address(), u"file-manager"_s);
    RecordingFileManager1 fileManager;
    // The object is in place before the name is claimed, so whoever sees the name also finds the
    // object.
    ASSERT_TRUE(serviceSide.registerObject(u"/org/freedesktop/FileManager1"_s, &fileManager,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(u"org.freedesktop.FileManager1"_s));

    FreedesktopFileManager().showFolder(home / u".vantor/backups"_s);
    // The slot runs in this thread when its event loop delivers the call, so the result has to be
    // waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !fileManager.calls.isEmpty(); }, 20000));
    EXPECT_EQ(fileManager.calls.first(),
              QStringList{QUrl::fromLocalFile(home / u".vantor/backups"_s).toString(QUrl::FullyEncoded)});
}

TEST(FileManager, FallsBackToTheOpenerWithoutAFileManager) {
    PrivateBus bus;
    ASSERT_TRUE(bus.running());
    test::TempHome home;
    const QString bin = home / u"bin"_s;
    test::writeFile(bin + u"/xdg-open"_s, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$HOME/opened\"\n");
    QFile::setPermissions(bin + u"/xdg-open"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // The test's folder comes first, so its xdg-open hides an installed one.
    qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");

    FreedesktopFileManager().showFolder(home / u"folder"_s);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(home / u"opened"_s); }, 20000));
    // The shell creates the file before printf fills it, so existence alone could still mean an
    // empty file; the line break marks the complete write.
    test::waitUntil([&] { return test::readBytes(home / u"opened"_s).endsWith('\n'); }, 5000);
    // The opener receives the plain path as its single argument, not a file URL.
    EXPECT_EQ(test::readBytes(home / u"opened"_s), (home / u"folder\n"_s).toUtf8());
    qputenv("PATH", savedPath);
}

TEST(Clipboard, PutsPlainText) {
    QGuiApplication::clipboard()->setText(u"old"_s);
    GuiClipboard().setText(u"請使用 $tarn-llm-api"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"請使用 $tarn-llm-api");
}

}  // namespace
}  // namespace vantor::platform

int main(int argc, char** argv) {
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable must be
    // set first; the tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "desktop_session_test.moc"
