/*
 * Checks the general behaviour of the vantorctl command line: help, usage errors, the reading
 * commands, and the listing and cleaning of backups. Tests prepare a temporary home either with
 * plain files or with SwitcherCore in their own process, then start the real program on it and
 * compare status, streams and files. Status 2 stands for a refused call and status 1 for an
 * operation that failed; in both cases standard output must stay empty.
 */
#include "cli/vantorctl_runner.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "support/backup_fixtures.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// The real vantorctl with the test's HOME; standard input is never a terminal.
test::CliOutcome vantorctl(const TempHome& home, const QStringList& arguments,
                           const QByteArray& input = {}) {
    return test::runVantorctl(home, arguments, input);
}

// Text that does not parse, or whose top level is an object, gives an empty array, so an assertion
// of a size above zero also proves that the output was valid JSON.
QJsonArray jsonArray(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

TEST(Vantorctl, HelpVersionAndUsageErrors) {
    TempHome home;
    // A call with no arguments counts as a request for help, not as a usage error.
    for (const QStringList& args :
         {QStringList{}, QStringList{u"help"_s}, QStringList{u"-h"_s}, QStringList{u"--help"_s}}) {
        const auto r = vantorctl(home, args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(u"用法：vantorctl"_s));
        EXPECT_TRUE(r.err.isEmpty());
    }
    EXPECT_TRUE(vantorctl(home, {u"--version"_s}).out.startsWith(u"vantorctl "_s));

    // An unknown command, a surplus argument and an unknown option, then --json and --name, which
    // other commands accept but these do not.
    const QList<QStringList> wrong{{u"frobnicate"_s},
                                   {u"current"_s, u"extra"_s},
                                   {u"nodes"_s, u"--bogus"_s},
                                   {u"current"_s, u"--json"_s},
                                   {u"backups"_s, u"clean"_s, u"--name"_s}};
    for (const QStringList& args : wrong) {
        const auto r = vantorctl(home, args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_FALSE(r.err.isEmpty());
    }
    // Qt's own options are not taken away from the user's arguments.
    const auto kept = vantorctl(home, {u"current"_s, u"-qmljsdebugger=port:1"_s});
    // Had QCoreApplication removed the option from the list, this would be a plain "current" with
    // status 0; the message must quote the option to show that it arrived.
    EXPECT_EQ(kept.exitCode, 2);
    EXPECT_TRUE(kept.err.contains(u"-qmljsdebugger=port:1"_s)) << kept.err.toStdString();

    // Nothing was created by any of these.
    EXPECT_FALSE(test::exists(home / u".vantor"_s));
}

TEST(Vantorctl, ReadingCommandsOnAFreshHome) {
    TempHome home;
    test::writeFile(home / u".codex/config.toml"_s, "model = \"gpt\"\n");
    // These two files are enough to make the personal node ready, even with an empty object as the
    // login. The second node has no such files and is listed as not ready.
    test::writeFile(home / u".vantor/profiles/personal/auth.json"_s, "{}");
    test::writeFile(home / u".vantor/profiles/personal/config.toml"_s, "model = \"gpt\"\n");

    auto r = vantorctl(home, {u"current"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, u"personal\n");

    r = vantorctl(home, {u"--json"_s, u"nodes"_s});  // options may stand anywhere
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray nodes = jsonArray(r.out);
    ASSERT_EQ(nodes.size(), 2);
    const QJsonObject personal = nodes[0].toObject();
    // QJsonObject returns its keys sorted, so this pins the exact set of members in alphabetical
    // order; a new member has to be added here at its sorted place.
    EXPECT_EQ(personal.keys(), (QStringList{u"baseURL"_s, u"builtin"_s, u"current"_s, u"id"_s,
                                            u"model"_s, u"name"_s, u"ready"_s, u"website"_s}));
    EXPECT_TRUE(personal.value(u"ready").toBool());
    EXPECT_TRUE(personal.value(u"current").toBool());
    EXPECT_TRUE(personal.value(u"builtin").toBool());
    EXPECT_FALSE(nodes[1].toObject().value(u"ready").toBool());

    r = vantorctl(home, {u"status"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(u"目前節點：Personal ChatGPT / Codex（personal）\n"_s))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"目前使用"_s));
    EXPECT_TRUE(r.out.contains(u"尚未設定 Key"_s));
    EXPECT_TRUE(r.out.contains(u"Skill：已安裝 0 個"_s));
    EXPECT_TRUE(r.out.endsWith(u"備份：尚無備份\n"_s));

    EXPECT_EQ(jsonArray(vantorctl(home, {u"skills"_s, u"--json"_s}).out).size(), 0);
    // Compared as text: an empty list still prints its brackets on two lines.
    EXPECT_EQ(vantorctl(home, {u"backups"_s, u"--json"_s}).out, u"[\n]\n");
}

TEST(Vantorctl, BackupsListing) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString ok = test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(0));
    // An empty folder with no record behind it is listed too, but as not valid.
    test::makeFolder(home / u".vantor/backups/broken"_s);
    const auto r = vantorctl(home, {u"backups"_s, u"--json"_s});
    ASSERT_EQ(r.exitCode, 0);
    const QJsonArray items = jsonArray(r.out);
    ASSERT_EQ(items.size(), 2);
    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(first.keys(), (QStringList{u"date"_s, u"id"_s, u"kind"_s, u"label"_s, u"reason"_s,
                                         u"status"_s, u"valid"_s}));
    // Sorted newest first: the broken folder was created just now, the fixture's record is dated
    // earlier.
    const QJsonObject good = items[1].toObject();
    EXPECT_EQ(good.value(u"id").toString(), QFileInfo(ok).fileName());
    // An exact date can be expected because the fixture's times count from a fixed moment and not
    // from the clock.
    EXPECT_EQ(good.value(u"date").toString(), u"2026-12-01T12:00:00Z");
    EXPECT_EQ(good.value(u"label").toString(), u"節點設定");
    EXPECT_EQ(good.value(u"reason").toString(), u"操作成功 · SHA-256 已驗證");
    EXPECT_FALSE(first.value(u"valid").toBool());

    const auto table = vantorctl(home, {u"backups"_s});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_TRUE(table.out.contains(QFileInfo(ok).fileName()));
    EXPECT_TRUE(table.out.contains(u"無法驗證，保留"_s));
}

