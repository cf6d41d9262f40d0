// The private module through which the window fetches the quota, so that Qt Network loads
// when the quota is asked for, not at every start of the window.
#include "base/switcher_failure.h"
#include "service/quota_client.h"

#include <optional>

/// Fetches the quota of `home` into `snapshot` and returns 1, or returns 0 with the
/// user-facing text of the failure in `failure` (empty for an unexpected one); nothing is
/// thrown across the module's edge.
extern "C" __attribute__((visibility("default"))) int vantor_quota_fetch(
    const QString& home, std::optional<vantor::QuotaSnapshot>& snapshot, QString& failure) {
    try {
        snapshot = vantor::QuotaClient::fetch(home);
        return 1;
    } catch (const std::exception& error) {
        failure = vantor::describe(error);
    } catch (...) {
        failure.clear();
    }
    return 0;
}
