#include "controller/controller_fixtures.h"
#include "controller/switcher_service.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "window/backups/backup_entry_widget.h"
#include "window/backups/backup_view.h"
#include "window/backups/restore_preview_sheet.h"
#include "window/kit/app_theme.h"
#include "window/kit/typography.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

// Saves the sheet as it looks, in both appearances, when VANTOR_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& sheet, const QString& name) {
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOT_DIR");
    // An unset variable reads as empty, so an ordinary run neither switches the appearance nor
    // writes a file.
    if (folder.isEmpty()) {
        return;
    }
    for (const bool dark : {false, true}) {
        ui::AppTheme::apply(dark);
        // A change of theme reaches widgets through events; grabbed without this, the image could
        // still show the previous appearance.
        QCoreApplication::processEvents();
        sheet.grab().save(folder + u'/' + name + (dark ? u"-dark.png"_s : u"-light.png"_s));
    }
    // Back to light, so the tests that follow in the same process do not start in the dark
    // appearance.
    ui::AppTheme::apply(false);
}

struct SheetRig {
    SheetRig() {
        ui::applyApplicationFont();
        test::setUpPersonalAndTarn(rig.home.path());
        rig.service->refresh();
        rig.settle();
        EXPECT_TRUE(
            rig.run([&](auto done) { rig.service->nodeArea().switchNode(NodeId::tarn(), done); }));
        backup = rig.service->backupArea().backupItems().first();
        window.resize(800, 600);
        window.show();
    }

    // Opens the sheet for `item` as the backups tab does, and waits for its preview.
    ui::RestorePreviewSheet* open(const BackupItem& item) {
        // The sheet is a child of `window`, but it goes away by itself once closed, so callers
        // must not keep the returned raw pointer beyond that.
        auto* sheet = new ui::RestorePreviewSheet(rig.service->backupArea(), item, &window);
        sheet->open();
        EXPECT_TRUE(waitUntil([&] { return sheet->loaded(); }));
        return sheet;
    }

    // Declared before `window`: members are destroyed in reverse order, so the window and the
    // sheets or tabs in it go while the service they use still exists.
    ControllerRig rig;
    QWidget window;
    BackupItem backup;
};

// Joins the two columns of each row with a space, as in "移除 .codex/config.toml", so that a test
// can compare kind, path and order of the changes in one list.
QStringList rows(const ui::RestorePreviewSheet& sheet) {
    QStringList lines;
    const auto* tree = sheet.findChild<QTreeWidget*>(u"restoreChanges"_s);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        lines.append(tree->topLevelItem(i)->text(0) + u' ' + tree->topLevelItem(i)->text(1));
    }
    return lines;
}

TEST(RestoreSheet, PreviewConfirmAndRestoreEndToEnd) {
    SheetRig r;
    SwitcherService& s = *r.rig.service;
    QPointer<ui::RestorePreviewSheet> sheet = r.open(r.backup);
    EXPECT_EQ(sheet->windowTitle(), u"還原此備份？");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(rows(*sheet),
              (QStringList{u"內容變更 .codex/auth.json"_s, u"移除 .codex/config.toml"_s,
                           u"移除 .vantor/active-profile"_s}));
    EXPECT_EQ(sheet->findChild<QLabel*>(u"restoreStatus"_s)->text(), u"將變更 3 個檔案：");
    auto* confirm = sheet->findChild<QPushButton*>(u"confirmRestore"_s);
    EXPECT_EQ(confirm->text(), u"備份並還原");
    EXPECT_TRUE(confirm->isEnabled());
    screenshot(*sheet, u"restore-sheet"_s);

    confirm->click();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    r.rig.settle();
    EXPECT_TRUE(s.log().startsWith(u"已還原備份 "_s + r.backup.id() + u"。請重新開啟 Codex。\n"_s))
        << s.log();
    EXPECT_FALSE(s.error());
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");

    // Opened again, the sheet has nothing to restore and cannot confirm; cancel closes it.
    sheet = r.open(r.backup);
    EXPECT_EQ(rows(*sheet), QStringList());
    EXPECT_EQ(sheet->findChild<QLabel*>(u"restoreStatus"_s)->text(),
              u"目前設定已與此備份相同，無需還原。");
    EXPECT_FALSE(sheet->findChild<QPushButton*>(u"confirmRestore"_s)->isEnabled());
    sheet->findChild<QPushButton*>(u"cancel"_s)->click();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST(RestoreSheet, AnUnverifiableBackupShowsWhyAndCannotConfirm) {
    SheetRig r;
    test::writeFile(r.backup.folder + u"/live/auth.json"_s, "{}");
    QPointer<ui::RestorePreviewSheet> sheet = r.open(r.backup);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"restoreStatus"_s)->text(), u"此備份無法驗證，不能還原。");
    EXPECT_FALSE(sheet->findChild<QPushButton*>(u"confirmRestore"_s)->isEnabled());
    screenshot(*sheet, u"restore-sheet-refused"_s);
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_EQ(r.rig.service->nodeArea().currentNodeId().text(), u"tarn");
}

// The backups tab offers the sheet on each entry, and only for backups that verify.
TEST(RestoreSheet, EachVerifiedEntryOfTheBackupsTabOpensIt) {
    SheetRig r;
    auto* tab = new ui::BackupView(r.rig.service->backupArea(), &r.window);
    (new QVBoxLayout(&r.window))->addWidget(tab);
    tab->show();
    // Looks the button up on each call, because a new scan replaces the entry widgets and a
    // pointer kept across it could be stale.
    const auto entryButton = [&](const QString& id) -> QPushButton* {
        // Only the shown entries: those of the list before a new scan are hidden and wait for
        // their deletion.
        for (auto* entry : tab->findChildren<ui::BackupEntryWidget*>()) {
            if (entry->id() == id && !entry->isHidden()) {
                return entry->findChild<QPushButton*>(u"restoreBackup"_s);
            }
        }
        return nullptr;
    };
    // The tab fills its list after it is built, so the entry is waited for and not expected at
    // once.
    ASSERT_TRUE(waitUntil([&] { return entryButton(r.backup.id()) != nullptr; }));
    QPushButton* restore = entryButton(r.backup.id());
    EXPECT_EQ(restore->text(), u"還原…");
    EXPECT_EQ(restore->accessibleName(), u"還原… "_s + r.backup.id());
    ASSERT_TRUE(restore->isEnabled());
    restore->click();
    // The click creates the sheet below `window`; it is found by its type there, since nothing
    // hands the pointer out.
    QPointer<ui::RestorePreviewSheet> sheet = r.window.findChild<ui::RestorePreviewSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(waitUntil([&] { return sheet->loaded(); }));
    EXPECT_EQ(rows(*sheet).size(), 3);
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    test::writeFile(r.backup.folder + u"/live/auth.json"_s, "{}");
    bool scanned = false;
    r.rig.service->backupArea().refreshBackups([&] { scanned = true; });
    ASSERT_TRUE(waitUntil([&] { return scanned; }));
    // Two waits: the callback reports that the scan is done, this one that the tab shows an entry
    // for it. In between there may be no visible entry, hence the null check before isEnabled().
    ASSERT_TRUE(waitUntil([&] {
        QPushButton* b = entryButton(r.backup.id());
        return b && !b->isEnabled();
    }));
}

}  // namespace
}  // namespace vantor
