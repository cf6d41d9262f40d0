/*
 * Fetches the quota by calling a function looked up at run time in a separately loaded module, and
 * turns each kind of failure into a SwitcherFailure.
 */
#include "controller/quota_request.h"

#include "base/switcher_failure.h"
#include "controller/controller_texts.h"
#include "platform/private_module.h"

#include <optional>

namespace vantor {

QuotaSnapshot requestQuotaThroughModule(const QString& home) {
    using Fetch = int (*)(const QString&, std::optional<QuotaSnapshot>&, QString&);
    QString loaderError;
    // The cast is unchecked: Fetch must match the module's function exactly, parameter types
    // included.
    const auto fetch = reinterpret_cast<Fetch>(platform::privateModuleFunction(
        QStringLiteral("vantor-quota"), "vantor_quota_fetch", &loaderError));
    if (fetch == nullptr) {
        throw SwitcherFailure(loaderError);
    }
    std::optional<QuotaSnapshot> snapshot;
    QString failure;
    // Success needs both the return value 1 and a snapshot. A 1 without a snapshot and without a
    // text throws the general failure text.
    if (fetch(home, snapshot, failure) != 1 || !snapshot) {
        throw SwitcherFailure(failure.isEmpty() ? controller_texts::unexpectedFailure : failure);
    }
    return *snapshot;
}

}  // namespace vantor
