/*
 * Adapts the net client for the service code: a TransportFailure becomes a SwitcherFailure with
 * the same description, while other exceptions pass through unchanged.
 */
#include "service/https_exchange.h"

#include "base/switcher_failure.h"

namespace vantor {

QNetworkRequest ephemeralRequest(const QUrl& url, int timeoutMs) {
    return net::ephemeralRequest(url, timeoutMs);
}

HttpsAnswer fetchOnce(const QNetworkRequest& request, qint64 limit) {
    try {
        return net::exchange(request, std::nullopt, limit);
    } catch (const net::TransportFailure& failure) {
        throw SwitcherFailure(failure.description());
    }
}

}  // namespace vantor
