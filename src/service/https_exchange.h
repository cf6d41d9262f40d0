#pragma once

#include "net/https_client.h"

#include <QByteArray>
#include <QNetworkRequest>

namespace vantor {

using HttpsAnswer = net::HttpsAnswer;

/// A GET request without cache or cookies that declines redirects (see vantor::net).
QNetworkRequest ephemeralRequest(const QUrl& url, int timeoutMs);

/// One GET through a fresh client (see vantor::net::exchange); transport failures throw
/// SwitcherFailure with Qt's description.
HttpsAnswer fetchOnce(const QNetworkRequest& request, qint64 limit);

}  // namespace vantor
