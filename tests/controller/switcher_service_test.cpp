/*
 * Drives the controller through its node, service, skill and backup areas and checks what a window
 * would read afterwards: log, error, notice, busy state and lists. The rig supplies a home folder
 * and test doubles for the browser, the clipboard and Codex. Actions work off the calling thread
 * and report through a callback, so the tests use the rig's run() or wait on the event loop.
 * Several tests change the same home folder directly through SwitcherCore or by writing files, and
 * the controller then has to read it again. One action runs at a time; a second is refused at
 * once.
 */
#include "controller/switcher_service.h"
#include "base/switcher_failure.h"
#include "controller/controller_fixtures.h"
#include "engine/backups/backup_manager.h"
#include "engine/guard/change_journal.h"
#include "engine/switcher_core.h"
#include "platform/application_resources.h"
#include "support/backup_fixtures.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/sleeping_program.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>
#include <new>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

// Building the service reads and writes nothing in the home folder, so the values here are fixed
// starting texts. codexClosed() is different: it follows the running flag at each call, without a
// refresh.
TEST(Controller, InitialValuesReadNothing) {
    ControllerRig rig;
    const SwitcherService& s = *rig.service;
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"unknown");
    EXPECT_EQ(s.nodeArea().currentName(), u"未知／尚未設定");
    EXPECT_EQ(s.log(), u"準備讀取本機設定…");
    EXPECT_EQ(s.serviceArea().keyStatus(), u"尚未檢查 Tarn Key");
    EXPECT_EQ(s.skillArea().tarnInstallState(), SkillInstallState::idle);
    EXPECT_FALSE(s.busy());
    EXPECT_TRUE(s.nodeArea().nodes().isEmpty());
    EXPECT_FALSE(s.error());
    EXPECT_FALSE(s.switchNotice());
    EXPECT_TRUE(s.codexClosed());
    rig.running->running = true;
    EXPECT_FALSE(s.codexClosed());
    EXPECT_TRUE(test::entries(rig.home.path()).isEmpty());
    EXPECT_EQ(SkillArea::tarnPrompt(),
              u"請使用 $tarn-llm-api 協助我完成接下來的工作。先確認 Tarn "
              u"官方目前支援的功能，並使用本機保存的 Key；請勿顯示或分享 Key。");
}

TEST(Controller, FirstAndSecondRefresh) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    QSignalSpy nodesChanged(&s.nodeArea(), &NodeArea::nodesChanged);
    s.refresh();
    // Log and nodes are checked before settle() because refresh() fills them before it returns.
    // The backup list is checked only after settling.
    EXPECT_EQ(s.log(), u"已讀取本機節點及 Skills。");
    EXPECT_EQ(nodesChanged.count(), 1);
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");
    EXPECT_EQ(s.nodeArea().currentName(), u"Personal ChatGPT / Codex");
    EXPECT_EQ(s.nodeArea().ready(), (QSet<NodeId>{NodeId::personal(), NodeId::tarn()}));
    rig.settle();
    EXPECT_EQ(s.backupArea().backupItems().size(), 2);  // the two fixture changes

    // A second refresh keeps whatever the log says.
    s.skillArea().copyTarnPrompt();
    s.refresh();
    EXPECT_EQ(s.log(), u"已複製使用提示，請貼到 Codex 並描述你的工作。");
    EXPECT_EQ(rig.clipboard->text, SkillArea::tarnPrompt());
    EXPECT_EQ(nodesChanged.count(), 1);  // nothing changed, nothing announced
    rig.settle();
}

TEST(Controller, OneActionAtATime) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    s.setError(u"older failure"_s);
    // Starts at zero, so the first action's work blocks in acquire() until the test calls
    // release(). That holds the controller busy for the checks in between.
    QSemaphore release;
    std::optional<bool> first;
    s.action(
        [&release](const Notice&) {
            release.acquire();
            return u"第一項完成"_s;
        },
        [&first](bool ok) { first = ok; });
    EXPECT_TRUE(s.busy());
    EXPECT_EQ(s.log(), u"正在處理，請稍候…");

    // Refused at once; nothing changes, not even through refresh().
    std::optional<bool> second;
    bool secondRan = false;
    s.action(
        [&secondRan](const Notice&) {
            secondRan = true;
            return u"x"_s;
        },
        [&second](bool ok) { second = ok; });
    // No wait here: a refusal calls done(false) before action() returns, while the first action's
    // callback needs the event loop.
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    s.refresh();
    EXPECT_EQ(s.log(), u"正在處理，請稍候…");
    EXPECT_TRUE(s.busy());
    EXPECT_EQ(s.error(), u"older failure"_s);

    release.release();
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    // Checked after the first action has ended: the refused work was dropped, not queued for
    // later.
    EXPECT_FALSE(secondRan);
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(s.log(), u"第一項完成");
    EXPECT_EQ(s.error(), u"older failure"_s);  // a success does not clear an older failure
}

