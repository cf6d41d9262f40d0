// The change journal after a kill: a change is put back whole or kept whole, never mixed, and
// nothing is lost either way; a journal that breaks the rules changes nothing.
#include "engine/guard/change_journal.h"
#include "base/file_system.h"
#include "base/sha256.h"
#include "base/switcher_failure.h"
#include "engine/backups/backup_manager.h"
#include "engine/guard/guard_texts.h"
#include "engine/guard/journal_recovery.h"
#include "engine/restore/backup_restore.h"
#include "engine/switcher_core.h"
#include "service_origin.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>
#include <new>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// The two nodes differ in login and settings, so comparing a live file with these constants tells
// which node it came from.
const QByteArray kPersonalAuth =
    R"({"auth_mode": "chatgpt", "tokens": {"access_token": "a1", "refresh_token": "r1"}})";
const QByteArray kTarnAuth = R"({"OPENAI_API_KEY": "tk-test"})";
const QByteArray kTarnConfig = "model_provider = \"tarn\"\n";
const QByteArray kPersonalConfig = "model_provider = \"openai\"\n";

// Journals of changes "killed" in this process: never destroyed, so never undone, and kept
// reachable for the leak checker.
alignas(ChangeJournal) unsigned char killedSlots[8][sizeof(ChangeJournal)];
// Index of the next free slot. Each killedChange() takes one and none is given back. A run of all
// tests in one process uses all eight: three for the rows of WrittenAfterTheKill and one each for
// five other tests. A further test that kills a change needs a larger array.
int killedUsed = 0;

// A home on the Personal node with the Tarn node saved.
struct Workshop {
    TempHome home;
    // Lines the core reports while it works. Declared before core, whose callback appends to it.
    QStringList notices;
    // Needs home to be built first, for its path. The callback holds this Workshop's address, so
    // the object must stay where it was made.
    SwitcherCore core{
        home.path(), std::nullopt, {}, {}, [this](const QString& line) { notices.append(line); }};

    // The live files are equal to the saved Personal ones and active-profile names that node, so
    // "put back" in the tests means these exact bytes.
    Workshop() {
        test::writeFile(home / u".codex/auth.json"_s, kPersonalAuth);
        test::writeFile(home / u".codex/config.toml"_s, kPersonalConfig);
        test::writeFile(home / u".vantor/active-profile"_s, "personal\n");
        test::writeFile(home / u".vantor/profiles/personal/auth.json"_s, kPersonalAuth);
        test::writeFile(home / u".vantor/profiles/personal/config.toml"_s, kPersonalConfig);
        test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, kTarnAuth);
        test::writeFile(home / u".vantor/profiles/tarn/config.toml"_s, kTarnConfig);
    }

    QString journal() const { return home / u".vantor/change-journal"_s; }

    /// The journal of a change killed part-way, after its own backup was recorded "pending".
    std::pair<ChangeJournal*, QString> killedChange() {
        const QList<BackupInput> inputs = core.settingsInputs();
        const QString backup = core.snapshot(inputs);
        BackupManager(core.storeParts())
            .record(backup, BackupKind::node, BackupStatus::pending,
                    QDateTime::currentDateTimeUtc());
        auto* journal = new (killedSlots[killedUsed++])
            ChangeJournal(core.storeParts(), inputs, fs::lastComponent(backup));
        return {journal, backup};
    }

    /// A switch to Tarn killed after every file was written.
    QString killedSwitch() {
        auto [journal, backup] = killedChange();
        // The files are written through the journal, so it knows for each one both the state
        // before and the state it left. Recovery needs the two to tell its own writes from later
        // ones.
        journal->write(kTarnAuth, home / u".codex/auth.json"_s);
        journal->write(kTarnConfig, home / u".codex/config.toml"_s);
        journal->write("tarn\n", home / u".vantor/active-profile"_s);
        return backup;
    }

    /// Any later guarded operation.
    QString nextChange() {
        // Adding a node touches neither the live files nor the active profile, so any difference
        // in those afterwards comes from the recovery that runs first.
        return core.addNode(u"Later"_s, u"https://api.example.com/v1"_s, u"m1"_s, u"sk-later-1"_s,
                            {});
    }

    QByteArray live(const QString& name) const {
        return test::readBytes(home / u".codex/"_s + name);
    }
};

