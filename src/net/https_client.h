#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>

namespace vantor::net {

/// The outcome of one HTTPS exchange.
struct HttpsAnswer {
    int status = 0;                      ///< 0 when the answer was not an HTTP response
    std::optional<QString> contentType;  ///< the Content-Type field, when sent
    QByteArray body;                     ///< collected only for status 200, within the limit
    bool tooLarge = false;  ///< a status-200 body passed the limit; the transfer was stopped
};

/// A transport failure (no connection, TLS refused, time-out…) with Qt's description.
class TransportFailure : public std::runtime_error {
public:
    explicit TransportFailure(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

/// A request that reads nothing from and stores nothing in a cache or cookie store, declines
/// redirects (the redirect answer is the final one) and gives up after `timeoutMs` without
/// progress.
QNetworkRequest ephemeralRequest(const QUrl& url, int timeoutMs);

/// Runs one request (a POST of `body` when given, else a GET) through a fresh client that is
/// destroyed, cancelling anything outstanding, before this returns. A status-200 body is
/// collected up to `limit` bytes; the transfer stops as soon as it would pass the limit, and
/// other statuses end it once known. Blocks in its own event loop: call it off a GUI thread.
/// Throws TransportFailure.
HttpsAnswer exchange(const QNetworkRequest& request, const std::optional<QByteArray>& body,
                     qint64 limit);

}  // namespace vantor::net
