#pragma once

#include <QObject>
#include <utility>

namespace vantor {

/// Stores `value` in `field`, a property of `owner`, and emits `owner`'s change `signal` when
/// the stored value changed.
template <typename Owner, typename T, typename Signal>
void assign(Owner& owner, T& field, T value, Signal signal) {
    if (!(field == value)) {
        field = std::move(value);
        Q_EMIT(owner.*signal)();
    }
}

}  // namespace vantor
