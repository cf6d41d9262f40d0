/*
 * Checks how Codex is recognised among the processes of one user, and whether it counts as closed,
 * as a background daemon only, or as running. Most tests write a small process tree into a
 * temporary folder with addProcess and hand its root and a uid to ProcRunningApplications. Others
 * start real sleeping programs and link their entries from /proc into such a folder with procWith,
 * which keeps unrelated processes of the machine out of the result. Table tests build a new tree
 * for each case, so no case sees the processes of another.
 */
#include "platform/process_table.h"
#include "platform/running_applications.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/sleeping_program.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <system_error>

namespace vantor::platform {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr uid_t kUser = 1000;
constexpr uid_t kOtherUser = 1001;

/// One process of a fake /proc tree.
struct FakeProcess {
    // The defaults describe a plain session process: no arguments, no working folder, and a
    // control group without an application unit. A case therefore matches only through what it
    // states itself.
    FakeProcess(uid_t owner, QString program, QStringList argv = {},
                QByteArray group = "0::/user.slice/user-1000.slice/session-2.scope\n"_ba,
                QString workingFolder = {})
        : uid(owner),
          exe(std::move(program)),
          arguments(std::move(argv)),
          cgroup(std::move(group)),
          cwd(std::move(workingFolder)) {}

    // Owner, written to all four Uid fields of the status file.
    uid_t uid;
    QString exe;  ///< link target of exe; empty for none
    // The whole vector, beginning with the name the program was called by.
    QStringList arguments;
    // Raw content of the cgroup file, line breaks included.
    QByteArray cgroup;
    QString cwd;  ///< link target of cwd; empty for none
};

void addProcess(const QString& root, int pid, const FakeProcess& process) {
    const QString folder = root + u'/' + QString::number(pid);
    test::makeFolder(folder);
    // QString::arg replaces every %1, so one call fills the four Uid fields: 1000 becomes "1000
    // 1000 1000 1000", separated by tabs. The name is a fixed "x", so a match in these trees
    // cannot come from the process name.
    test::writeFile(
        folder + u"/status"_s,
        u"Name:\tx\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t%1\t%1\t%1\t%1\nGid:\t0\t0\t0\t0\n"_s
            .arg(process.uid)
            .toUtf8());
    // Without a program there is no link at all. With one, the target need not exist, since a link
    // may dangle and still be read as text.
    if (!process.exe.isEmpty()) {
        test::makeSymlink(process.exe, folder + u"/exe"_s);
    }
    if (!process.cwd.isEmpty()) {
        test::makeSymlink(process.cwd, folder + u"/cwd"_s);
    }
    // As in the real /proc, each argument ends with a zero byte, the last one too: {"node", "a"}
    // is stored as node\0a\0. An empty list leaves an empty file.
    QByteArray cmdline;
    for (const QString& argument : process.arguments) {
        cmdline += argument.toUtf8() + '\0';
    }
    test::writeFile(folder + u"/cmdline"_s, cmdline);
    test::writeFile(folder + u"/cgroup"_s, process.cgroup);
}

// The three signs are the file name of the native program, Node.js running the launcher script of
// the npm package, and an application unit in the control group. Each of them counts only for a
// process of the given user.
TEST(ProcRunningApplications, RecognisesCodexByItsThreeSigns) {
    // A launcher installed by npm, reached through a link as a shell would start it.
    QTemporaryDir install;
    const QString script = install.path() + u"/lib/node_modules/@openai/codex/bin/codex.js"_s;
    test::writeFile(script, "#!/usr/bin/env node\n"_ba);
    test::makeSymlink(script, install.path() + u"/bin/codex"_s);

    // This path is not created here; the cases using it rely on the text of the path.
    const QString launcher = u"/usr/lib/node_modules/@openai/codex/bin/codex.js"_s;
    // A systemd unit name of the form app-launcher-application-number.scope; the application id in
    // the middle is what identifies Codex.
    const QByteArray desktopUnit =
        "0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-com.openai.codex-4242.scope\n"_ba;
    struct Case {
        const char* name;
        FakeProcess process;
        bool running;
    };
    // Near misses stand beside the matches. An argument vector beginning with codex is not enough:
    // sleep called that way is no match. " (deleted)" is what the kernel appends to the exe link
    // once the file was replaced, so the suffix must not hide the program. The relative bin/codex
    // is found only by joining it to the process's working folder. The cgroup v1 case has neither
    // program nor arguments and several lines, so the unit in its systemd line decides alone.
    const QList<Case> cases{
        {"native program", {kUser, u"/opt/codex/bin/codex"_s, {u"codex"_s, u"app-server"_s}}, true},
        {"native program replaced on disk",
         {kUser, u"/opt/codex/bin/codex (deleted)"_s, {u"codex"_s}},
         true},
        {"native program of another user",
         {kOtherUser, u"/opt/codex/bin/codex"_s, {u"codex"_s}},
         false},
        {"similar program name", {kUser, u"/usr/bin/codex-helper"_s, {u"codex"_s}}, false},
        {"only called codex", {kUser, u"/usr/bin/sleep"_s, {u"codex"_s, u"60"_s}}, false},
        {"Node.js with the launcher",
         {kUser, u"/usr/bin/node"_s, {u"node"_s, launcher, u"exec"_s}},
         true},
        {"Node.js with options first",
         {kUser,
          u"/home/u/.nvm/versions/node/v22/bin/node"_s,
          {u"node"_s, u"--no-warnings"_s, launcher}},
         true},
        {"Node.js through the npm link",
         {kUser, u"/usr/bin/nodejs"_s, {u"node"_s, install.path() + u"/bin/codex"_s}},
         true},
        {"Node.js with a relative script path",
         {kUser, u"/usr/bin/node"_s, {u"node"_s, u"bin/codex"_s}, "0::/\n"_ba, install.path()},
         true},
        {"Node.js with another script",
         {kUser, u"/usr/bin/node"_s, {u"node"_s, u"/srv/app/server.js"_s}},
         false},
        {"Node.js of another user", {kOtherUser, u"/usr/bin/node"_s, {u"node"_s, launcher}}, false},
        {"another interpreter with the launcher",
         {kUser, u"/usr/bin/python3"_s, {u"python3"_s, launcher}},
         false},
        {"desktop unit", {kUser, u"/opt/Codex/electron"_s, {u"electron"_s}, desktopUnit}, true},
        {"desktop unit of cgroup v1",
         {kUser,
          QString(),
          {},
          "4:memory:/\n1:name=systemd:/user.slice/app-com.openai.codex@x1.service\n"_ba},
         true},
        {"desktop unit of another user",
         {kOtherUser, u"/opt/Codex/electron"_s, {}, desktopUnit},
         false},
        {"unit without app- prefix",
         {kUser, u"/opt/Codex/electron"_s, {}, "0::/user.slice/com.openai.codex.scope\n"_ba},
         false},
        {"other application unit",
         {kUser,
          u"/usr/bin/gedit"_s,
          {},
          "0::/user.slice/app.slice/app-gnome-org.gnome.gedit-7.scope\n"_ba},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir proc;
        // Noise: a process of the user that is no Codex, and one that vanished while listed.
        addProcess(proc.path(), 1, {kUser, u"/usr/bin/bash"_s, {u"bash"_s}});
        // An entry without any file inside: reading its status fails, and the listing has to go on
        // to the next one.
        test::makeFolder(proc.path() + u"/2"_s);
        // The process of the case comes beside the noise, so a true result can only stem from it.
        addProcess(proc.path(), 4711, c.process);
        EXPECT_EQ(ProcRunningApplications(proc.path(), kUser).isCodexRunning(), c.running);
    }
}

TEST(ProcRunningApplications, KnowsAProgramWithAHiddenExeLinkByItsName) {
    // A non-dumpable process (Codex's released native program is one) shows no readable exe
    // link to anybody but root; its status, with the name it was started as, stays readable.
    struct Case {
        const char* name;
        uid_t uid;
        // Goes into the Name line of the status file, the only place besides the arguments that
        // still tells what runs.
        QByteArray processName;
        QByteArray state;
        bool running;
    };
    // The second row keeps codex as its first argument but is named sleep and must not match, so
    // the name decides, not the argument vector. A zombie keeps its name and entry until its
    // parent collects it, hence the check of the state.
    const QList<Case> cases{
        {"codex", kUser, "codex"_ba, "S (sleeping)"_ba, true},
        {"another program", kUser, "sleep"_ba, "S (sleeping)"_ba, false},
        {"codex of another user", kOtherUser, "codex"_ba, "S (sleeping)"_ba, false},
        {"codex that ended, not yet reaped", kUser, "codex"_ba, "Z (zombie)"_ba, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir proc;
        addProcess(proc.path(), 4711, {c.uid, QString(), {u"codex"_s, u"app-server"_s}});
        // Replaces the status that addProcess wrote with its fixed name. Only the first Uid field,
        // the real user, carries the owner; the others are 0, so reading the effective user
        // instead would lose the first row.
        test::writeFile(proc.path() + u"/4711/status"_s,
                        "Name:\t"_ba + c.processName + "\nState:\t" + c.state + "\nUid:\t" +
                            QByteArray::number(c.uid) + "\t0\t0\t0\n");
        EXPECT_EQ(ProcRunningApplications(proc.path(), kUser).isCodexRunning(), c.running);
    }
}

TEST(ProcRunningApplications, IgnoresEntriesThatAreNoProcesses) {
    QTemporaryDir proc;
    addProcess(proc.path(), 1, {kUser, u"/usr/bin/bash"_s, {u"bash"_s}});
    // Non-numeric entries such as "self" or "sys" are never read as processes.
    const QString self = proc.path() + u"/self"_s;
    test::makeFolder(self);
    // The entry is complete and belongs to kUser, so it would count as Codex if the folder name
    // were not checked.
    test::writeFile(self + u"/status"_s, "Uid:\t1000\t1000\t1000\t1000\n"_ba);
    test::makeSymlink(u"/opt/codex/bin/codex"_s, self + u"/exe"_s);
    // A process whose status has no Uid line is passed over.
    test::makeFolder(proc.path() + u"/3"_s);
    // Name and exe link both say codex, yet without an owner the process cannot be assigned to the
    // user.
    test::writeFile(proc.path() + u"/3/status"_s, "Name:\tcodex\n"_ba);
    test::makeSymlink(u"/opt/codex/bin/codex"_s, proc.path() + u"/3/exe"_s);
    EXPECT_FALSE(ProcRunningApplications(proc.path(), kUser).isCodexRunning());
}

TEST(ProcRunningApplications, TellsCodexSessionsFromItsBackgroundDaemon) {
    // Argument vectors as Codex's CLI 0.177.3 starts its programs.
    const QString released =
        u"/home/u/.codex/packages/app-server-daemon/releases/0.177.3-x86_64-unknown-linux-musl/bin/codex"_s;
    const QString native =
        u"/usr/lib/node_modules/@openai/codex-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex"_s;
    const QString launcher = u"/usr/lib/node_modules/@openai/codex/bin/codex.js"_s;
    // --managed-daemon is what marks the background daemon. editorServer below is also an
    // app-server but lacks the flag, and counts as a session.
    const FakeProcess daemon{kUser,
                             released,
                             {released, u"app-server"_s, u"--listen"_s, u"unix://"_s,
                              u"--analytics-default-enabled"_s, u"--managed-daemon"_s}};
    // Runs the same program file as the daemon, so only the arguments tell them apart. This loop
    // counts for nothing, while stopCommand, which differs in the last word, counts as running.
    const FakeProcess supervisor{
        kUser, released, {released, u"app-server"_s, u"daemon"_s, u"pid-update-loop"_s}};
    const FakeProcess tui{kUser, native, {native}};
    const FakeProcess exec{kUser, native, {native, u"exec"_s, u"hello"_s}};
    // Under Node.js the script takes the second place, so Codex's own arguments start one position
    // later than with the native program.
    const FakeProcess launcherSupervisor{
        kUser,
        u"/usr/bin/node"_s,
        {u"node"_s, launcher, u"app-server"_s, u"daemon"_s, u"pid-update-loop"_s}};
    const FakeProcess launcherDaemon{
        kUser, u"/usr/bin/node"_s, {u"node"_s, launcher, u"app-server"_s, u"--managed-daemon"_s}};
    const FakeProcess editorServer{kUser, native, {native, u"app-server"_s}};
    const FakeProcess stopCommand{kUser, native, {native, u"app-server"_s, u"daemon"_s, u"stop"_s}};
    const FakeProcess otherDaemon{kOtherUser, released, daemon.arguments};

    struct Case {
        const char* name;
        QList<FakeProcess> processes;
        CodexState state;
    };
    // The strongest process decides: a session outweighs the daemon, and the daemon outweighs the
    // supervisor loop, which alone still means closed. The daemon comes first in one list and
    // second in another, so the result must not depend on the order of the processes.
    const QList<Case> cases{
        {"nothing of Codex", {}, CodexState::closed},
        {"the supervisor loop alone", {supervisor}, CodexState::closed},
        {"the supervisor loop through the launcher", {launcherSupervisor}, CodexState::closed},
        {"the daemon alone", {daemon}, CodexState::daemonOnly},
        {"daemon and supervisor", {supervisor, daemon}, CodexState::daemonOnly},
        {"the daemon through the launcher", {launcherDaemon}, CodexState::daemonOnly},
        {"the TUI with its daemon", {daemon, supervisor, tui}, CodexState::running},
        {"a one-shot command", {exec}, CodexState::running},
        {"an editor's own app-server", {editorServer}, CodexState::running},
        {"daemon stop while it runs", {supervisor, stopCommand}, CodexState::running},
        {"another user's daemon", {otherDaemon}, CodexState::closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir proc;
        addProcess(proc.path(), 1, {kUser, u"/usr/bin/bash"_s, {u"bash"_s}});
        // Numbers count up from 100 in list order and stay clear of the shell with pid 1.
        int pid = 100;
        for (const FakeProcess& process : c.processes) {
            addProcess(proc.path(), pid++, process);
        }
        const ProcRunningApplications running(proc.path(), kUser);
        EXPECT_EQ(running.codexState(), c.state);
        // isCodexRunning is the coarser answer: the daemon alone already makes it true.
        EXPECT_EQ(running.isCodexRunning(), c.state != CodexState::closed);
    }
}

TEST(ProcRunningApplications, OnlyTheDaemonAloneNeedsAnExplanation) {
    // Only this state yields a text, which names the command that stops the daemon. The other two
    // yield no value rather than an empty text.
    EXPECT_EQ(codexStateNote(CodexState::daemonOnly),
              u"Codex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。"_s);
    EXPECT_EQ(codexStateNote(CodexState::running), std::nullopt);
    EXPECT_EQ(codexStateNote(CodexState::closed), std::nullopt);
}

TEST(ProcRunningApplications, AMissingProcessListIsAnError) {
    QTemporaryDir parent;
    // A missing root must not read as an empty list, because that would report Codex as closed
    // without having looked.
    EXPECT_THROW(ProcRunningApplications(parent.path() + u"/none"_s, kUser).isCodexRunning(),
                 std::system_error);
}

// A /proc tree that holds only the real entries of some processes.
QString procWith(const QTemporaryDir& dir, const QList<qint64>& pids) {
    // Links instead of copies keep the entries live: the kernel supplies their content, and when a
    // process has ended its link leads nowhere.
    for (const qint64 pid : pids) {
        test::makeSymlink(u"/proc/"_s + QString::number(pid),
                          dir.path() + u'/' + QString::number(pid));
    }
    // Returning the path lets the call stand inside a constructor call. The folder disappears with
    // dir, which therefore has to outlive every use of the path.
    return dir.path();
}

QString procWith(const QTemporaryDir& dir, qint64 pid) {
    return procWith(dir, QList<qint64>{pid});
}

TEST(ProcRunningApplications, SeesARealProcessNamedCodex) {
    test::SleepingProgram codex(u"codex"_s);
    test::SleepingProgram other(u"sleeper"_s);
    // Without a valid pid the link made below would lead to no process.
    ASSERT_GT(codex.pid(), 0);

    // This reads the machine's whole process list. Only a positive result can be expected here,
    // since a Codex of the developer may be running as well.
    EXPECT_TRUE(ProcRunningApplications().isCodexRunning());

    QTemporaryDir codexOnly;
    QTemporaryDir otherOnly;
    const QString codexRoot = procWith(codexOnly, codex.pid());
    EXPECT_TRUE(ProcRunningApplications(codexRoot, ::getuid()).isCodexRunning());
    // The same live process seen for a different uid: the owner check alone turns the result
    // around.
    EXPECT_FALSE(ProcRunningApplications(codexRoot, ::getuid() + 1).isCodexRunning());
    EXPECT_FALSE(
        ProcRunningApplications(procWith(otherOnly, other.pid()), ::getuid()).isCodexRunning());

    // Once it has ended, its entry is gone: skipped, not an error.
    codex.stop();
    EXPECT_FALSE(ProcRunningApplications(codexRoot, ::getuid()).isCodexRunning());
}

TEST(ProcRunningApplications, ReadsTheKindFromTheArgumentsOfRealProcesses) {
    // These are sleeping programs that only carry the name and arguments of Codex, so the state is
    // read from kernel data without Codex being installed.
    test::SleepingProgram daemon(
        u"codex"_s, {u"app-server"_s, u"--listen"_s, u"unix://"_s, u"--analytics-default-enabled"_s,
                     u"--managed-daemon"_s});
    test::SleepingProgram supervisor(u"codex"_s,
                                     {u"app-server"_s, u"daemon"_s, u"pid-update-loop"_s});
    test::SleepingProgram exec(u"codex"_s, {u"exec"_s, u"--skip-git-repo-check"_s, u"hi"_s});
    ASSERT_GT(daemon.pid(), 0);
    ASSERT_GT(supervisor.pid(), 0);
    ASSERT_GT(exec.pid(), 0);

    struct Case {
        const char* name;
        QList<qint64> pids;
        CodexState state;
    };
    // All three programs run during every case; the linked pids alone decide which of them are
    // seen.
    const QList<Case> cases{
        {"supervisor", {supervisor.pid()}, CodexState::closed},
        {"daemon and supervisor", {daemon.pid(), supervisor.pid()}, CodexState::daemonOnly},
        {"exec beside them", {daemon.pid(), supervisor.pid(), exec.pid()}, CodexState::running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir proc;
        EXPECT_EQ(ProcRunningApplications(procWith(proc, c.pids), ::getuid()).codexState(),
                  c.state);
    }
}

TEST(ProcessTable, ListsTheUsersRealProcessesWithTheirArguments) {
    test::SleepingProgram program(u"vantorctl"_s, {u"unlock"_s, u"--yes"_s});
    ASSERT_GT(program.pid(), 0);
    QTemporaryDir proc;
    const QString root = procWith(proc, program.pid());

    const QList<UserProcess> processes = ProcessTable(root, ::getuid()).processes();
    ASSERT_EQ(processes.size(), 1);
    EXPECT_EQ(processes[0].pid, program.pid());
    EXPECT_EQ(processes[0].programName(), "vantorctl"_ba);
    // The first argument is left out because it is the form in which the program was called; the
    // name is checked through programName instead.
    EXPECT_EQ(processes[0].arguments.mid(1), (QByteArrayList{"unlock"_ba, "--yes"_ba}));
    EXPECT_TRUE(ProcessTable(root, ::getuid() + 1).processes().isEmpty());

    program.stop();
    // The link remains in the folder but its target is gone, which gives an empty list and no
    // exception.
    EXPECT_TRUE(ProcessTable(root, ::getuid()).processes().isEmpty());
}

}  // namespace
}  // namespace vantor::platform
