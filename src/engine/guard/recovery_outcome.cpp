#include "engine/guard/recovery_outcome.h"

#include "engine/guard/guard_texts.h"

#include <iterator>

namespace vantor {
namespace {

// Indexed by the enums' values.
constexpr QStringView outcomeIds[] = {u"none", u"restore", u"keep", u"old-format", u"refused"};
constexpr QStringView actionIds[] = {u"restore", u"keep", u"remove"};

template <typename Value, std::size_t N>
std::optional<Value> valueOf(QStringView id, const QStringView (&ids)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (id == ids[i]) {
            return Value(i);
        }
    }
    return std::nullopt;
}

}  // namespace

QString outcomeId(RecoveryOutcome outcome) {
    return outcomeIds[std::size_t(outcome)].toString();
}

std::optional<RecoveryOutcome> recoveryOutcomeFrom(QStringView id) {
    return valueOf<RecoveryOutcome>(id, outcomeIds);
}

QString actionId(RecoveryAction action) {
    return actionIds[std::size_t(action)].toString();
}

std::optional<RecoveryAction> recoveryActionFrom(QStringView id) {
    return valueOf<RecoveryAction>(id, actionIds);
}

QString actionText(RecoveryAction action) {
    switch (action) {
        case RecoveryAction::restore:
            return guard::texts::journalActionRestore;
        case RecoveryAction::keep:
            return guard::texts::journalActionKeep;
        case RecoveryAction::remove:
            return guard::texts::journalActionRemove;
    }
    return {};
}

}  // namespace vantor
