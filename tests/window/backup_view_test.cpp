/*
 * Checks the backup tab against real backup folders written into a temporary home. Where a test
 * needs backups, it writes them first and then builds a BackupTab, whose constructor starts a scan
 * through the service's backup area and waits for it. The widgets are then compared with that area
 * and, after a cleanup, with the trash folder on disk. The cleanup rule behind the numbers is that
 * the ten newest successful backups of each kind stay and the older ones become candidates. The
 * last test needs no scan and looks at a single entry widget.
 */
#include "window/backups/backup_view.h"
#include "engine/backups/backup_manager.h"
#include "engine/switcher_core.h"
#include "support/backup_fixtures.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "window/backups/backup_entry_widget.h"
#include "window/backups/backup_list_view.h"
#include "window/backups/cleanup_preview_sheet.h"
#include "window/tab_fixtures.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::makeBackup;
using test::minutesAgo;

// Takes the part after the last slash, so "/x/backups/abc" gives "abc". A path that ends in a
// slash would give an empty id.
QString idOf(const QString& folder) {
    return folder.section(u'/', -1);
}

// Keeps the order of the items, so comparing two of these lists checks the order as well as the
// members.
QStringList idsOf(const QList<BackupItem>& items) {
    QStringList ids;
    for (const BackupItem& item : items) {
        ids.append(item.id());
    }
    return ids;
}

// The backup view alone, already filled when the constructor returns: it is shown, a scan is
// started and settle() waits for it. Backups made afterwards need another refreshBackups(). The
// rig must outlive the tab, because the view works on the rig's backup area.
struct BackupTab {
    explicit BackupTab(ControllerRig& rig) : view(rig.service->backupArea()) {
        view.resize(700, 500);
        view.show();
        rig.service->backupArea().refreshBackups();
        rig.settle();
    }
    ui::BackupView view;

    QPushButton* preview() { return view.findChild<QPushButton*>(u"previewCleanup"_s); }
    QCheckBox* legacy() { return view.findChild<QCheckBox*>(u"includeLegacy"_s); }
    QWidget* child(const QString& name) { return view.findChild<QWidget*>(name); }
    // isVisibleTo() asks about the widget's own state below the view, not whether the view is on
    // screen. The name must exist, since the pointer is used unchecked.
    bool shown(const QString& name) { return child(name)->isVisibleTo(&view); }
};

/// `count` successful backups of a kind, one minute apart, starting `from` minutes ago.
QStringList successes(const SwitcherCore& core, const QString& label, int count, int from) {
    QStringList folders;
    // The newest comes first: with count 12 and from 0 the ages run from 0 to 11 minutes, so
    // indexes 10 and 11 are the two oldest.
    for (int i = 0; i < count; ++i) {
        folders.append(makeBackup(core, label, u"success"_s, minutesAgo(from + i)));
    }
    return folders;
}

TEST(BackupView, TenOrFewerOfEachKindLeaveNothingToClean) {
    ControllerRig rig;
    const SwitcherCore core(rig.home.path());
    // Ten of each kind is exactly the number that stays. Counted together, the twenty would leave
    // ten to clean, so a count of 0 also proves that the kinds are counted apart.
    successes(core, u"live"_s, 10, 0);
    successes(core, u"skill"_s, 10, 100);
    BackupTab tab(rig);
    EXPECT_EQ(tab.preview()->text(), u"預覽清理（0 份）");
    EXPECT_FALSE(tab.preview()->isEnabled());
    EXPECT_FALSE(tab.shown(u"noBackups"_s));
    EXPECT_FALSE(tab.shown(u"backupError"_s));
}

TEST(BackupView, CandidatesFollowTheEngineRuleAndTheToggle) {
    ControllerRig rig;
    const SwitcherCore core(rig.home.path());
    const QStringList nodes = successes(core, u"live"_s, 12, 0);  // newest first
    // Three are fewer than ten, so none becomes a candidate, although they are older than the
    // twelve node backups above.
    successes(core, u"skill"_s, 3, 100);
    // Old, but never candidates: failed, pending, unverifiable; and two legacy node backups.
    makeBackup(core, u"live"_s, u"failed"_s, minutesAgo(500));
    makeBackup(core, u"live"_s, u"pending"_s, minutesAgo(501));
    const QString broken = makeBackup(core, u"live"_s, u"success"_s, minutesAgo(502));
    // The status still says success, but the emptied checksum file no longer vouches for the
    // contents. Status alone must not make a candidate.
    test::writeText(broken + u"/SHA256.json"_s, u"{}"_s);
    const QStringList legacy = {makeBackup(core, u"live"_s, {}, minutesAgo(600)),
                                makeBackup(core, u"live"_s, {}, minutesAgo(601))};

    BackupTab tab(rig);
    // 12 node and 3 skill successes, 1 failed, 1 pending, 1 unverifiable and 2 legacy make 20.
    ASSERT_EQ(rig.service->backupArea().backupItems().size(), 20);  // every one is listed
    EXPECT_EQ(idsOf(tab.view.candidates()), (QStringList{idOf(nodes.at(10)), idOf(nodes.at(11))}));
    EXPECT_EQ(tab.preview()->text(), u"預覽清理（2 份）");
    EXPECT_TRUE(tab.preview()->isEnabled());

    // The legacy ones count (legacy dates sort by folder creation, so only their number is fixed).
    tab.legacy()->setChecked(true);
    // Nothing is waited for after the toggle: the candidates and the button text must follow at
    // once, without another scan.
    EXPECT_EQ(tab.view.candidates().size(), 4);
    EXPECT_EQ(tab.preview()->text(), u"預覽清理（4 份）");
    tab.legacy()->setChecked(false);
    EXPECT_EQ(tab.preview()->text(), u"預覽清理（2 份）");
    Q_UNUSED(legacy);
}

