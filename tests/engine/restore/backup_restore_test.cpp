/*
 * Runs the restore engine against throwaway home folders and checks the resulting bytes, modes and
 * report texts. The node and skill tests share one path: build a state with the real core, take
 * the backup folder from an operation's report, turn it into an id, then preview and restore that
 * id. A restore reports a backup of its own in the same form, so the same helpers can follow it
 * back again. Refusal tests compare the home before and after the call, which means each snapshot
 * has to be taken after the setup and right before the restore.
 */
#include "engine/restore/backup_restore.h"
#include "engine/backups/backup_manager.h"
#include "engine/nodes/node_fixtures.h"
#include "engine/switcher_core.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QRegularExpression>

namespace vantor {

// Readable changes in failure reports (found by argument lookup).
inline void PrintTo(const RestoreChange& change, std::ostream* out) {
    *out << toText(change.change).toStdString() << ' ' << change.path.toStdString();
}

namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;
using test::TempHome;

// The backup folder that a guarded operation's result names.
QString backupNamedIn(const QString& result) {
    // The leading newline in the pattern means the label must start a later line of the report,
    // and the capture runs to the end of that line. Without a match the expectation fails but the
    // test goes on with an empty string.
    const auto match = QRegularExpression(u"\n已驗證備份：([^\n]+)"_s).match(result);
    EXPECT_TRUE(match.hasMatch()) << result;
    return match.captured(1);
}

// Reports name a folder while restore, preview and inspect take an id: ".../backups/abc" gives
// "abc".
QString idOf(const QString& folder) {
    return QDir(folder).dirName();
}

// Everything a node restore covers: the two live files, the node folders and active-profile.
QMap<QString, QByteArray> settingsState(const TempHome& home) {
    QMap<QString, QByteArray> state;
    for (const QString& file :
         {u".codex/auth.json"_s, u".codex/config.toml"_s, u".vantor/active-profile"_s}) {
        // A missing file gets no key at all, so a file that is absent and one that is empty
        // compare as different states.
        if (test::exists(home / file)) {
            state.insert(file, test::readBytes(home / file));
        }
    }
    const auto profiles = test::treeState(home / u".vantor/profiles"_s);
    for (auto it = profiles.begin(); it != profiles.end(); ++it) {
        // The prefix turns keys relative to the profiles folder into paths relative to the home,
        // the form the two live files already have.
        state.insert(u".vantor/profiles/"_s + it.key(), it.value());
    }
    return state;
}

// Keeps the order of the list, so comparing with a preview also fixes the order in which changes
// are reported. A misspelt change text has no value, and value() then throws instead of building a
// wrong expectation.
QList<RestoreChange> changes(const QList<std::pair<QString, QString>>& list) {
    QList<RestoreChange> result;
    for (const auto& [path, change] : list) {
        result.append({path, fromText<RestoreChangeKind>(change).value()});
    }
    return result;
}

TEST(RestoreChangeTexts, EveryChangeRoundTripsAndOtherTextsDecodeToNothing) {
    const std::pair<RestoreChangeKind, QString> kinds[] = {
        {RestoreChangeKind::changed, u"changed"_s},
        {RestoreChangeKind::created, u"created"_s},
        {RestoreChangeKind::removed, u"removed"_s}};
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(toText(kind), text);
        EXPECT_EQ(fromText<RestoreChangeKind>(text), kind) << text;
    }
    // Decoding has to match the whole text exactly: a null string, other capitals, an unknown word
    // and a trailing newline each give nothing.
    for (const QString& text : {QString(), u"Changed"_s, u"deleted"_s, u"removed\n"_s}) {
        EXPECT_EQ(fromText<RestoreChangeKind>(text), std::nullopt) << text;
    }
}

// Personal saved and in use, a Tarn Key stored: the state before the first switch.
struct NodeHome {
    // The body can use home, core and login although they are declared further down, because
    // members are initialised before it runs. The live files must exist before savePersonal is
    // called.
    NodeHome() {
        test::writeLive(home, login, "model = \"o3\"\n"_ba);
        core.savePersonal(true);
        core.updateTarnKey(u"tk-1"_s, true);
    }