TEST(Controller, FailedActionFillsLogAndError) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    EXPECT_FALSE(rig.run([&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); }));
    // No Tarn node was saved: the engine's own message, in both places.
    ASSERT_TRUE(s.error());
    EXPECT_EQ(s.log(), *s.error());
    EXPECT_FALSE(s.switchNotice());
}

TEST(Controller, ReadingFailureEmptiesListsAndKeepsInstallState) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    // The lists must be full at this point, or finding them empty below would prove nothing.
    ASSERT_FALSE(s.nodeArea().nodes().isEmpty());
    // A lone brace is not valid JSON. One unreadable node file fails the whole reading, so the
    // good nodes and the skills disappear too, and the current node falls back to "unknown".
    test::writeFile(rig.home / u".vantor/profiles/node-broken/node.json"_s, "{");
    s.reload();
    EXPECT_TRUE(s.nodeArea().nodes().isEmpty());
    EXPECT_TRUE(s.nodeArea().ready().isEmpty());
    EXPECT_TRUE(s.skillArea().skills().isEmpty());
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"unknown");
    ASSERT_TRUE(s.error());
    EXPECT_TRUE(s.error()->startsWith(rig.home / u".vantor/profiles/node-broken/node.json"_s));
}

TEST(Controller, SwitchNoticeSurvivesUntilAnotherNodeIsCurrent) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ASSERT_TRUE(rig.run([&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); }))
        << s.log().toStdString();
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"tarn");
    EXPECT_EQ(s.switchNotice(), u"已套用 Tarn API。請按右上方「開啟 Codex」，讓新設定生效。"_s);
    // The notice belongs to the node that was applied: a reload that still finds tarn current
    // keeps it.
    s.reload();
    EXPECT_TRUE(s.switchNotice());

    // Switched back behind the controller's back: the next reload drops the notice.
    SwitcherCore(rig.home.path()).switchNode(NodeId::personal(), true);
    s.reload();
    EXPECT_FALSE(s.switchNotice());
}

TEST(Controller, SwitchWhileCodexRunsIsRefusedByTheEngine) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    // Set after refresh(): the engine judges by the state at the time of the switch, not by what
    // was read earlier.
    rig.running->running = true;
    EXPECT_FALSE(rig.run([&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); }));
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");
    EXPECT_FALSE(s.switchNotice());
}

