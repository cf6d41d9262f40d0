#pragma once

#include "base/text_codes.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace vantor {

/// What the recovery of an interrupted change does with its journal, decided once for the whole
/// change (see docs/change-journal.md).
enum class RecoveryOutcome {
    none,       ///< no change waits (an empty journal folder only goes)
    putBack,    ///< every path holds what the change found or left: all is put back
    keep,       ///< somebody wrote after the change: everything stays as it is now
    oldFormat,  ///< a journal of the previous release: kept as it is, set aside in a backup
    refused,    ///< a journal that breaks the rules: nothing is changed until it is set aside
};

/// What recovery does with one journaled path.
enum class RecoveryAction { restore, keep, remove };

/// The outcome's id in vantorctl's JSON (`case`).
template <>
struct TextCodes<RecoveryOutcome> {
    static constexpr QStringView texts[] = {u"none", u"restore", u"keep", u"old-format",
                                            u"refused"};
};

/// The action's id in vantorctl's JSON (`actionId`).
template <>
struct TextCodes<RecoveryAction> {
    static constexpr QStringView texts[] = {u"restore", u"keep", u"remove"};
};

/// The action as the user reads it: "還原", "保留", "移除".
QString actionText(RecoveryAction action);

}  // namespace vantor