    QString switchTo(const QString& id) const {
        return backupNamedIn(core.switchNode(NodeId::fromText(id), true));
    }
    // Returns the backup, not the new node's id; a caller that needs the id reads the last entry
    // of core.nodes().
    QString addNode() const {
        return backupNamedIn(core.addNode(u"Other"_s, u"https://api.example.org/v1"_s, u"m"_s,
                                          u"sk-1"_s, QString()));
    }

    // The declaration order matters: core is built from the path of home, and restorer from core.
    TempHome home;
    const SwitcherCore core{home.path()};
    const BackupRestore restorer = core.restoreParts();
    const QByteArray login = test::chatgptLogin(u"a1"_s, u"r1"_s);
};

// A new fixture object, and with it a new home, is made for each test. NodeHome stays a separate
// struct so that the refusal test can also create one per case.
class NodeRestore : public ::testing::Test, protected NodeHome {};

TEST_F(NodeRestore, UndoesTwoSwitchesAndTheRestoreItselfCanBeUndone) {
    // Must be read before the switch, since the backup taken by that switch is expected to bring
    // back exactly this state.
    const auto beforeFirstSwitch = settingsState(home);
    const QString first = switchTo(u"tarn"_s);
    addNode();
    const QString nodeId = core.nodes().last().id.text();
    switchTo(nodeId);
    const auto afterSwitches = settingsState(home);
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s), login);

    // The preview lists exactly the files that differ, the added node's folder among them.
    const QString nodeFolder = u".vantor/profiles/"_s + nodeId;
    // "removed" marks a file that exists now but not in the backup. That holds for active-profile
    // too: it did not exist before the first switch, and with it gone the current node reads as
    // "personal" below. The personal folder is not listed because its files are equal.
    EXPECT_EQ(restorer.preview(idOf(first)),
              changes({{u".codex/auth.json"_s, u"changed"_s},
                       {u".codex/config.toml"_s, u"changed"_s},
                       {u".vantor/active-profile"_s, u"removed"_s},
                       {nodeFolder + u"/auth.json"_s, u"removed"_s},
                       {nodeFolder + u"/config.toml"_s, u"removed"_s},
                       {nodeFolder + u"/node.json"_s, u"removed"_s}}));

    const QString result = restorer.restore(idOf(first), true);
    // The sentence about reopening belongs to a restore that changed live files; the restores of a
    // node folder or a skill further down expect the text without it.
    EXPECT_TRUE(
        result.startsWith(u"已還原備份 "_s + idOf(first) + u"。請重新開啟 Codex。\n已驗證備份："_s))
        << result;
    EXPECT_EQ(settingsState(home), beforeFirstSwitch);
    EXPECT_FALSE(test::exists(home / nodeFolder));
    EXPECT_EQ(core.current().text(), u"personal");
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), login);
    // settingsState reads only the bytes of the live files, so the mode needs its own check.
    EXPECT_EQ(test::modeOf(home / u".codex/auth.json"_s), 0600u);
    EXPECT_FALSE(test::exists(home / u".vantor/gui.lock"_s));

    // The backup the restore took first puts the state after the switches back.
    const QString own = backupNamedIn(result);
    // The inventory is expected to list the newest backup first, which here is the one the restore
    // made.
    const auto item = core.backupParts().inventory().first();
    EXPECT_EQ(item.folder, own);
    EXPECT_EQ(toText(item.status), u"success");
    // The way forward has to create files again: the added node's folder is gone at this point and
    // exists only in this backup.
    restorer.restore(idOf(own), true);
    EXPECT_EQ(settingsState(home), afterSwitches);
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s), login);
}

