/*
 * Thin layer over the shared HTTPS code that turns its transport failures into TarnError; an HTTP
 * error status is no failure here and returns as an ordinary answer.
 */
#include "http_client.h"

#include "tarn_error.h"

namespace TarnAPI {

QNetworkRequest session(const QUrl& url, int timeoutMs) {
    return vantor::net::ephemeralRequest(url, timeoutMs);
}

HttpAnswer exchange(const QNetworkRequest& request, const std::optional<QByteArray>& body,
                    qint64 limit) {
    try {
        return vantor::net::exchange(request, body, limit);
    } catch (const vantor::net::TransportFailure& failure) {
        throw TarnError(failure.description());
    }
}

}  // namespace TarnAPI
