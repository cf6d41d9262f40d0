// vantorctl resume on a prepared history: every refusal leaves the live files as they were; a
// conversation of another node is resumed after the switch, one of the current node without;
// the Codex program replaces vantorctl in the conversation's folder.
#include "cli/vantorctl_runner.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/rollout_builder.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

QString id(int n) {
    return u"01a2896f-0000-7000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'));
}
// A conversation of another minute: its first eight characters are its own.
const QString otherMinute = u"01a2aaaa-0000-7000-8000-000000000006"_s;

// Personal not saved yet, a node of the user's own (Lab) and conversations on Personal (1), on
// Lab (2, in a folder that exists; otherMinute, in one that does not), on a service of no node
// (3) and an archived one on Lab (5).
struct ResumeHome {
    ResumeHome() {
        lab = test::addKeyNode(home, u"Lab"_s);
        project = home / u"src/lab project"_s;
        QDir().mkpath(project);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto at = [&](int hours) { return now.addSecs(-3600 * hours); };
        test::Rollout(id(1), at(1)).turn(at(1), 10).write(home.path());
        test::Rollout(id(2), at(2), lab).meta(u"cwd"_s, project).turn(at(2), 10).write(home.path());
        test::Rollout(id(3), at(3), u"lab-proxy"_s).turn(at(3), 10).write(home.path());
        test::Rollout(id(5), at(5), lab).turn(at(5), 10).writeArchived(home.path());
        test::Rollout(otherMinute, at(6), lab).turn(at(6), 10).write(home.path());
    }

    // The live files and the saved nodes: what a refused resume must leave alone.
    QMap<QString, QByteArray> settings() const {
        QMap<QString, QByteArray> state =
            test::treeState(home / u".codex"_s, {false, {u"sessions"_s, u"archived_sessions"_s}});
        state.insert(test::treeState(home / u".vantor/profiles"_s));
        return state;
    }

    test::TempHome home;
    QString lab;
    QString project;
};

TEST(ResumeCommand, RefusalsChangeNothing) {
    const ResumeHome h;
    QTemporaryDir noCodex;  // a PATH without any codex program
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString message;
        QString path;  ///< PATH for the run; empty for the test's own
    };
    const QString tooShort = u"對話 ID 至少需要 8 個字元。"_s;
    for (const Case& c : {
             Case{"archived", {id(5)}, 1, u"已封存的對話需先在 Codex 取消封存。"_s, {}},
             Case{"no node", {id(3)}, 1, u"這個對話使用的服務「lab-proxy」不在任何節點中。"_s, {}},
             Case{"node not ready", {id(1)}, 1, u"尚未保存個人登入"_s, {}},
             Case{"unknown id", {u"0badc0de-0000"_s}, 1, u"找不到這個對話：0badc0de-0000"_s, {}},
             Case{"short prefix", {u"01a2896"_s}, 2, tooShort, {}},
             Case{"ambiguous prefix",
                  {u"01a2896f-0000"_s},
                  2,
                  u"有多個對話符合「01a2896f-0000」：\n"_s + id(1) + u'\n' + id(2) + u'\n' + id(3) +
                      u'\n' + id(5) + u'\n',
                  {}},
             Case{"no codex program",
                  {id(2), u"--yes"_s},
                  1,
                  u"找不到 Codex 命令列程式（codex）。"_s,
                  noCodex.path()},
         }) {
        const QMap<QString, QByteArray> before = h.settings();
        const QStringList arguments = QStringList{u"resume"_s} + c.arguments;
        const test::CliOutcome r = c.path.isEmpty()
                                       ? test::runVantorctl(h.home, arguments)
                                       : test::runVantorctl(h.home, arguments, {.path = c.path});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_TRUE(r.err.startsWith(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        EXPECT_EQ(h.settings(), before) << c.name;
    }
}

TEST(ResumeCommand, SwitchesToTheConversationsNodeThenPrintsOrRunsCodex) {
    const ResumeHome h;
    // Lab is not live: the switch comes first, with --yes, and its result goes to standard
    // error; the command names the conversation's folder, quoted for a shell.
    const test::CliOutcome first =
        test::runVantorctl(h.home, {u"resume"_s, id(2), u"--yes"_s, u"--print"_s});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, u"cd '"_s + h.project + u"' && codex resume "_s + id(2) + u'\n');
    EXPECT_TRUE(first.err.contains(u"Lab"_s)) << first.err.toStdString();
    EXPECT_EQ(SwitcherCore(h.home.path()).current().text(), h.lab);

    // Now Lab is live: nothing to switch, nothing asked. A folder that is gone gives the home;
    // the first eight characters are enough where no other id starts with them.
    const test::CliOutcome again =
        test::runVantorctl(h.home, {u"resume"_s, otherMinute.left(8), u"--print"_s});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    EXPECT_EQ(again.out, u"cd "_s + h.home.path() + u" && codex resume "_s + otherMinute + u'\n');

    // Without --print the codex program on PATH takes vantorctl's place in that folder.
    QTemporaryDir bin;
    const QString record = bin.filePath(u"record"_s);
    test::writeFile(bin.filePath(u"codex"_s),
                    "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" + record.toUtf8() + "'\n");
    QFile::setPermissions(bin.filePath(u"codex"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const test::CliOutcome run = test::runVantorctl(h.home, {u"resume"_s, id(2)},
                                                    {.path = bin.path() + u":/usr/bin:/bin"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(test::readBytes(record), (h.project + u"\nresume\n"_s + id(2) + u'\n').toUtf8());
}

}  // namespace
}  // namespace vantor
