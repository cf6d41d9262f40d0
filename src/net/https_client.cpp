#include "net/https_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <memory>

namespace vantor::net {
namespace {

// Test builds trust the certificate authority that the test made; released builds keep
// Qt's system trust store and full verification, with nothing that could change either.
void applyTestTrust([[maybe_unused]] QNetworkRequest& request) {
#ifdef VANTOR_TEST_TRUST
    const QString caFile = qEnvironmentVariable("VANTOR_TEST_CA_FILE");
    if (!caFile.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(caFile);
        request.setSslConfiguration(tls);
    }
#endif
}

int statusOf(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// Qt reports 4xx and 5xx answers as errors too; those are answers, not transport failures.
bool isStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied &&
            error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError &&
            error <= QNetworkReply::UnknownServerError);
}

}  // namespace

QNetworkRequest ephemeralRequest(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    applyTestTrust(request);
    return request;
}

HttpsAnswer exchange(const QNetworkRequest& request, const std::optional<QByteArray>& body,
                     qint64 limit) {
    QNetworkAccessManager client;
    client.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(body ? client.post(request, *body)
                                                    : client.get(request));

    HttpsAnswer answer;
    bool decided = false;  // the transfer was stopped on purpose
    // Aborting inside Qt's own signal handling upsets the reply's bookkeeping: abort once the
    // event loop is back in control. No more data is taken meanwhile.
    const auto stop = [&] {
        decided = true;
        QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto collect = [&] {
        if (decided) {
            return;
        }
        answer.status = statusOf(*reply);
        if (answer.status != 200) {
            stop();  // only the status matters now
            return;
        }
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > limit) {
            answer.tooLarge = true;
            stop();
            return;
        }
        answer.body += reply->readAll();
        if (answer.body.size() > limit) {
            answer.tooLarge = true;
            stop();
        }
    };

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, collect);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, collect);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        loop.exec();
    }
    if (!decided) {
        answer.status = statusOf(*reply);
        const QNetworkReply::NetworkError error = reply->error();
        if (error != QNetworkReply::NoError && !(answer.status != 0 && isStatusError(error))) {
            throw TransportFailure(reply->errorString());
        }
        collect();
    }
    if (answer.status != 0 && reply->hasRawHeader("Content-Type")) {
        answer.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    }
    if (answer.status != 200 || answer.tooLarge) {
        answer.body.clear();
    }
    return answer;
}

}  // namespace vantor::net