TEST(ChangeJournal, AKilledChangeIsPutBackWholeAfterABackupOfWhatItLeft) {
    Workshop w;
    w.killedSwitch();

    const JournalReport report = JournalRecovery(w.core.storeParts()).inspect();
    EXPECT_EQ(report.which, RecoveryOutcome::putBack);
    ASSERT_EQ(report.items.size(), 3);
    EXPECT_EQ(report.items.first().path, u".codex/auth.json");
    EXPECT_EQ(report.items.first().action, RecoveryAction::restore);
    EXPECT_TRUE(JournalRecovery::pendingLine(w.core.storeParts()).has_value());

    w.nextChange();
    EXPECT_EQ(w.live(u"auth.json"_s), kPersonalAuth);
    EXPECT_EQ(w.live(u"config.toml"_s), kPersonalConfig);
    EXPECT_EQ(test::readBytes(w.home / u".vantor/active-profile"_s), "personal\n");
    EXPECT_FALSE(test::exists(w.journal()));
    EXPECT_FALSE(JournalRecovery::pendingLine(w.core.storeParts()).has_value());

    // One line before the result names the backup of what the killed change had left.
    ASSERT_EQ(w.notices.size(), 1);
    const QString head = u"已復原上次中斷的變更（3 個檔案）。復原前的狀態已備份："_s;
    ASSERT_TRUE(w.notices.first().startsWith(head)) << w.notices.first().toStdString();
    const QString backup = w.notices.first().mid(head.size());
    EXPECT_EQ(test::readBytes(backup + u"/live/auth.json"_s), kTarnAuth);
    const auto items = BackupManager(w.core.storeParts()).inventory();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const BackupItem& item) { return item.folder == backup; });
    ASSERT_NE(it, items.end());
    EXPECT_TRUE(it->valid);
    EXPECT_EQ(toText(it->status), u"success");
}

// The live files of a killed switch to Tarn are Tarn's: a quick "already in use" before the lock
// would be told of files that the recovery then puts back to Personal's.
TEST(ChangeJournal, NoQuickAnswerIsGivenWhileAKilledChangeWaits) {
    Workshop w;
    auto [journal, backup] = w.killedChange();
    journal->write(kTarnAuth, w.home / u".codex/auth.json"_s);
    const QString tarnConfig =
        u"model_provider = \"tarn\"\n\n[model_providers.tarn]\nbase_url = \"%1\"\n"_s.arg(
            tarnBaseURL());
    journal->write(tarnConfig.toUtf8(), w.home / u".codex/config.toml"_s);
    journal->write("tarn\n", w.home / u".vantor/active-profile"_s);
    ASSERT_EQ(w.core.current(), NodeId::tarn());
    const QString result = w.core.switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(result.startsWith(u"已切換到 Tarn API。"_s)) << result.toStdString();
    ASSERT_EQ(w.notices.size(), 1);
    EXPECT_TRUE(w.notices.first().startsWith(u"已復原上次中斷的變更"_s));
    EXPECT_EQ(w.live(u"auth.json"_s), kTarnAuth);
    EXPECT_EQ(test::readBytes(w.home / u".vantor/active-profile"_s), "tarn\n");
    EXPECT_FALSE(test::exists(w.journal()));
}