TEST_F(NodeRestore, AnEqualStateNeedsNothingAndTakesNoBackup) {
    const QString first = switchTo(u"tarn"_s);
    restorer.restore(idOf(first), true);
    EXPECT_EQ(restorer.preview(idOf(first)), QList<RestoreChange>{});
    // Counted after the first restore, which took a backup itself. The second call passes false
    // and is still not refused, because no live file would change.
    const qsizetype backups = test::backupCount(home);
    EXPECT_EQ(restorer.restore(idOf(first), false), u"目前設定已與此備份相同，無需還原。");
    EXPECT_EQ(test::backupCount(home), backups);
}

TEST(NodeRestoreRefusal, TamperedBackupsUnknownIdsAndLinksChangeNothing) {
    const struct {
        const char* name;
        // Returning the id lets a case damage the backup, the home or the id itself through one
        // signature.
        std::function<QString(const NodeHome&, const QString& backup)> damage;  // returns the id
        QString message;
    } cases[] = {
        {"one byte of a copy",
         [](const NodeHome&, const QString& backup) {
             QByteArray bytes = test::readBytes(backup + u"/live/config.toml"_s);
             // Flips the lowest bit, for example 'm' (0x6d) to 'l' (0x6c). The length stays the
             // same, so a comparison of sizes would not notice it.
             bytes[0] = char(bytes[0] ^ 1);
             test::writeFile(backup + u"/live/config.toml"_s, bytes);
             return idOf(backup);
         },
         u"此備份無法驗證，不能還原。"_s},
        {"an added file",
         [](const NodeHome&, const QString& backup) {
             test::writeFile(backup + u"/live/extra"_s, "x");
             return idOf(backup);
         },
         u"此備份無法驗證，不能還原。"_s},
        {"a re-indented manifest",
         [](const NodeHome&, const QString& backup) {
             const QString manifest = backup + u"/SHA256.json"_s;
             // Widens the indentation only, so the manifest still lists the same entries; the
             // refusal shows that its exact bytes count.
             test::writeFile(manifest, test::readBytes(manifest).replace("  ", "    "));
             return idOf(backup);
         },
         u"此備份無法驗證，不能還原。"_s},
        {"a link where a live file goes",
         [](const NodeHome& h, const QString& backup) {
             test::writeFile(h.home / u"elsewhere.toml"_s, "x = 1\n");
             // The path must be free before a link can take its place. The backup stays intact in
             // this case, so the refusal comes from the restore's target. The link's own target
             // lies inside the home, where the comparison below would reveal a write through it.
             QFile::remove(h.home / u".codex/config.toml"_s);
             test::makeSymlink(h.home / u"elsewhere.toml"_s, h.home / u".codex/config.toml"_s);
             return idOf(backup);
         },
         u"此操作不接受符號連結：config.toml"_s},
        {"a link inside the node folders",
         [](const NodeHome& h, const QString& backup) {
             // The link leads to the home folder that contains it, so following it would walk back
             // into the same tree.
             test::makeSymlink(h.home.path(), h.home / u".vantor/profiles/personal/linked"_s);
             return idOf(backup);
         },
         u"資料夾含符號連結，已停止操作。"_s},
        {"a name that leaves the backups folder",
         [](const NodeHome&, const QString& backup) -> QString {
             // This path resolves to the intact backup folder, so the refusal must come from the
             // form of the id and not from a missing folder.
             return u"../backups/"_s + idOf(backup);
         },
         u"找不到此備份。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NodeHome h;
        const QString first = h.switchTo(u"tarn"_s);
        const QString id = c.damage(h, first);
        // Taken after the damage, so that only the restore's own effects count. It covers the
        // whole home, backups included: a refused restore must not leave a backup of its own
        // either.
        const auto before = test::treeState(h.home.path());
        EXPECT_EQ(failureOf([&] { h.restorer.restore(id, true); }), c.message);
        EXPECT_EQ(test::treeState(h.home.path()), before);
    }
}

TEST_F(NodeRestore, CodexMustBeClosedOnlyWhenLiveFilesChange) {
    const QString first = switchTo(u"tarn"_s);
    const auto before = test::treeState(home.path());
    EXPECT_EQ(failureOf([&] { restorer.restore(idOf(first), false); }),
              u"請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。");
    EXPECT_EQ(test::treeState(home.path()), before);

    // Adding a node writes a node folder only; undoing it leaves the live files alone.
    const QString nodeAdded = addNode();
    // The three files are the new node's auth.json, config.toml and node.json.
    EXPECT_EQ(restorer.preview(idOf(nodeAdded)).size(), 3);
    EXPECT_TRUE(restorer.restore(idOf(nodeAdded), false)
                    .startsWith(u"已還原備份 "_s + idOf(nodeAdded) + u"。\n"_s));
    // This backup was made after the switch, so undoing it drops the added node and leaves the
    // other two.
    EXPECT_EQ(core.nodes().size(), 2);
}

TEST(ScopeRestore, RefusesBackupsWithoutAClearScope) {
    TempHome home;
    const SwitcherCore core(home.path());
    const BackupManager manager = core.backupParts();
    // The kind is recorded independently of the input labels, which lets a case pair contents with
    // a kind that does not settle what to restore.
    const auto recorded = [&](const QList<BackupInput>& inputs, const QString& kind) {
        const QString folder = core.snapshot(inputs);
        manager.record(folder, fromText<BackupKind>(kind).value(), BackupStatus::success);
        return idOf(folder);
    };
    test::writeFile(home / u"SKILL.md"_s, "no front matter\n");
    // Used as a folder name, "../x" would lead out of the skills folder, so the front matter is
    // present but its name must be rejected.
    test::writeFile(home / u"named/SKILL.md"_s, "---\nname: ../x\ndescription: d\n---\n");
    test::writeFile(home / u"misc.txt"_s, "x\n");
    const struct {
        const char* name;
        QList<BackupInput> inputs;
        QString kind;
        QString message;
    } cases[] = {
        {"an empty manifest (a first install)",
         {{u"skill"_s, home / u"missing"_s}},
         u"skill"_s,
         u"此備份沒有記錄任何檔案（例如首次安裝或首次保存前的備份），不能還原。"_s},
        {"labels of two kinds",
         {{u"live"_s, home / u"misc.txt"_s}, {u"skill"_s, home / u"named"_s}},
         u"node"_s,
         u"無法從此備份的內容判斷要還原的範圍，不能還原。"_s},
        {"an unknown label",
         {{u"other"_s, home / u"misc.txt"_s}},
         u"node"_s,
         u"無法從此備份的內容判斷要還原的範圍，不能還原。"_s},
        {"a live file of another name",
         {{u"live"_s, home / u"misc.txt"_s}},
         u"node"_s,
         u"無法從此備份的內容判斷要還原的範圍，不能還原。"_s},
        {"a skill without receipt or front matter",
         {{u"skill"_s, home / u"SKILL.md"_s}},
         u"skill"_s,
         u"無法從此備份判斷 Skill 名稱，不能還原。"_s},
        {"a skill whose name breaks the rule",
         {{u"skill"_s, home / u"named"_s}},
         u"skill"_s,
         u"無法從此備份判斷 Skill 名稱，不能還原。"_s},
    };
    // The cases share one home. Earlier ones leave just their backups behind, and the state is
    // read again after each new backup is recorded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = recorded(c.inputs, c.kind);
        const auto before = test::treeState(home.path());
        EXPECT_EQ(failureOf([&] { core.restoreParts().restore(id, true); }), c.message);
        // Inspecting gives the same reason as restoring, so a caller can learn of the refusal
        // without attempting the restore.
        EXPECT_EQ(core.restoreParts().inspect(id).refusal, c.message);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

class SkillRestore : public ::testing::Test {
protected:
    // Version 1 must be installed and its receipt and tree read before the update overwrites them.
    // The backup named by the update therefore holds version 1, while the installed skill is at
    // version 2.
    void SetUp() override {
        writeVersion(u"1"_s);
        core.installSkill(source, std::nullopt, false);
        receiptV1 = test::readBytes(receipt);
        treeV1 = test::treeState(skill);
        writeVersion(u"2"_s);
        update = backupNamedIn(core.updateSkill(SkillItem{u"pdf"_s, skill, true, source.location}));
    }

    // Changes the source folder only; the installed copy follows through installSkill or
    // updateSkill.
    void writeVersion(const QString& version) {
        test::writeFile(
            sourceFolder + u"/SKILL.md"_s,
            (u"---\nname: pdf\ndescription: version "_s + version + u"\n---\n"_s).toUtf8());
        test::writeFile(sourceFolder + u"/scripts/run"_s,
                        "#!/bin/sh\necho " + version.toUtf8() + "\n");
        ::chmod(QFile::encodeName(sourceFolder + u"/scripts/run"_s).constData(), 0755);
    }

    TempHome home;
    const SwitcherCore core{home.path()};
    const QString sourceFolder = home / u"src/pdf"_s;
    // Needs sourceFolder to be declared before it, as sourceFolder needs home.
    const SkillSource source{u"local"_s, sourceFolder, QString(), QString()};
    const QString skill = home / u".agents/skills/pdf"_s;
    const QString receipt = home / u".vantor/skill-receipts/pdf.json"_s;
    QByteArray receiptV1;
    QMap<QString, QByteArray> treeV1;
    QString update;
};

TEST_F(SkillRestore, PutsBackTheSkillAndItsReceiptOverLocalEdits) {
    // Two added files, one of them in a new subfolder, and one edited file: the restore has to
    // delete as well as overwrite. The script is not touched here and still shows as changed,
    // because it prints 2 now and 1 in the backup.
    test::writeFile(skill + u"/notes.md"_s, "mine\n");
    test::writeFile(skill + u"/extra/deep.txt"_s, "mine\n");
    test::writeFile(skill + u"/SKILL.md"_s, "---\nname: pdf\ndescription: edited\n---\n");

    EXPECT_EQ(core.restoreParts().preview(idOf(update)),
              changes({{u".agents/skills/pdf/SKILL.md"_s, u"changed"_s},
                       {u".agents/skills/pdf/extra/deep.txt"_s, u"removed"_s},
                       {u".agents/skills/pdf/notes.md"_s, u"removed"_s},
                       {u".agents/skills/pdf/scripts/run"_s, u"changed"_s},
                       {u".vantor/skill-receipts/pdf.json"_s, u"changed"_s}}));
    const QString result = core.restoreParts().restore(idOf(update), false);
    EXPECT_TRUE(result.startsWith(u"已還原備份 "_s + idOf(update) + u"。\n已驗證備份："_s))
        << result;
    EXPECT_EQ(test::treeState(skill), treeV1);
    EXPECT_EQ(test::readBytes(receipt), receiptV1);
    // The source script has mode 0755. The owner's execute bit survives installing and restoring,
    // while group and others get nothing; a plain file ends at 0600.
    EXPECT_EQ(test::modeOf(skill + u"/scripts/run"_s), 0700u);
    EXPECT_EQ(test::modeOf(skill + u"/SKILL.md"_s), 0600u);
    // The restore's own backup is a skill backup and names the way back.
    EXPECT_EQ(toText(core.backupParts().inventory().first().kind), u"skill");
}

TEST_F(SkillRestore, WithoutReceiptTheRecordedNameDecidesAndTheReceiptGoes) {
    // A skill backup without a receipt, as a hand-made or older backup may be.
    const QString folder = core.snapshot({{u"skill"_s, skill}});
    core.backupParts().record(folder, BackupKind::skill, BackupStatus::success);
    test::writeFile(skill + u"/notes.md"_s, "mine\n");

    core.restoreParts().restore(idOf(folder), true);
    EXPECT_FALSE(test::exists(skill + u"/notes.md"_s));
    // The backup holds no receipt, so the one on disk counts as a later addition and is removed,
    // just like notes.md.
    EXPECT_FALSE(test::exists(receipt));
}

}  // namespace
}  // namespace vantor