TEST(Controller, ARefusalWhileOnlyCodexsDaemonRunsNamesItInLogAndAlert) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    // The real process list, with Codex's daemon and its supervisor loop as real processes.
    rig.service = std::make_unique<SwitcherService>(
        SwitcherService::Platform{std::make_shared<platform::ProcRunningApplications>(),
                                  {rig.browser, rig.codex, rig.files, rig.clipboard, rig.terminal},
                                  {}},
        rig.home.path());
    // Taken after the service was replaced; a reference from before would point to a destroyed
    // object.
    SwitcherService& s = *rig.service;
    // A backup whose restore changes the live files: the one taken when switching back.
    const SwitcherCore core(rig.home.path());
    core.switchNode(NodeId::tarn(), true);
    const QString back = core.switchNode(NodeId::personal(), true);
    // The marker is six characters long, counting its full-width colon, so + 6 lands on the path.
    // The path runs to the end of that line, and its last part is the id that restoreBackup()
    // takes.
    const qsizetype start = back.indexOf(u"已驗證備份："_s) + 6;
    const QString onTarn =
        QFileInfo(back.mid(start, back.indexOf(u'\n', start) - start)).fileName();
    s.refresh();
    rig.settle();
    // Both programs are locals of the test body, so they are there for each case in the loop
    // below.
    test::SleepingProgram supervisor(u"codex"_s,
                                     {u"app-server"_s, u"daemon"_s, u"pid-update-loop"_s});
    test::SleepingProgram daemon(
        u"codex"_s, {u"app-server"_s, u"--listen"_s, u"unix://"_s, u"--analytics-default-enabled"_s,
                     u"--managed-daemon"_s});
    // Follows the usual refusal on a line of its own: quitting the application would not end the
    // daemon, so the text names the command that does.
    const QString daemonLine =
        u"\nCodex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。"_s;

    struct Case {
        const char* name;
        std::function<void(SwitcherService::Done)> operation;
        QString message;
    };
    // The first four operations are refused because of the daemon and carry its line. The key
    // update fails on the blank inside "two words" before running processes matter, so its message
    // stands alone.
    const QList<Case> cases{
        {"switch", [&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); },
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。"_s + daemonLine},
        {"prepare Personal", [&](auto done) { s.nodeArea().preparePersonalLogin(done); },
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再準備個人登入。"_s + daemonLine},
        {"save Personal", [&](auto done) { s.nodeArea().savePersonal(done); },
         u"請先在 Codex 登入 Personal，然後按 ⌘Q 完整結束程式，再保存。"_s + daemonLine},
        {"restore", [&](auto done) { s.backupArea().restoreBackup(onTarn, done); },
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。"_s + daemonLine},
        {"a key the engine rejects first",
         [&](auto done) { s.nodeArea().updateKey(u"two words"_s, done); },
         u"Key 不可為空或包含空白／控制字元。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a message left by the case before cannot pass for this
        // one's.
        s.setError(std::nullopt);
        EXPECT_FALSE(rig.run(c.operation));
        EXPECT_EQ(s.error(), c.message);
        EXPECT_EQ(s.log(), c.message);
        EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");
    }
}

// What a killed change leaves: its journal, never undone (kept reachable for the leak checker).
alignas(ChangeJournal) unsigned char killedJournal[sizeof(ChangeJournal)];

TEST(Controller, AnInterruptedChangeIsSettledAndNamedInTheLogBeforeTheResult) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    const SwitcherCore core(rig.home.path());
    // The backup comes first because the journal is given its folder name. The write then goes
    // through the journal, which leaves one file to undo: the 1 in the log line expected below.
    const QString backup = core.snapshot(core.settingsInputs());
    // An object made by placement new in static storage is not destroyed on its own, so the change
    // stays unfinished while the controller works on the same home folder.
    auto* journal = new (killedJournal)
        ChangeJournal(core.storeParts(), core.settingsInputs(), QFileInfo(backup).fileName());
    journal->write("tarn\n", rig.home / u".vantor/active-profile"_s);

    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    // refresh() only reports the interrupted change. The next changing operation settles it first,
    // which is why the recovery text comes before the result of addNode() in the log.
    EXPECT_EQ(s.interruptedChange(),
              u"有上次中斷的變更尚未處理；下一個變更操作會先處理（vantorctl recover 可查看）。"_s);
    EXPECT_TRUE(rig.run([&](auto done) {
        s.nodeArea().addNode(u"Later"_s, u"https://api.example.com/v1"_s, u"m1"_s, u"sk-later-1"_s,
                             {}, done);
    }));
    const QStringList lines = s.log().split(u'\n');
    EXPECT_TRUE(
        lines.value(0).startsWith(u"已復原上次中斷的變更（1 個檔案）。復原前的狀態已備份："_s))
        << s.log().toStdString();
    EXPECT_EQ(lines.value(1), u"已新增 Later，尚未切換。目前設定不變。");
    EXPECT_FALSE(s.interruptedChange());
    // The unfinished change had written tarn as the active profile; undoing it brings personal
    // back, and adding a node does not switch to it.
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");
}

TEST(Controller, CodexHomeWarningForTheStatusPanel) {
    // The flag is kept beside the value because qgetenv() returns an empty array for an unset
    // variable and for an empty one alike. At the end the first must be unset again and the second
    // put back.
    const QByteArray saved = qgetenv("CODEX_HOME");
    const bool had = qEnvironmentVariableIsSet("CODEX_HOME");
    {
        qunsetenv("CODEX_HOME");
        ControllerRig rig;
        EXPECT_EQ(rig.service->codexHomeWarning(), std::nullopt);
    }
    {
        ControllerRig rig;
        // Points away from the .codex folder that the service manages, which is the case the
        // warning describes. It is set before the service is built, so the value is there whenever
        // the service reads it.
        qputenv("CODEX_HOME", QFile::encodeName(rig.home / u"elsewhere"_s));
        const SwitcherService service(SwitcherService::Platform{}, rig.home.path());
        EXPECT_EQ(service.codexHomeWarning(),
                  u"注意：環境變數 CODEX_HOME 指向 "_s + (rig.home / u"elsewhere"_s) +
                      u"，Codex 會從該資料夾讀取設定；Vantor 管理的是 "_s +
                      (rig.home / u".codex"_s) + u"，切換節點不會改變 Codex 讀取的設定。"_s);
    }
    if (had) {
        qputenv("CODEX_HOME", saved);
    } else {
        qunsetenv("CODEX_HOME");
    }
}

TEST(Controller, OpenCodexAfterASwitch) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ASSERT_TRUE(rig.run([&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); }));
    // Opening Codex after a switch appends to the log, so the expected text is built on what the
    // switch left there.
    const QString logBefore = s.log();
    QSignalSpy finished(&s, &SwitcherService::codexOpenFinished);
    s.openCodex();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(s.switchNotice());
    EXPECT_EQ(s.log(), logBefore + u"\n已開啟 Codex，請在 Codex 確認登入與模型。"_s);

    // With no notice pending only the application opens.
    s.openCodex();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(s.log(), logBefore + u"\n已開啟 Codex，請在 Codex 確認登入與模型。"_s);
    // Both calls reached the application, though only the first, with a notice pending, added a
    // log line.
    EXPECT_EQ(rig.codex->opened, 2);

    rig.codex->failure = u"launch refused"_s;
    s.openCodex();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    EXPECT_EQ(s.error(), u"launch refused"_s);

    rig.codex->installed = false;
    // No wait: a missing application is reported before openCodex() returns, while the refused
    // launch above is awaited through codexOpenFinished.
    s.openCodex();
    EXPECT_EQ(s.error(), u"找不到 Codex，請從 Finder 手動開啟。"_s);
}

