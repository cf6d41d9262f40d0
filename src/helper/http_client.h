#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>
#include <optional>

namespace TarnAPI {

/// The outcome of one HTTP exchange.
struct HttpAnswer {
    int status = 0;         ///< 0 when the answer was not an HTTP response
    QByteArray body;        ///< collected only for status 200
    bool tooLarge = false;  ///< a status-200 body passed the limit; the transfer was stopped
};

/// A request that reads nothing from and stores nothing in a cache or cookie store, declines
/// redirects (the redirect answer is the final one) and gives up after `timeoutMs` without
/// progress.
QNetworkRequest session(const QUrl& url, int timeoutMs);

/// Runs one request through a fresh client that is destroyed, cancelling anything outstanding,
/// before this returns. A status-200 body is collected up to `limit` bytes; the transfer stops
/// as soon as it would pass the limit. Other statuses end the transfer once known. Transport
/// failures throw TarnError with Qt's description.
HttpAnswer exchange(const QNetworkRequest& request, const std::optional<QByteArray>& body,
                    qint64 limit);

}  // namespace TarnAPI