struct LaterWrite {
    const char* name;
    // Changes one live file directly, without the journal, as another program would after the
    // kill.
    std::function<void(const Workshop&)> write;
    // Checks that the later write is still there and, for two of the rows, that the file beside it
    // was not put back either.
    std::function<void(const Workshop&)> expectKept;
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in
// messages instead of its raw bytes.
void PrintTo(const LaterWrite& row, std::ostream* out) {
    *out << row.name;
}

class WrittenAfterTheKill : public ::testing::TestWithParam<LaterWrite> {};

TEST_P(WrittenAfterTheKill, KeepsEveryFileAsItIsAndNamesTheBackupFromBefore) {
    Workshop w;
    const QString pending = w.killedSwitch();
    GetParam().write(w);
    const JournalReport report = JournalRecovery(w.core.storeParts()).inspect();
    EXPECT_EQ(report.which, RecoveryOutcome::keep);
    EXPECT_EQ(report.backup, pending);
    for (const JournalReport::Item& item : report.items) {
        EXPECT_EQ(item.action, RecoveryAction::keep);
    }

    w.nextChange();
    EXPECT_EQ(w.notices, QStringList{guard::texts::changeKept.arg(pending)});
    GetParam().expectKept(w);
    // Nothing of the killed change is mixed back in, and the state before it stays restorable.
    EXPECT_EQ(test::readBytes(w.home / u".vantor/active-profile"_s), "tarn\n");
    EXPECT_EQ(test::readBytes(pending + u"/live/auth.json"_s), kPersonalAuth);
    EXPECT_FALSE(test::exists(w.journal()));
}

// Same login with new tokens: it matches neither the state before the change (a1, r1) nor the one
// the switch wrote. Putting the old file back would throw the newer tokens away.
const QByteArray kRefreshed =
    R"({"auth_mode": "chatgpt", "tokens": {"access_token": "a2", "refresh_token": "r2"}})";

// Each row is a different kind of later write: new content, an added line and a removal. A missing
// file counts too, because the switch had left one there. The last argument turns the row's name
// into the test's name, so names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Journal, WrittenAfterTheKill,
    ::testing::Values(
        LaterWrite{
            "CodexRefreshedTheLogin",
            [](const Workshop& w) { test::writeFile(w.home / u".codex/auth.json"_s, kRefreshed); },
            [](const Workshop& w) {
                EXPECT_EQ(w.live(u"auth.json"_s), kRefreshed);
                EXPECT_EQ(w.live(u"config.toml"_s), kTarnConfig);
            }},
        LaterWrite{"TheUserEditedTheSettings",
                   [](const Workshop& w) {
                       test::writeFile(w.home / u".codex/config.toml"_s, kTarnConfig + "# mine\n");
                   },
                   [](const Workshop& w) {
                       EXPECT_EQ(w.live(u"config.toml"_s), kTarnConfig + "# mine\n");
                       EXPECT_EQ(w.live(u"auth.json"_s), kTarnAuth);
                   }},
        LaterWrite{
            "TheUserRemovedTheLiveLogin",
            [](const Workshop& w) { QFile::remove(w.home / u".codex/auth.json"_s); },
            [](const Workshop& w) { EXPECT_FALSE(test::exists(w.home / u".codex/auth.json"_s)); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ChangeJournal, AFolderThatIsGoneIsMadeAgainWhenItsFilesArePutBack) {
    // A restore that removed a node folder, killed at its last step.
    Workshop w;
    auto [journal, backup] = w.killedChange();
    journal->remove(w.home / u".vantor/profiles/tarn/auth.json"_s);
    journal->remove(w.home / u".vantor/profiles/tarn/config.toml"_s);
    ASSERT_TRUE(QDir(w.home / u".vantor/profiles"_s).rmdir(u"tarn"_s));

    EXPECT_EQ(w.core.switchNode(NodeId::tarn(), true).section(u'\n', 0, 0),
              u"已切換到 Tarn API。請重新開啟 Codex。");
    EXPECT_EQ(w.live(u"auth.json"_s), kTarnAuth);
    EXPECT_EQ(test::modeOf(w.home / u".vantor/profiles/tarn"_s), mode_t(0700));
    EXPECT_EQ(w.notices.size(), 1);
}

TEST(ChangeJournal, FoldersAChangeMadeGoWithItsFiles) {
    Workshop w;
    auto [journal, backup] = w.killedChange();
    // Neither node-new nor sub existed, so the journal had to make two folders for one file.
    // Recovery has to remove both along with it, or an empty node folder would stay behind.
    journal->write(kTarnAuth, w.home / u".vantor/profiles/node-new/sub/auth.json"_s);

    w.nextChange();
    EXPECT_FALSE(test::exists(w.home / u".vantor/profiles/node-new"_s));
    EXPECT_EQ(w.core.nodes().size(), 3);  // Personal, Tarn and the node just added
}

TEST(ChangeJournal, AWriterKilledInsideASkillLeavesNothingThere) {
    // A restore of a skill killed while the writer had its temporary file beside the target.
    Workshop w;
    test::writeFile(w.home / u".agents/skills/demo/SKILL.md"_s, "---\nname: demo\n---\n");
    auto [journal, backup] = w.killedChange();
    journal->write("---\nname: demo\ndescription: d\n---\n",
                   w.home / u".agents/skills/demo/SKILL.md"_s);
    // Written directly and so not recorded in the journal: recovery has to find it by its name,
    // beside a target that the journal does list.
    test::writeFile(w.home / u".agents/skills/demo/.vantor-tmp-0123456789abcdef"_s, "half");

    w.nextChange();
    // Only the skill's own file is left, and the next check shows that it has its first content
    // again.
    EXPECT_EQ(test::entries(w.home / u".agents/skills/demo"_s), QStringList{u"SKILL.md"_s});
    EXPECT_EQ(test::readBytes(w.home / u".agents/skills/demo/SKILL.md"_s),
              "---\nname: demo\n---\n");
}

TEST(ChangeJournal, SettingItAsideKeepsTheFilesAndThePendingBackupRestoresThem) {
    Workshop w;
    const QString pending = w.killedSwitch();
    // The answer names the pending backup, because once the journal is gone this is what still
    // leads back to the state before the change.
    EXPECT_EQ(w.core.guardParts().setAsideInterrupted(),
              guard::texts::journalSetAside.arg(pending));
    EXPECT_FALSE(test::exists(w.journal()));
    EXPECT_EQ(w.live(u"auth.json"_s), kTarnAuth);
    // A second call finds no journal and says so instead of failing.
    EXPECT_EQ(w.core.guardParts().setAsideInterrupted(), guard::texts::journalNone);

    // restore() takes the backup's folder name, not its path. A backup still marked "pending" can
    // be restored like this.
    w.core.restoreParts().restore(fs::lastComponent(pending), true);
    EXPECT_EQ(w.live(u"auth.json"_s), kPersonalAuth);
    EXPECT_EQ(w.live(u"config.toml"_s), kPersonalConfig);
    // No recovery took place: with the journal set aside, the restore found nothing interrupted to
    // report.
    EXPECT_TRUE(w.notices.isEmpty());
}

TEST(ChangeJournal, AChangeThatFailsLeavesNoJournal) {
    Workshop w;
    const QString failure = test::failureOf([&] {
        // The return type is spelled out because the body only throws; left to the compiler it
        // would be void and not the text mutate() expects.
        w.core.guardParts().mutate(w.core.settingsInputs(), [&](ChangeJournal& journal) -> QString {
            journal.write(kTarnAuth, w.home / u".codex/auth.json"_s);
            journal.write(kTarnConfig, w.home / u".vantor/profiles/node-x/config.toml"_s);
            // Thrown after two writes, one over an existing file and one in a new folder, so the
            // undo has to both put back and remove.
            throw SwitcherFailure(u"stopped"_s);
        });
    });
    // The caller sees the original reason first, then a line naming the verified backup.
    EXPECT_TRUE(failure.startsWith(u"stopped\n已驗證備份："_s)) << failure.toStdString();
    EXPECT_FALSE(test::exists(w.journal()));
    EXPECT_FALSE(test::exists(w.home / u".vantor/profiles/node-x"_s));
    EXPECT_EQ(w.live(u"auth.json"_s), kPersonalAuth);
}

// Journals that no change of Vantor's writes: each one is refused before anything changes.
struct Planted {
    const char* name;
    // Gets a journal folder that already holds a good head.json and adds or replaces what the row
    // is about.
    std::function<void(const Workshop&, const QString& journal)> plant;
};

void PrintTo(const Planted& row, std::ostream* out) {
    *out << row.name;
}

// A well-formed head of version 2, the one accepted; a row passes another number to have it
// refused.
QByteArray head(int version = 2) {
    return QStringLiteral(R"({"version": %1, "backup": "v2-20260101-000000-X", "inputs": []})")
        .arg(version)
        .toUtf8();
}

// Builds a record that claims the file had the content given in before, with mode 644, and that
// the change left it absent. For a path that does not exist, this matches the disk, so acting on
// the record would create the file. The two-argument arg() fills both places in one pass, so a %
// in the path is not replaced again.
QByteArray fileEntry(const QString& path, const QByteArray& before) {
    return QStringLiteral(
               R"({"kind": "file", "path": "%1", "before": {"kind": "file", "sha256": "%2",
                  "mode": "644"}, "after": [{"kind": "absent"}]})")
        .arg(path, sha256Hex(before))
        .toUtf8();
}

class PlantedJournal : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedJournal, IsRefusedAndChangesNothingUntilSetAside) {
    Workshop w;
    const QString outside = QDir::tempPath() + u"/vantor-outside-"_s + QString::number(::getpid());
    test::writeFile(outside, "outside secret");
    ::chmod(QFile::encodeName(outside).constData(), 0600);
    test::writeFile(w.home / u".bashrc"_s, "# shell\n");
    ::chmod(QFile::encodeName(w.home / u".bashrc"_s).constData(), 0755);
    test::makeFolder(w.home / u".ssh"_s);
    test::makeFolder(w.journal());
    test::writeFile(w.journal() + u"/head.json"_s, head());
    GetParam().plant(w, w.journal());

