// The real vantor program: under a real X server (Xvfb, started here on a free display
// number) it maps its window and exits cleanly when asked to close; without a display it
// says so in one line.
#include "support/event_loop.h"
#include "support/program_run.h"
#include "support/temp_home.h"
#include "support/x_server.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString vantorProgram = QStringLiteral(VANTOR_PATH);

QProcessEnvironment environmentFor(const test::TempHome& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    for (const QString& name :
         {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_DATA_HOME"_s}) {
        env.remove(name);
    }
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"disabled:"_s);
    return env;
}

// The top-level windows of the display, as xwininfo lists them.
QString windowTree(const QString& display) {
    QProcess info;
    info.start(u"xwininfo"_s, {u"-display"_s, display, u"-root"_s, u"-tree"_s});
    info.waitForFinished(10000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

TEST(VantorProgram, MapsItsWindowAndExitsWhenAskedToClose) {
    test::XServer x;
    ASSERT_TRUE(x.started());
    test::TempHome home;
    QProcessEnvironment env = environmentFor(home);
    env.insert(u"DISPLAY"_s, x.display());
    QProcess vantor;
    vantor.setProcessEnvironment(env);
    vantor.start(vantorProgram, {});
    ASSERT_TRUE(vantor.waitForStarted(10000));
    EXPECT_TRUE(
        test::waitUntil([&] { return windowTree(x.display()).contains(u"\"Vantor\""_s); }, 60000))
        << windowTree(x.display()).toStdString();

    vantor.terminate();  // SIGTERM: closes the window as its close button would
    ASSERT_TRUE(vantor.waitForFinished(30000));
    EXPECT_EQ(vantor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vantor.exitCode(), 0) << vantor.readAllStandardError().toStdString();
    // The window read the home folder; it changed nothing there.
    EXPECT_FALSE(QFile::exists(home / u".vantor/gui.lock"_s));
}

TEST(VantorProgram, WithoutADisplayPrintsOneLine) {
    test::TempHome home;
    const QProcessEnvironment none = environmentFor(home);
    QProcessEnvironment unreachable = none;
    unreachable.insert(u"DISPLAY"_s, u":"_s + QString::number(test::freeDisplayNumber()));
    for (const QProcessEnvironment& env : {none, unreachable}) {
        const test::ProgramResult result = test::runProgram(vantorProgram, {}, env);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
        EXPECT_TRUE(result.errText().contains(u"vantorctl"_s)) << result.err.toStdString();
    }
}

}  // namespace
}  // namespace vantor
