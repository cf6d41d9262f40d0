/*
 * Takes one backup through its whole life: a node switch creates it, a preview lists what
 * restoring it would change, a refused restore leaves the node alone, and a second try brings the
 * old node back. The backup's id comes out of the log text, so the test depends on the wording and
 * line order there.
 */
#include "controller/controller_fixtures.h"
#include "controller/switcher_service.h"
#include "engine/switcher_core.h"
#include "support/event_loop.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <QDir>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::ControllerRig;
using test::waitUntil;

// Without delivered, an answer with no changes and no refusal would look like no answer yet.
struct Preview {
    bool delivered = false;
    QList<RestoreChange> changes;
    std::optional<QString> refusal;
};

// Turns the callback into a return value by running the event loop until the answer has come.
Preview previewOf(SwitcherService& s, const QString& id) {
    Preview preview;
    s.backupArea().previewRestore(
        id, [&](const QList<RestoreChange>& changes, const std::optional<QString>& refusal) {
            preview = {true, changes, refusal};
        });
    EXPECT_TRUE(waitUntil([&] { return preview.delivered; }));
    return preview;
}

TEST(ControllerRestore, PreviewThenRestoreThroughTheAction) {
    ControllerRig rig;
    test::setUpPersonalAndTarn(rig.home.path());
    SwitcherService& s = *rig.service;
    s.refresh();
    rig.settle();
    ASSERT_TRUE(rig.run([&](auto done) { s.nodeArea().switchNode(NodeId::tarn(), done); }));
    // The second log line ends in the backup's path after a full-width colon; its last part is the
    // id.
    const QString id = QDir(s.log().section(u'\n', 1, 1).section(u'：', 1)).dirName();

    const Preview preview = previewOf(s, id);
    EXPECT_FALSE(preview.refusal);
    ASSERT_FALSE(preview.changes.isEmpty());
    EXPECT_EQ(preview.changes.first(),
              (RestoreChange{u".codex/auth.json"_s, RestoreChangeKind::changed}));

    // While Codex runs the engine refuses, and the failure reaches the alert.
    rig.running->running = true;
    EXPECT_FALSE(rig.run([&](auto done) { s.backupArea().restoreBackup(id, done); }));
    EXPECT_EQ(s.error(), u"請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。"_s);
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"tarn");

    rig.running->running = false;
    // Cleared by hand, since a later success leaves an older error standing.
    s.setError(std::nullopt);
    ASSERT_TRUE(rig.run([&](auto done) { s.backupArea().restoreBackup(id, done); })) << s.log();
    EXPECT_TRUE(s.log().startsWith(u"已還原備份 "_s + id + u"。請重新開啟 Codex。\n已驗證備份："_s))
        << s.log();
    EXPECT_EQ(s.nodeArea().currentNodeId().text(), u"personal");
    // The list was rescanned: the restore's own backup is the newest entry.
    EXPECT_EQ(s.backupArea().backupItems().first().folder,
              s.log().section(u'\n', 1, 1).section(u'：', 1));

    // An unknown id is still answered through the callback, with a refusal.
    EXPECT_EQ(previewOf(s, u"v2-missing"_s).refusal, u"找不到此備份。"_s);
}

}  // namespace
}  // namespace vantor