TEST(Controller, OpenUrlRules) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    EXPECT_FALSE(s.serviceArea().openURL(u"http://tarn.example/mireloapi/me"_s));
    EXPECT_EQ(s.error(), u"網址必須是 HTTPS。"_s);
    // The scheme is checked before the browser is asked, so a refused address never gets there.
    EXPECT_TRUE(rig.browser->opened.isEmpty());

    EXPECT_TRUE(s.serviceArea().openURL(u"https://tarn.example/mireloapi/me"_s));
    ASSERT_EQ(rig.browser->opened.size(), 1);
    EXPECT_EQ(rig.browser->opened.first(), QUrl(u"https://tarn.example/mireloapi/me"_s));

    // When the browser does not start, the message repeats the address so that the user can open
    // it by hand.
    rig.browser->accept = false;
    EXPECT_FALSE(s.serviceArea().openURL(u"https://tarn.example/x"_s));
    EXPECT_EQ(s.error(), u"無法啟動預設瀏覽器。請自行在瀏覽器開啟：https://tarn.example/x"_s);
}

TEST(Controller, QuotaWebsiteAndQuotaHook) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    s.serviceArea().openQuotaWebsite();
    const QString usage = s.serviceArea().serviceSettings().usageWebsite;
    EXPECT_EQ(s.log(), u"已要求預設瀏覽器開啟官方用量頁："_s + usage + u"\n請在瀏覽器查看用量。"_s);
    ASSERT_EQ(rig.browser->opened.size(), 1);

    // Without an endpoint, fetching the quota opens the usage page instead.
    bool fetched = false;
    s.serviceArea().fetchQuota([&] { fetched = true; });
    // No wait: on this path the callback runs before fetchQuota() returns.
    EXPECT_TRUE(fetched);
    EXPECT_EQ(rig.browser->opened.size(), 2);

    // An unreadable settings file puts its message into the quota error and opens nothing.
    test::writeFile(rig.home / u".vantor/service-settings.json"_s, "{");
    // The file was changed behind the service, which has to be told to read it again.
    s.serviceArea().reloadServiceSettings();
    EXPECT_EQ(s.serviceArea().serviceSettingsError(),
              u"用量頁網址無法讀取，請在「網址設定」重新保存。"_s);
    s.serviceArea().openQuotaWebsite();
    EXPECT_EQ(s.serviceArea().quotaError(), s.serviceArea().serviceSettingsError());
    // Still 2: one page from the first openQuotaWebsite() and one from the fetch without an
    // endpoint.
    EXPECT_EQ(rig.browser->opened.size(), 2);
}

