#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <optional>

namespace vantor {

/// The outcome of one HTTPS exchange.
struct HttpsAnswer {
    int status = 0;                      ///< 0 when the answer was not an HTTP response
    std::optional<QString> contentType;  ///< the Content-Type field, when sent
    QByteArray body;                     ///< collected only for status 200, up to the limit
    bool tooLarge = false;               ///< a status-200 body passed the limit
};

/// A GET request that uses no cache and no cookies, declines redirects and gives up after
/// `timeoutMs` without progress.
QNetworkRequest ephemeralRequest(const QUrl& url, int timeoutMs);

/// Runs `request` as a GET through a fresh client that is destroyed, cancelling anything
/// outstanding, before this returns. A status-200 body is collected while it stays within
/// `limit` bytes; the transfer stops as soon as it passes. Transport failures throw
/// SwitcherFailure with Qt's description.
HttpsAnswer fetchOnce(const QNetworkRequest& request, qint64 limit);

}  // namespace vantor
