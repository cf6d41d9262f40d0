/*
 * Sends one request with the key to the service API and returns the body of a 200 answer; other
 * outcomes are thrown.
 */
#include "api_request.h"

#include "http_client.h"
#include "service_origin.h"
#include "tarn_error.h"
#include "tarn_texts.h"

namespace TarnAPI {
namespace {

constexpr int kApiTimeoutMs = 180 * 1000;
constexpr qint64 kApiAnswerLimit = 150'000'000;

}  // namespace

QString base() {
    return vantor::tarnBaseURL();
}

QString apiFailure(int status) {
    return texts::apiFailure.arg(QString::number(status));
}

QByteArray send(const QString& path, const QString& key, const std::optional<QByteArray>& body,
                const QString& type) {
    // The path is appended as it stands, so it must begin with "/" and be encoded already.
    QNetworkRequest request = session(QUrl(base() + path, QUrl::StrictMode), kApiTimeoutMs);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("Accept", "application/json");
    if (body) {
        request.setRawHeader("Content-Type", type.toUtf8());
    }
    const HttpAnswer answer = exchange(request, body, kApiAnswerLimit);
    // Tied to status 200 so that an oversized error answer is still reported by its status, not
    // its size.
    if (answer.status == 200 && answer.tooLarge) {
        throw TarnError(texts::answerTooLarge);
    }
    if (answer.status != 200) {
        throw TarnError(apiFailure(answer.status));
    }
    return answer.body;
}

}  // namespace TarnAPI