TEST(Controller, OpenBackupFolderBeforeAndAfterTheFirstBackup) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    s.backupArea().openBackupFolder();
    EXPECT_EQ(s.error(), u"尚未建立備份資料夾。首次變更設定時會建立。"_s);
    EXPECT_TRUE(rig.files->shown.isEmpty());
    // The fixture's changes make backups and with them the folder; the next call finds it without
    // a refresh in between.
    test::setUpPersonalAndTarn(rig.home.path());
    s.backupArea().openBackupFolder();
    EXPECT_EQ(rig.files->shown, QStringList{rig.home / u".vantor/backups"_s});
}

TEST(Controller, RefusedKeyUpdateStillMarksTheKeyChanged) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    QSemaphore release;
    std::optional<bool> first;
    s.action(
        [&release](const Notice&) {
            release.acquire();
            return u"ok"_s;
        },
        [&first](bool ok) { first = ok; });
    std::optional<bool> refused;
    // Refused at once because the first action still holds the controller. The key status changes
    // all the same, while the log keeps the running action's text.
    s.nodeArea().updateKey(u"tk-test-0123456789"_s, [&refused](bool ok) { refused = ok; });
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(*refused);
    EXPECT_EQ(s.serviceArea().keyStatus(), u"Key 已變更，請重新檢查");
    EXPECT_EQ(s.log(), u"正在處理，請稍候…");
    release.release();
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    rig.settle();

    // A key the engine rejects: its message in log and error, and the status still changes.
    s.serviceArea().checkTarnKey();
    rig.settle();
    EXPECT_FALSE(rig.run([&](auto done) { s.nodeArea().updateKey(u"bad key "_s, done); }));
    EXPECT_EQ(s.serviceArea().keyStatus(), u"Key 已變更，請重新檢查");
    ASSERT_TRUE(s.error());
    EXPECT_EQ(s.log(), *s.error());
    // A rejected key must stay out of the message too, since the log is shown to the user.
    EXPECT_FALSE(s.log().contains(u"bad key"_s));
}

TEST(Controller, OverlappingBackupScansNewestWins) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    const SwitcherCore core(rig.home.path());
    // Thirty backups, from 100 down to 71 minutes old, give the first scan enough to read that the
    // second can start while it is still going.
    for (int i = 0; i < 30; ++i) {
        test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i));
    }
    QList<int> published;
    QObject::connect(&s.backupArea(), &BackupArea::backupItemsChanged,
                     [&] { published.append(int(s.backupArea().backupItems().size())); });
    // Recorded rather than read right after the second start: on a loaded machine a scan may
    // end before the caller looks.
    QList<bool> busy;
    QObject::connect(&s.backupArea(), &BackupArea::backupScanBusyChanged,
                     [&] { busy.append(s.backupArea().backupScanBusy()); });
    int delivered = 0;
    s.backupArea().refreshBackups([&] { ++delivered; });
    // Added after the first scan started: the second must find 31, while the first may have
    // counted only 30.
    test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(1));
    s.backupArea().refreshBackups([&] { ++delivered; });
    // Both callbacks must arrive, including that of the scan whose result is dropped; a caller
    // waiting on it would otherwise hang.
    ASSERT_TRUE(waitUntil([&] { return delivered == 2; }));
    // Busy from the first start until the newest scan ended, whichever scan ended first.
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(s.backupArea().backupItems().size(), 31);
    // Only the newest scan published: the older one never overwrote it.
    EXPECT_EQ(published, QList<int>{31});
}

TEST(Controller, CleanBackupsMovesOnlyApprovedOnes) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    const SwitcherCore core(rig.home.path());
    QStringList folders;
    for (int i = 0; i < 12; ++i) {
        folders.append(test::makeBackup(core, u"live"_s, u"success"_s, test::minutesAgo(100 - i)));
    }
    // i = 0 gives 100 minutes ago, so the first folder is the oldest. Its name is the only one
    // approved, and the next oldest must stay where it is.
    const QString oldest = QFileInfo(folders[0]).fileName();
    ASSERT_TRUE(rig.run([&](auto done) { s.backupArea().cleanBackups(false, {oldest}, done); }));
    EXPECT_EQ(s.log(), u"已將 1 份舊備份移到垃圾桶；可從垃圾桶放回。");
    EXPECT_FALSE(test::exists(folders[0]));
    EXPECT_TRUE(test::exists(folders[1]));
    // The test calls no refresh: cleaning updates the list itself, and 12 - 1 leaves 11.
    EXPECT_EQ(s.backupArea().backupItems().size(), 11);
}

