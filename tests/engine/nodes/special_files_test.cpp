/*
 * Puts a named pipe in place of one expected file at a time and checks that operations still
 * finish. Opening a pipe for reading normally waits for a writer, and none exists here, so each
 * operation runs in a child process with a 20 second limit instead of hanging the test program.
 * prepare builds a home with nodes and backups, the small helpers find files whose folder names
 * are generated, and replaceWithPipe swaps the file before the operations run.
 */
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "node_fixtures.h"
#include "support/child_run.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>

// A named pipe (or any special file) where Vantor expects one of its files must
// never hold a command: every read opens without blocking and accepts only a
// regular file.
namespace vantor {
namespace {

using namespace std::chrono_literals;
using test::TempHome;

// A home with a saved Personal login, the tarn node, one key-based node and
// their backups.
void prepare(const TempHome& home) {
    // The live login must exist before savePersonal can store it. Saving the nodes does not
    // switch, so Personal is still in use afterwards and the later switch to tarn is a real one.
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(QStringLiteral("a"), QStringLiteral("r")),
                    QByteArrayLiteral("model = \"gpt-5\"\n"));
    core.savePersonal(true);
    core.updateTarnKey(QStringLiteral("k"), true);
    core.addNode(QStringLiteral("Other"), QStringLiteral("https://other.example/v1"),
                 QStringLiteral("m"), QStringLiteral("node-key"), {});
}

// Backup folder names are generated, so the name is looked up. The list must not be empty, which
// holds after prepare because savePersonal writes a backup.
QString firstBackup(const TempHome& home) {
    return home / (QStringLiteral(".vantor/backups/") +
                   test::entries(home / QStringLiteral(".vantor/backups")).first());
}

// The added node's folder has a generated name; the node- prefix sets it apart from personal and
// tarn. Without such a node the result is empty, and replaceWithPipe then fails at unlink.
QString customNodeFile(const TempHome& home, const QString& name) {
    for (const QString& entry : test::entries(home / QStringLiteral(".vantor/profiles"))) {
        if (entry.startsWith(u"node-")) {
            return home / (QStringLiteral(".vantor/profiles/") + entry + u'/' + name);
        }
    }
    return {};
}

// The file has to go first, because mkfifo fails on an existing path. A failed ASSERT leaves just
// this helper, not the test that called it.
void replaceWithPipe(const QString& path) {
    ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0) << path.toStdString();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// Gives one line per backup, its id followed by valid or invalid, so a child process can hand the
// verdicts back as text.
QString backupVerdicts(const TempHome& home) {
    QString text;
    for (const BackupItem& item : SwitcherCore(home.path()).backupParts().inventory()) {
        text +=
            item.id() + (item.valid ? QStringLiteral(" valid\n") : QStringLiteral(" invalid\n"));
    }
    return text;
}

TEST(SpecialFiles, ReadingCommandsAndSwitchNeverBlockOnANamedPipe) {
    struct Case {
        const char* name;
        std::function<QString(const TempHome&)> target;
    };
    const Case cases[] = {
        {"live config.toml",
         [](const TempHome& h) -> QString { return h / QStringLiteral(".codex/config.toml"); }},
        {"tarn auth.json",
         [](const TempHome& h) -> QString {
             return h / QStringLiteral(".vantor/profiles/tarn/auth.json");
         }},
        {"node.json",
         [](const TempHome& h) -> QString {
             return customNodeFile(h, QStringLiteral("node.json"));
         }},
        {"backup manifest",
         [](const TempHome& h) -> QString {
             return firstBackup(h) + QStringLiteral("/SHA256.json");
         }},
        {"status record",
         [](const TempHome& h) -> QString {
             // A status record carries the name of its backup folder plus .json, so both are found
             // through the same entry.
             return h / (QStringLiteral(".vantor/backup-status/") +
                         test::entries(h / QStringLiteral(".vantor/backups")).first() +
                         QStringLiteral(".json"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        prepare(home);
        const QString pipe = c.target(home);
        replaceWithPipe(pipe);

        // status and nodes, backups, and a switch each way: a result or a clear
        // failure, in time.
        const std::function<QString()> operations[] = {
            [&] { return SwitcherCore(home.path()).current().text(); },
            [&] { return QString::number(SwitcherCore(home.path()).nodes().size()); },
            [&] { return backupVerdicts(home); },
            [&] { return SwitcherCore(home.path()).switchNode(NodeId::tarn(), true); },
            [&] { return SwitcherCore(home.path()).switchNode(NodeId::personal(), true); },
        };
        // The operations share one home, so what one changes on disk is there for the next: the
        // switch to Personal starts from whatever the switch to tarn left.
        for (const auto& operation : operations) {
            const auto outcome = test::runInChild(operation, 20s);
            // No outcome means that the time ran out. A refusal does count as an outcome, since
            // its message comes back as text.
            ASSERT_TRUE(outcome) << "blocked on " << pipe.toStdString();
            EXPECT_FALSE(outcome->text.isEmpty());
        }
        // The pipe is still a pipe: nothing replaced or removed it.
        struct stat st {};
        // lstat examines the path without opening it, so this check cannot block on the pipe and
        // would not follow a link put in its place.
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

TEST(SpecialFiles, APipeIsRefusedWithAMessageThatNamesIt) {
    TempHome home;
    prepare(home);
    const QString pipe = home / QStringLiteral(".vantor/profiles/tarn/auth.json");
    replaceWithPipe(pipe);
    const auto outcome = test::runInChild(
        [&] { return SwitcherCore(home.path()).switchNode(NodeId::tarn(), true); }, 20s);
    ASSERT_TRUE(outcome);
    // Not blocking is not enough here: the switch needs this login, so it must fail and give the
    // full path of the pipe.
    EXPECT_TRUE(outcome->failed);
    EXPECT_TRUE(outcome->text.contains(pipe)) << outcome->text.toStdString();

    // A backup whose manifest is a pipe is judged, not waited for: unverifiable,
    // kept.
    TempHome other;
    // A fresh home, so the pipe in the first one's tarn node has no influence on the verdicts.
    prepare(other);
    const QString backup = firstBackup(other);
    replaceWithPipe(backup + QStringLiteral("/SHA256.json"));
    const auto verdicts = test::runInChild([&] { return backupVerdicts(other); }, 20s);
    ASSERT_TRUE(verdicts);
    // The id of a backup is its folder name, so the last part of the path finds its line. That the
    // backup is listed at all shows it was neither skipped nor removed.
    EXPECT_TRUE(verdicts->text.contains(QFileInfo(backup).fileName() + QStringLiteral(" invalid")))
        << verdicts->text.toStdString();
}

}  // namespace
}  // namespace vantor
