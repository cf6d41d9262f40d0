#pragma once

#include "net/https_client.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>
#include <optional>

namespace TarnAPI {

using HttpAnswer = vantor::net::HttpsAnswer;

/// A request without cache or cookies that declines redirects (see vantor::net).
QNetworkRequest session(const QUrl& url, int timeoutMs);

/// One exchange through a fresh client (see vantor::net::exchange); transport failures throw
/// TarnError with Qt's description.
HttpAnswer exchange(const QNetworkRequest& request, const std::optional<QByteArray>& body,
                    qint64 limit);

}  // namespace TarnAPI