TEST(Vantorctl, AnUnknownRecordStatusIsPrintedAsWritten) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString folder = test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(0));
    const QString id = QFileInfo(folder).fileName();
    const QString record = core.backupParts().records() + u'/' + id + u".json"_s;
    // The record lies outside the backup's own folder, so the saved files stay untouched. If the
    // record did not contain "success" in quotes, nothing would be replaced and the status check
    // below would fail.
    test::writeFile(record, test::readBytes(record).replace("\"success\"", "\"archived\""));

    const QJsonObject listed =
        jsonArray(vantorctl(home, {u"backups"_s, u"--json"_s}).out)[0].toObject();
    EXPECT_EQ(listed.value(u"status").toString(), u"archived");
    EXPECT_EQ(listed.value(u"kind").toString(), u"node");
    // A status the program does not know is treated like an unsuccessful one, and the backup is
    // kept.
    EXPECT_EQ(listed.value(u"reason").toString(), u"未成功的操作備份，保留");
    const QJsonObject shown =
        QJsonDocument::fromJson(
            vantorctl(home, {u"backups"_s, u"show"_s, id, u"--json"_s}).out.toUtf8())
            .object();
    EXPECT_EQ(shown.value(u"status").toString(), u"archived");
    // Validity is judged apart from the status: the odd word in the record does not make the
    // backup invalid.
    EXPECT_TRUE(shown.value(u"valid").toBool());
}

TEST(Vantorctl, BackupsCleanAsksAndMovesOnlyWhatItShowed) {
    TempHome home;
    const SwitcherCore core(home.path());
    QStringList backups;
    // Ages run from 100 minutes at i = 0 down to 89 at i = 11, so backups[0] is the oldest. Of the
    // twelve, two are moved and ten stay.
    for (int i = 0; i < 12; ++i) {
        backups.append(test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i)));
    }
    // Without a terminal and without --yes: refused, nothing moved.
    auto r = vantorctl(home, {u"backups"_s, u"clean"_s});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains(QFileInfo(backups[0]).fileName()));  // the preview
    EXPECT_TRUE(test::exists(backups[0]));

    r = vantorctl(home, {u"backups"_s, u"clean"_s, u"-y"_s});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"已將 2 份舊備份移到垃圾桶；可從垃圾桶放回。\n");
    EXPECT_FALSE(test::exists(backups[0]));
    // The runner removes XDG_DATA_HOME, so the trash is the default one under the test's home and
    // not that of the person running the tests.
    EXPECT_TRUE(
        test::exists(home / (u".local/share/Trash/files/"_s + QFileInfo(backups[0]).fileName())));

    // Nothing left to move: the answer needs no confirmation and changes nothing.
    r = vantorctl(home, {u"backups"_s, u"clean"_s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, u"沒有需要清理的備份。\n");
}

TEST(Vantorctl, FailuresGoToStandardErrorWithStatusOne) {
    TempHome home;
    const SwitcherCore core(home.path());
    // One more than the ten that a clean keeps, so there is something to move; otherwise the run
    // could end with "nothing to clean" and status 0.
    for (int i = 0; i < 11; ++i) {
        test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i));
    }
    // A folder in the place of the lock file keeps the program from taking the lock, which it
    // reports as another operation in progress.
    test::makeFolder(home / u".vantor/gui.lock"_s);
    auto r = vantorctl(home, {u"backups"_s, u"clean"_s, u"--yes"_s});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.endsWith(u"另一項操作正在執行，暫時無法清理。\n"_s)) << r.err.toStdString();

    // One unreadable node.json fails the whole listing instead of being skipped, and the message
    // starts with the full path of the file at fault.
    test::writeFile(home / u".vantor/profiles/node-a/node.json"_s, "{");
    r = vantorctl(home, {u"nodes"_s});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(home / u".vantor/profiles/node-a/node.json: "_s))
        << r.err.toStdString();
}

}  // namespace
}  // namespace vantor
