/*
 * Turns one HTTP GET into a quota reading, or throws a failure that says why there is none.
 * fetch() takes the endpoint from the settings, then the saved key, sends the request and passes
 * the answer to validatedResponse(), which judges status, size and type before decode() parses the
 * body. Nothing is kept between calls, so a changed setting or key takes effect at the next fetch.
 */
#include "service/quota_client.h"

#include "base/file_system.h"
#include "base/switcher_failure.h"
#include "keyfile/tarn_key_path.h"
#include "service/https_exchange.h"
#include "service/service_texts.h"
#include "service/tarn_service_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

namespace vantor::QuotaClient {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kTimeoutMs = 20 * 1000;
// The limit is inclusive: a body of 999,999 bytes passes and one of 1,000,000 is refused.
constexpr qint64 kBodyLimit = 999'999;

// Keeps "no value" apart from zero: an absent or null member gives nullopt, 0 gives 0.0, and a
// string such as "12" throws rather than being converted.
std::optional<double> counter(const QJsonObject& bucket, const QString& name) {
    const QJsonValue value = bucket.value(name);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isDouble()) {
        throw SwitcherFailure(u"quota answer: member \""_s + name + u"\" is not a number"_s);
    }
    return value.toDouble();
}

UsageBucket bucketOf(const QJsonObject& top, const QString& name) {
    const QJsonValue value = top.value(name);
    if (!value.isObject()) {
        throw SwitcherFailure(u"quota answer: member \""_s + name +
                              u"\" is missing or is not an object"_s);
    }
    const QJsonObject bucket = value.toObject();
    // Aggregate initialisation goes by position, so this order must match the field order of
    // UsageBucket; all fields share one type, and the compiler would not notice a swap.
    return {counter(bucket, u"total_tokens"_s), counter(bucket, u"remaining_tokens"_s),
            counter(bucket, u"quota_tokens"_s), counter(bucket, u"cost_usd"_s),
            counter(bucket, u"quota_usd"_s),    counter(bucket, u"remaining_usd"_s)};
}

// The key is sent inside a header line; isSpace() covers tabs and line breaks as well as blanks.
bool hasWhitespace(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString savedKey(const QString& home) {
    const QString path = keyfile::tarnKeyFile(home);
    const QByteArray bytes = fs::readFile(path);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw SwitcherFailure(path + u": "_s + error.errorString());
    }
    // object() of a document that is not an object is empty, so this lookup is harmless before the
    // isObject() test below.
    const QJsonValue key = document.object().value(QString::fromUtf16(keyfile::kKeyMember));
    // Only an empty or spaced key is refused here: the engine's stricter rule ran at saving.
    if (!document.isObject() || !key.isString() || key.toString().isEmpty() ||
        hasWhitespace(key.toString())) {
        throw SwitcherFailure(service::texts::quotaKeyMissing);
    }
    return key.toString();
}

}  // namespace

// Both buckets are required, though any counter inside them may be absent:
// {"local":{},"openai":{}} decodes to two empty buckets, while leaving out "openai" throws.
TarnUsage decode(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        throw SwitcherFailure(u"quota answer: "_s + error.errorString());
    }
    if (!document.isObject()) {
        throw SwitcherFailure(u"quota answer: the JSON text is not an object"_s);
    }
    const QJsonObject top = document.object();
    return {bucketOf(top, u"local"_s), bucketOf(top, u"openai"_s)};
}

// The order of the tests decides which message the user sees: the status comes first, so an HTML
// page sent with 503 is reported as a server problem and not as a web page.
TarnUsage validatedResponse(int status, const QByteArray& data,
                            const std::optional<QString>& contentType) {
    const QString code = QString::number(status);
    // The request declines redirects, so they arrive here as plain statuses. 300 lies outside the
    // range and ends in the general failure below, as does 204.
    if (status >= 301 && status <= 308) {
        throw SwitcherFailure(service::texts::quotaRedirected);
    }
    if (status == 401) {
        throw SwitcherFailure(service::texts::quotaKeyRejected);
    }
    if (status == 403) {
        throw SwitcherFailure(service::texts::quotaForbidden);
    }
    if (status == 404 || status == 410) {
        throw SwitcherFailure(service::texts::quotaGone.arg(code));
    }
    if (status == 429) {
        throw SwitcherFailure(service::texts::quotaThrottled);
    }
    if (status >= 500 && status <= 599) {
        throw SwitcherFailure(service::texts::quotaServer.arg(code));
    }
    if (status != 200) {
        throw SwitcherFailure(service::texts::quotaFailed.arg(code));
    }
    if (data.size() > kBodyLimit) {
        throw SwitcherFailure(service::texts::quotaTooLarge);
    }
    // Lower-casing lets "Text/HTML; charset=utf-8" match. An answer without a content type goes on
    // to decoding.
    if (contentType && contentType->toLower().contains(u"text/html"_s)) {
        throw SwitcherFailure(service::texts::quotaWebPage);
    }
    try {
        return decode(data);
    } catch (const SwitcherFailure&) {
        // Replaces decode()'s technical detail with one user-facing text; callers of decode()
        // itself still get the detail.
        throw SwitcherFailure(service::texts::quotaFormatChanged);
    }
}

QuotaSnapshot fetch(const QString& home) {
    const TarnServiceSettings settings = TarnServiceSettings::load(home);
    const QUrl endpoint(settings.quotaEndpoint, QUrl::StrictMode);
    // Having no endpoint is the default state, so it leads to the website hint before the key file
    // is even read.
    if (settings.quotaEndpoint.isEmpty() || !endpoint.isValid()) {
        throw SwitcherFailure(service::texts::quotaUseWebsite);
    }
    const QString key = savedKey(home);

    QNetworkRequest request = ephemeralRequest(endpoint, kTimeoutMs);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("Accept", "application/json");
    const HttpsAnswer answer = fetchOnce(request, kBodyLimit);
    if (answer.status == 0) {
        throw SwitcherFailure(service::texts::quotaNotHTTP);
    }
    // validatedResponse() does not receive the tooLarge flag, so it is tested here. The test is
    // limited to 200 so that an oversized 500 page still gets the server message.
    if (answer.status == 200 && answer.tooLarge) {
        throw SwitcherFailure(service::texts::quotaTooLarge);
    }
    const TarnUsage usage = validatedResponse(answer.status, answer.body, answer.contentType);
    return QuotaSnapshot(usage, QDateTime::currentDateTime());
}

}  // namespace vantor::QuotaClient