    const QString refusal = guard::texts::journalRefused.arg(w.journal());
    EXPECT_EQ(test::failureOf([&] { w.nextChange(); }), refusal);
    EXPECT_EQ(JournalRecovery(w.core.storeParts()).inspect().refusal, refusal);
    EXPECT_EQ(test::readBytes(outside), "outside secret");
    EXPECT_EQ(test::modeOf(outside), mode_t(0600));
    EXPECT_EQ(test::readBytes(w.home / u".bashrc"_s), "# shell\n");
    EXPECT_EQ(test::modeOf(w.home / u".bashrc"_s), mode_t(0755));
    EXPECT_TRUE(test::entries(w.home / u".ssh"_s).isEmpty());
    EXPECT_EQ(w.live(u"auth.json"_s), kPersonalAuth);
    EXPECT_FALSE(test::exists(w.home / u".vantor/gui.lock"_s));

    w.core.guardParts().setAsideInterrupted();
    EXPECT_FALSE(test::exists(w.journal()));
    EXPECT_EQ(test::readBytes(outside), "outside secret");
    w.nextChange();
    EXPECT_EQ(w.live(u"auth.json"_s), kPersonalAuth);
    // What a link in the journal pointed at is never touched.
    if (test::exists(w.home / u"elsewhere/keep"_s)) {
        EXPECT_EQ(test::readBytes(w.home / u"elsewhere/keep"_s), "kept");
    }
    QFile::remove(outside);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, PlantedJournal,
    ::testing::Values(Planted{"CopyLinkingToAFileOutsideTheHome",
                              [](const Workshop&, const QString& journal) {
                                  const QString outside = QDir::tempPath() + u"/vantor-outside-"_s +
                                                          QString::number(::getpid());
                                  // The digest fits the content of the linked file, so a check of
                                  // the hash alone would accept it; the copy must be refused for
                                  // being a link.
                                  test::writeFile(
                                      journal + u"/000000.json"_s,
                                      fileEntry(u".codex/auth.json"_s, "outside secret"));
                                  test::makeSymlink(outside, journal + u"/000000.bytes"_s);
                              }},
                      Planted{"ShellStartupFile",
                              [](const Workshop&, const QString& journal) {
                                  // Record and copy agree with each other; what is wrong is the
                                  // path, which is not one that Vantor changes.
                                  test::writeFile(journal + u"/000000.json"_s,
                                                  fileEntry(u".bashrc"_s, "x"));
                                  test::writeFile(journal + u"/000000.bytes"_s, "x");
                              }},
                      Planted{"AbsentSshKey",
                              [](const Workshop&, const QString& journal) {
                                  // .ssh is empty, so "absent after the change" is true here and
                                  // putting the file back would plant a key.
                                  test::writeFile(journal + u"/000000.json"_s,
                                                  fileEntry(u".ssh/id_ed25519"_s, "key"));
                                  test::writeFile(journal + u"/000000.bytes"_s, "key");
                              }},
                      Planted{"PathAboveTheHome",
                              [](const Workshop&, const QString& journal) {
                                  // The path begins like a saved node, but its two dot-dot steps
                                  // lead out of .vantor to x in the home itself. Checking only how
                                  // a path begins would let it through.
                                  test::writeFile(journal + u"/000000.json"_s,
                                                  fileEntry(u".vantor/profiles/../../x"_s, "x"));
                              }},
                      Planted{"RecordNumberedInOtherDigits",
                              [](const Workshop&, const QString& journal) {
                                  // U+0660 is the Arabic-Indic zero. Unicode counts it as a digit
                                  // and QChar::isDigit accepts it, yet this name is not
                                  // 000000.json, so record names must be checked for ASCII digits.
                                  test::writeFile(
                                      journal + u"/\u0660\u0660\u0660\u0660\u0660\u0660.json"_s,
                                      fileEntry(u".codex/auth.json"_s, "x"));
                              }},
                      Planted{"RecordThatIsAFolder",
                              [](const Workshop&, const QString& journal) {
                                  test::makeFolder(journal + u"/000000.json"_s);
                              }},
                      Planted{"HeadOfAnotherVersion",
                              [](const Workshop&, const QString& journal) {
                                  // Replaces the good head that the test had written.
                                  test::writeFile(journal + u"/head.json"_s, head(3));
                              }},
                      Planted{"ClosedJournalThatIsALink",
                              [](const Workshop& w, const QString& journal) {
                                  test::makeFolder(w.home / u"elsewhere"_s);
                                  test::writeFile(w.home / u"elsewhere/keep"_s, "kept");
                                  // The link sits beside the journal, under its name with .done
                                  // added, and leads to a folder with a file in it. Deleting or
                                  // writing through it would reach that file, which the test looks
                                  // at again at the end.
                                  test::makeSymlink(w.home / u"elsewhere"_s, journal + u".done"_s);
                                  test::writeFile(journal + u"/000000.json"_s,
                                                  fileEntry(u".bashrc"_s, "x"));
                              }},
                      Planted{"JournalFolderThatIsALink",
                              [](const Workshop& w, const QString& journal) {
                                  // The real folder has to go first, since a link cannot be made
                                  // where something already exists.
                                  QDir(journal).removeRecursively();
                                  test::makeFolder(w.home / u"elsewhere"_s);
                                  test::makeSymlink(w.home / u"elsewhere"_s, journal);
                              }}),
    [](const auto& row) { return std::string(row.param.name); });

