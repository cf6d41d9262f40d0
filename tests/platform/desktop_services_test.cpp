/*
 * Tests desktop integration with real child processes: shell scripts written into a temporary home
 * play the opener, the terminal and Codex, and leave files that show how they were started.
 * PathScope puts the script folder first on PATH while a test runs, so look-ups by name find the
 * scripts. Starts and resumes report through a callback on the event loop, so those tests hold a
 * QCoreApplication and call processEvents() before they read the result. The children run
 * detached, so their files are awaited by polling.
 */
#include "platform/application_resources.h"
#include "platform/desktop/codex_application.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/xdg_web_browser.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// Puts an executable script at `folder`/`name`.
QString writeScript(const QString& folder, const QString& name, const QByteArray& body) {
    const QString path = folder + u'/' + name;
    test::writeFile(path, "#!/bin/sh\n" + body);
    // Without the owner's execute bit the kernel would refuse to start the script.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Waits for a file that a detached child writes.
QByteArray awaitFile(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    // Gives up after 10 seconds, so a child that never writes makes the caller's comparison fail
    // instead of hanging the test.
    while (!QFile::exists(path) && timer.elapsed() < 10000) {
        QThread::msleep(20);
    }
    // The shell creates the file when it sets up the redirection, before the command writes into
    // it; the pause lets the content follow.
    QThread::msleep(50);
    return test::readBytes(path);
}

// Restores PATH in its destructor, so the old value also comes back when an ASSERT leaves the test
// early.
class PathScope {
public:
    explicit PathScope(const QString& folder) : saved_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(folder) + ":/usr/bin:/bin");
    }
    ~PathScope() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

TEST(DesktopEntry, ReadsExecWithoutFieldCodes) {
    TempHome home;
    const QString file = home / u"app.desktop"_s;
    // The quoted path holds a space and must stay one word, %U must vanish and 100%% must become
    // 100%. The Exec of the second group must not replace the first.
    test::writeFile(file, "[Desktop Entry]\nName=Codex\nExec=\"/opt/Codex App/codex\" --flag %U 100%%\n"
                          "Terminal=false\n[Desktop Action New]\nExec=/other\n");
    const auto entry = readDesktopEntry(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->command, (QStringList{u"/opt/Codex App/codex"_s, u"--flag"_s, u"100%"_s}));
    EXPECT_FALSE(entry->terminal);

    test::writeFile(file, "[Desktop Entry]\nName=No exec\n");
    EXPECT_FALSE(readDesktopEntry(file));
}

TEST(DesktopEntry, ApplicationFoldersFollowXdgVariables) {
    TempHome home;
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    // The expected list leaves out the relative entry, and the trailing slash of /b/share/ must
    // not produce a double slash.
    qputenv("XDG_DATA_DIRS", "/a/share:relative:/b/share/");
    EXPECT_EQ(applicationFolders(), (QStringList{home / u".local/share/applications"_s, u"/a/share/applications"_s,
                                                 u"/b/share/applications"_s}));
    qunsetenv("XDG_DATA_DIRS");
    // mid(1) skips the user's own folder, which comes first; the rest are the defaults for an
    // unset variable.
    EXPECT_EQ(applicationFolders().mid(1), (QStringList{u"/usr/local/share/applications"_s, u"/usr/share/applications"_s}));
    qputenv("XDG_DATA_DIRS", savedDirs);
}

TEST(WebBrowser, HandsTheAddressToTheOpener) {
    TempHome home;
    const QString bin = home / u"bin"_s;
    // Prints one argument per line, so an address split at its space would show up as two lines.
    writeScript(bin, u"fake-open"_s, "printf '%s\\n' \"$@\" > \"$HOME/opened\"\n");
    PathScope path(bin);
    XdgWebBrowser browser(u"fake-open"_s);
    EXPECT_TRUE(browser.open(QUrl(u"https://tarn.example/mireloapi/me?x=a b"_s)));
    EXPECT_EQ(awaitFile(home / u"opened"_s), QByteArrayLiteral("https://tarn.example/mireloapi/me?x=a%20b\n"));
    EXPECT_FALSE(XdgWebBrowser(u"no-such-opener"_s).open(QUrl(u"https://tarn.example/"_s)));
}