TEST(BackupView, PreviewIsASnapshotAndMovesExactlyItsBackups) {
    ControllerRig rig;
    const SwitcherCore core(rig.home.path());
    const QStringList nodes = successes(core, u"live"_s, 13, 0);
    const QString legacy = makeBackup(core, u"live"_s, {}, minutesAgo(900));
    BackupTab tab(rig);

    tab.preview()->click();
    auto* sheet = qobject_cast<ui::CleanupPreviewSheet*>(test::openSheet(u"cleanupPreviewSheet"_s));
    ASSERT_NE(sheet, nullptr);
    // Thirteen successes less the ten newest leave indexes 10 to 12, in the view's order, newest
    // first.
    const QStringList expected = {idOf(nodes.at(10)), idOf(nodes.at(11)), idOf(nodes.at(12))};
    EXPECT_EQ(idsOf(sheet->preview()), expected);
    EXPECT_FALSE(sheet->previewLegacy());
    EXPECT_EQ(sheet->findChild<QLabel*>(u"previewTitle"_s)->text(), u"將 3 份舊備份移到垃圾桶");
    auto* lines = sheet->findChild<QListWidget*>(u"previewList"_s);
    ASSERT_EQ(lines->count(), 3);
    EXPECT_EQ(lines->item(0)->text(), u"節點設定 · "_s + expected.first());

    // The toggle changes under the open sheet; what it hands over does not.
    tab.legacy()->setChecked(true);
    EXPECT_EQ(tab.view.candidates().size(), 4);
    // The view now has four candidates while the sheet still holds the three it was opened with.
    // The user must get what the sheet lists, not what the view has since worked out.
    EXPECT_EQ(idsOf(sheet->preview()), expected);
    sheet->findChild<QPushButton*>(u"moveToTrash"_s)->click();
    test::settleEvents();
    rig.settle();

    const QString trash = rig.home / u".local/share/Trash/files"_s;
    // The trash is compared as a sorted listing, while expected is newest first, so a sorted copy
    // is used.
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(test::entries(trash), sorted) << rig.service->log().toStdString();
    EXPECT_TRUE(test::exists(legacy));  // the legacy one was not previewed
    EXPECT_EQ(rig.service->log(), u"已將 3 份舊備份移到垃圾桶；可從垃圾桶放回。");
    // Fourteen backups less the three moved: the ten newest and the legacy one remain, and the
    // list already shows it.
    EXPECT_EQ(rig.service->backupArea().backupItems().size(), 11);
}