// A journal in another layout, with .path records and no head.json, is neither applied nor
// refused: the operation goes on and the journal moves into a backup.
TEST(ChangeJournal, AJournalOfThePreviousReleaseIsKeptAsItIsInABackup) {
    Workshop w;
    test::writeFile(w.home / u".bashrc"_s, "# shell\n");
    // The first line gives the earlier state and mode, the second the path. Applying this record
    // would put the older shell file over the present one.
    test::writeFile(w.journal() + u"/000000.path"_s, "present 755\n.bashrc");
    test::writeFile(w.journal() + u"/000000.bytes"_s, "# older shell\n");
    // This record says the file did not exist before, so applying it would delete the live
    // settings.
    test::writeFile(w.journal() + u"/000001.path"_s, "absent\n.codex/config.toml");

    w.nextChange();
    EXPECT_EQ(test::readBytes(w.home / u".bashrc"_s), "# shell\n");
    EXPECT_EQ(w.live(u"config.toml"_s), kPersonalConfig);
    EXPECT_FALSE(test::exists(w.journal()));
    ASSERT_EQ(w.notices.size(), 1);
    // Filled with an empty text, the message is just the part before the backup's path, so the
    // rest of the notice is that path.
    const QString head = guard::texts::oldJournalKept.arg(QString());
    ASSERT_TRUE(w.notices.first().startsWith(head));
    // The journal's files are kept unchanged under change-journal in the backup, so the old shell
    // content can still be got back by hand.
    EXPECT_EQ(
        test::readBytes(w.notices.first().mid(head.size()) + u"/change-journal/000000.bytes"_s),
        "# older shell\n");
}

}  // namespace
}  // namespace vantor