TEST(CodexApplication, DesktopEntryFirstThenCodexOnPathInATerminal) {
    // QCoreApplication keeps a reference to argc, so the variable is declared before it and
    // outlives it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    TempHome home;
    const QString bin = home / u"bin"_s;
    PathScope path(bin);
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    // Points at a folder that is not there, so a Codex entry installed on the machine cannot
    // influence the result.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home / u"system-share"_s));
    LinuxCodexApplication codex;

    // Nothing installed: nothing to start.
    EXPECT_FALSE(codex.locate());

    // `codex` on PATH alone is not enough without a terminal to run it in.
    writeScript(bin, u"codex"_s, "exit 0\n");
    EXPECT_FALSE(codex.locate());
    const QString terminal = writeScript(bin, u"x-terminal-emulator"_s, "printf '%s\\n' \"$@\" > \"$HOME/terminal\"\n");
    auto launch = codex.locate();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->program, terminal);
    EXPECT_EQ(launch->arguments, (QStringList{u"-e"_s, bin + u"/codex"_s}));

    // An installed desktop entry wins; starting it reports success on the event loop.
    const QString app_ = writeScript(home / u"opt"_s, u"codex-desktop"_s, "echo started > \"$HOME/started\"\n");
    // Written to the user's application folder; its %U must be dropped, which is why the arguments
    // are expected to be empty.
    test::writeFile(home / u".local/share/applications/com.openai.codex.desktop"_s,
                    "[Desktop Entry]\nType=Application\nExec=" + app_.toUtf8() + " %U\n");
    launch = codex.locate();
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->program, app_);
    EXPECT_TRUE(launch->arguments.isEmpty());

    // The outer optional tells whether the callback ran, the inner one holds the error text and is
    // empty on success.
    std::optional<std::optional<QString>> reported;
    codex.open(*launch, &app, [&](std::optional<QString> error) { reported = error; });
    EXPECT_FALSE(reported.has_value());  // never synchronously
    QCoreApplication::processEvents();
    ASSERT_TRUE(reported.has_value());
    EXPECT_FALSE(reported->has_value());
    EXPECT_EQ(awaitFile(home / u"started"_s), QByteArrayLiteral("started\n"));

    // A program that cannot start reports the platform's text.
    reported.reset();
    codex.open(CodexLaunch{home / u"missing-program"_s, {}}, &app, [&](std::optional<QString> error) { reported = error; });
    QCoreApplication::processEvents();
    ASSERT_TRUE(reported.has_value() && reported->has_value());
    EXPECT_FALSE((*reported)->isEmpty());
    qputenv("XDG_DATA_DIRS", savedDirs);
}

TEST(CodexTerminal, ResumesInTheConversationsFolderAndPassesOnlyAConversationId) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    TempHome home;
    const QString bin = home / u"bin"_s;
    PathScope path(bin);
    LinuxCodexTerminal terminal;
    EXPECT_FALSE(terminal.available());
    writeScript(bin, u"codex"_s, "exit 0\n");
    EXPECT_FALSE(terminal.available());  // no terminal to run it in
    writeScript(bin, u"x-terminal-emulator"_s,
                "printf '%s\\n' \"$PWD\" \"$@\" > \"$HOME/terminal\"\n");
    EXPECT_TRUE(terminal.available());

    // A well-formed id has 36 characters; left(35) below is the same id one character short.
    const QString id = u"01a2896f-4c1e-7a00-8000-00000000abcd"_s;
    const QString folder = home / u"src/a project"_s;
    QDir().mkpath(folder);
    std::optional<std::optional<QString>> reported;
    terminal.resume(id, folder, &app, [&](std::optional<QString> error) { reported = error; });
    EXPECT_FALSE(reported.has_value());  // never synchronously
    QCoreApplication::processEvents();
    ASSERT_TRUE(reported.has_value());
    EXPECT_FALSE(reported->has_value());
    // The first line is the working directory, which must be the conversation's folder despite its
    // space; the others are the terminal's arguments in order.
    EXPECT_EQ(awaitFile(home / u"terminal"_s),
              (folder + u"\n-e\n"_s + bin + u"/codex\nresume\n"_s + id + u'\n').toUtf8());

    // Anything else could reach a shell through the terminal's -e: refused, nothing started.
    QFile::remove(home / u"terminal"_s);
    for (const QString& notAnId :
         QStringList{u"$(touch pwned)"_s, id + u";true"_s, id.left(35), QString()}) {
        reported.reset();
        terminal.resume(notAnId, folder, &app,
                        [&](std::optional<QString> error) { reported = error; });
        QCoreApplication::processEvents();
        ASSERT_TRUE(reported.has_value() && reported->has_value()) << notAnId.toStdString();
    }
    // Leaves a wrongly started child time to write its file; an immediate check could pass too
    // early.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(home / u"terminal"_s));
}

TEST(ApplicationResources, FoundBesideTheProgramsFolder) {
    // The tests run from the build tree's bin folder, like an installed program from its own.
    const auto skill = shippedSkillFolder();
    ASSERT_TRUE(skill);
    EXPECT_TRUE(QFile::exists(*skill + u"/SKILL.md"_s));
    EXPECT_TRUE(QFile::exists(*skill + u"/scripts/tarn-api"_s));
    const auto icon = applicationIcon();
    ASSERT_TRUE(icon);
    // Only the end is compared, because the part before it depends on where the build tree lies.
    EXPECT_TRUE(icon->endsWith(u"/share/vantor/vantor.svg"_s));
}

}  // namespace
}  // namespace vantor::platform