TEST(Controller, ShippedSkillInstalledButNotListedEndsFailed) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    ASSERT_TRUE(platform::shippedSkillFolder())
        << "the build places the shipped skill beside the tests";
    ASSERT_TRUE(rig.run([&](auto done) { s.skillArea().installTarnSkill(false, done); }))
        << s.log().toStdString();
    EXPECT_EQ(s.skillArea().tarnInstallState(), SkillInstallState::succeeded);
    EXPECT_TRUE(s.skillArea().tarnInstalled());

    // Repair succeeds, but the listing afterwards fails: no skill is listed, so it failed.
    test::writeFile(rig.home / u".vantor/profiles/node-broken/node.json"_s, "{");
    // The return value is not what counts here; the state left by the listing afterwards is.
    rig.run([&](auto done) { s.skillArea().installTarnSkill(true, done); });
    EXPECT_FALSE(s.skillArea().tarnInstalled());
    EXPECT_EQ(s.skillArea().tarnInstallState(), SkillInstallState::failed);
    // "failed" stays through later reloads; "succeeded" would fall back to idle.
    s.reload();
    EXPECT_EQ(s.skillArea().tarnInstallState(), SkillInstallState::failed);
}

TEST(Controller, KeyCheckWithTheRealHelper) {
    // Present key.
    {
        ControllerRig rig;
        // Saved through the engine before the controller is used, so the helper finds a key in the
        // home folder.
        SwitcherCore(rig.home.path()).updateTarnKey(u"tk-test-0123456789"_s, true);
        SwitcherService& s = *rig.service;
        EXPECT_TRUE(rig.run([&](auto done) { s.serviceArea().checkTarnKey(done); }))
            << s.log().toStdString();
        EXPECT_TRUE(s.log().contains(u"Tarn Key 已就緒"_s));
        // The check may say that a key is there but must never repeat it.
        EXPECT_FALSE(s.log().contains(u"tk-test-0123456789"_s));
        EXPECT_EQ(s.serviceArea().keyStatus(), u"Tarn Key 已就緒（本機檢查，未連網）");
        EXPECT_FALSE(s.error());
    }
    // Missing key: the helper's own words, in log and error.
    {
        ControllerRig rig;
        // Removed so that a key from the surrounding environment cannot take the place of the
        // missing saved one.
        qunsetenv("TARN_API_KEY");
        SwitcherService& s = *rig.service;
        EXPECT_FALSE(rig.run([&](auto done) { s.serviceArea().checkTarnKey(done); }));
        EXPECT_EQ(s.serviceArea().keyStatus(), u"Tarn Key 檢查未通過，請查看紀錄");
        ASSERT_TRUE(s.error());
        EXPECT_EQ(s.log(), *s.error());
        EXPECT_FALSE(s.log().isEmpty());
    }
    // Missing helper.
    {
        // With false the rig comes without the helper program. The check then fails with one fixed
        // text in both log and error.
        ControllerRig rig(std::nullopt, false);
        SwitcherService& s = *rig.service;
        EXPECT_FALSE(rig.run([&](auto done) { s.serviceArea().checkTarnKey(done); }));
        EXPECT_EQ(s.log(), u"找不到內建 Tarn 輔助程式。");
        EXPECT_EQ(s.error(), u"找不到內建 Tarn 輔助程式。"_s);
        EXPECT_EQ(s.serviceArea().keyStatus(), u"Tarn Key 檢查未通過，請查看紀錄");
    }
}

TEST(Controller, SavingSettingsThatFailKeepsState) {
    ControllerRig rig;
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    // A copy, not a reference: if the failed save altered the settings in memory, the comparison
    // below would show it.
    const TarnServiceSettings before = s.serviceArea().serviceSettings();
    TarnServiceSettings wrong;
    wrong.usageWebsite = u"http://elsewhere.example/"_s;
    EXPECT_FALSE(rig.run([&](auto done) { s.serviceArea().saveServiceSettings(wrong, done); }));
    EXPECT_EQ(s.serviceArea().serviceSettings(), before);
    EXPECT_TRUE(s.error());
}

}  // namespace
}  // namespace vantor
