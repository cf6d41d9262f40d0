/*
 * Restores a backup and previews what a restore would change. The restore runs as an action with
 * the Codex state, while the preview runs directly on the thread pool and reports to its callback
 * only. Both build their own engine from copied values.
 */
#include "base/switcher_failure.h"
#include "controller/switcher_service.h"
#include "engine/restore/backup_restore.h"
#include "engine/restore/restore_texts.h"
#include "engine/switcher_core.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vantor {

QString SwitcherService::restoreAlreadyEqual() {
    return restore::texts::restoreAlreadyEqual;
}

void SwitcherService::restoreBackup(const QString& id, Done done) {
    // The engine gets the closed flag and decides on a refusal; the runner then words it to suit
    // the sampled state.
    actionWithCodexClosed(
        [home = home_, shipped = shippedSkill(), id](bool closed, const Notice& notice) {
            const SwitcherCore core = engine(home, shipped, notice);
            return core.restoreParts().restore(id, closed);
        },
        std::move(done));
}

void SwitcherService::previewRestore(const QString& id, PreviewDone done) {
    using Result = std::pair<QList<RestoreChange>, std::optional<QString>>;
    // No busy flag is set and no service field written, so the caller must match answers to
    // requests itself if it asks for several.
    QtConcurrent::run(QThreadPool::globalInstance(),
                      [home = home_, shipped = shippedSkill(), id]() -> Result {
                          try {
                              const SwitcherCore core = engine(home, shipped);
                              return {core.restoreParts().preview(id), std::nullopt};
                          } catch (const std::exception& failure) {
                              // The caller tells a failure from a backup without changes by the
                              // text: both have an empty list.
                              return {{}, describe(failure)};
                          }
                      })
        .then(this, [done = std::move(done)](const Result& result) {
            if (done) {
                done(result.first, result.second);
            }
        });
}

}  // namespace vantor
