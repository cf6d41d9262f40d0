/*
 * Maps a recovery action to its display text through a table of guard texts kept in
 * RecoveryAction's declaration order: restore, keep, remove.
 */
#include "engine/guard/recovery_outcome.h"

#include "engine/guard/guard_texts.h"

namespace vantor {

QString actionText(RecoveryAction action) {
    static const QString* const words[] = {&guard::texts::journalActionRestore,
                                           &guard::texts::journalActionKeep,
                                           &guard::texts::journalActionRemove};
    return wordOf(action, words);
}

}  // namespace vantor
