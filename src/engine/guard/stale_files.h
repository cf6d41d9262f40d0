#pragma once

#include "engine/backups/backup_types.h"
#include "engine/store/home_layout.h"

#include <QList>
#include <QStringList>

namespace vantor {

/// Removes what a guarded operation that ended abnormally left in the folders that guarded
/// operations write: the writer's temporary files (below the inputs' folders, the backups and
/// the status records), the hidden incoming and staging folders that changes build in the
/// skills folder and among the node folders, and the Trash info files of backups whose move to
/// the Trash was cut short. Called only while the lock is held, when no
/// writer of these folders can be at work; nothing else is touched.
void removeStaleFiles(const QList<BackupInput>& inputs, const HomeLayout& layout);

/// Skill folders that a finished replacement moved aside and could not remove: hidden folders
/// of the skills folder that no journal speaks for, beside the skill that took their place.
/// The caller backs them up and removes them, under the lock.
QStringList leftoverAsides(const HomeLayout& layout);

}  // namespace vantor