TEST(BackupView, ScanIndicatorErrorAndEmptyText) {
    ControllerRig rig;
    BackupTab tab(rig);
    EXPECT_TRUE(tab.shown(u"noBackups"_s));
    EXPECT_EQ(tab.view.findChild<QLabel*>(u"noBackups"_s)->text(), u"目前沒有備份。"_s);
    EXPECT_FALSE(tab.shown(u"backupScanIndicator"_s));

    // While a scan runs: indicator on, reload and preview off, no empty text. Seen at the
    // moment the scan starts (an empty home may be scanned before the event loop runs again).
    struct Seen {
        bool indicator, reload, preview, empty;
    };
    std::optional<Seen> duringScan;
    // Qt calls slots in the order they were connected, so this one, connected after the tab was
    // built, sees the widgets as the earlier slots left them.
    QObject::connect(
        &rig.service->backupArea(), &BackupArea::backupScanBusyChanged, &tab.view, [&] {
            // The signal tells of a change either way. Without this check the end of the scan
            // would overwrite what was seen at its start.
            if (rig.service->backupArea().backupScanBusy()) {
                duringScan = Seen{tab.shown(u"backupScanIndicator"_s),
                                  tab.child(u"reloadBackups"_s)->isEnabled(),
                                  tab.preview()->isEnabled(), tab.shown(u"noBackups"_s)};
            }
        });
    rig.service->backupArea().refreshBackups();
    rig.settle();
    ASSERT_TRUE(duringScan);
    EXPECT_TRUE(duringScan->indicator);
    EXPECT_FALSE(duringScan->reload);
    EXPECT_FALSE(duringScan->preview);
    EXPECT_FALSE(duringScan->empty);
    EXPECT_TRUE(tab.child(u"reloadBackups"_s)->isEnabled());
    EXPECT_FALSE(tab.shown(u"backupScanIndicator"_s));

    // A backups folder behind a link: the scan fails, in orange, with the empty text after it.
    test::makeFolder(rig.home / u"elsewhere"_s);
    test::makeFolder(rig.home / u".vantor"_s);
    // The link leads to a folder that exists, so the scan fails because of the link itself and not
    // because of a missing target.
    test::makeSymlink(rig.home / u"elsewhere"_s, rig.home / u".vantor/backups"_s);
    // click() does nothing on a disabled button, so this relies on the reload button being enabled
    // again after the scan above.
    static_cast<QPushButton*>(tab.child(u"reloadBackups"_s))->click();
    rig.settle();
    ASSERT_TRUE(rig.service->backupArea().backupError());
    auto* error = tab.view.findChild<QLabel*>(u"backupError"_s);
    EXPECT_TRUE(error->isVisibleTo(&tab.view));
    EXPECT_EQ(error->text(), *rig.service->backupArea().backupError());
    EXPECT_TRUE(tab.shown(u"noBackups"_s));
}

TEST(BackupView, EntriesShowTheirTextsAndOnlyVisibleOnesGetWidgets) {
    ControllerRig rig;
    const SwitcherCore core(rig.home.path());
    // The only skill backup among 59 node backups and the newest of all, so it belongs at the top
    // and its label sets it apart.
    const QString newest = makeBackup(core, u"skill"_s, u"success"_s, minutesAgo(0));
    for (int i = 1; i < 60; ++i) {
        makeBackup(core, u"live"_s, u"success"_s, minutesAgo(i));
    }
    BackupTab tab(rig);
    test::settleEvents();
    auto* list = tab.view.findChild<ui::BackupListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(tab.shown(u"backupList"_s));
    EXPECT_GT(list->openEntries(), 0);
    EXPECT_LT(list->openEntries(), 20);

    // The first entry: kind, date, a selectable id and the verdict.
    ui::BackupEntryWidget* first = nullptr;
    // An entry widget may exist without being on screen, so both its visibility and its current id
    // are checked.
    for (auto* entry : list->findChildren<ui::BackupEntryWidget*>()) {
        if (entry->isVisible() && entry->id() == idOf(newest)) {
            first = entry;
        }
    }
    ASSERT_NE(first, nullptr);
    auto* id = first->findChild<QLabel*>(u"backupId"_s);
    EXPECT_TRUE(id->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(first->findChild<QLabel*>(u"backupLabel"_s)->text(), u"Skill");
    EXPECT_EQ(first->findChild<QLabel*>(u"backupReason"_s)->text(), u"操作成功 · SHA-256 已驗證");
    EXPECT_FALSE(first->findChild<QLabel*>(u"backupDate"_s)->text().isEmpty());
    EXPECT_FALSE(first->accessibleName().isEmpty());

    // Scrolled to the end, the last entries get widgets and the first ones lose theirs.
    list->scrollToBottom();
    test::settleEvents();
    EXPECT_LT(list->openEntries(), 20);
    bool firstStillOpen = false;
    for (auto* entry : list->findChildren<ui::BackupEntryWidget*>()) {
        firstStillOpen |= entry->isVisible() && entry->id() == idOf(newest);
    }
    EXPECT_FALSE(firstStillOpen);
}

TEST(BackupView, EntryTextsThatLookLikeMarkupAreShownAsWritten) {
    const test::TempHome home;
    const QString label = u"<b>Skill</b>"_s, date = u"<i>2026</i>"_s,
                  id = u"<u>20260101-000000-node</u>"_s, reason = u"<b>x</b>"_s;
    ui::BackupEntryWidget entry;
    entry.setEntry(label, date, id, reason);
    const std::pair<QString, QString> shown[] = {{u"backupLabel"_s, label},
                                                 {u"backupDate"_s, date},
                                                 {u"backupId"_s, id},
                                                 {u"backupReason"_s, reason}};
    for (const auto& [name, text] : shown) {
        auto* widget = entry.findChild<QLabel*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        // text() returns the string as it was set, whatever the label's format, so this check
        // alone would not notice markup being rendered. The width below does.
        EXPECT_EQ(widget->text(), text);
        // Drawn as rich text, "<b>x</b>" would take the room of a bold "x" only.
        EXPECT_GE(widget->sizeHint().width(), QFontMetrics(widget->font()).horizontalAdvance(text))
            << name.toStdString();
    }
}

}  // namespace
}  // namespace vantor
