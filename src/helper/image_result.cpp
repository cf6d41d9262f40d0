/*
 * Gets image bytes out of an API answer in two steps: imageResult() picks inline data or an
 * address from the first entry, and imageBytes() returns that data or downloads it. Unusable
 * Base64 is not an error in itself, since the address is tried next; it throws only when neither
 * will do.
 */
#include "image_result.h"

#include "http_client.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <optional>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kDownloadTimeoutMs = 120 * 1000;
constexpr qint64 kDownloadLimit = 100'000'000;

// Standard Base64 with padding; any other character, line breaks included, refuses the text.
std::optional<QByteArray> strictBase64(const QString& text) {
    // "QQ==" decodes to one byte, while "QQ" without its padding is refused. Empty text passes and
    // gives empty bytes, which imageResult() passes over.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool alphabet = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                              (u >= u'0' && u <= u'9') || u == u'+' || u == u'/' || u == u'=';
        if (!alphabet) {
            return std::nullopt;
        }
    }
    // Only ASCII is left at this point, so toLatin1() loses nothing.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

std::optional<QUrl> httpsAddress(const QString& text) {
    // The scheme is compared as written: QUrl would lower-case it.
    if (!text.startsWith(u"https:"_s)) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.authority().contains(u'@')) {
        return std::nullopt;
    }
    return url;
}

}  // namespace

// Text that is no JSON throws, JSON of another shape gives nullopt, and an empty list is returned
// as it is, so callers must test for that themselves.
std::optional<QJsonArray> answerData(const QByteArray& answer) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError) {
        throw TarnError(error.errorString());
    }
    const QJsonValue data = document.object().value(u"data"_s);
    const QJsonArray items = data.toArray();
    // toArray() gives an empty list for a value of another type, and all_of() accepts an empty
    // list, so the type needs its own test.
    if (!document.isObject() || !data.isArray() ||
        !std::all_of(items.begin(), items.end(),
                     [](const QJsonValue& item) { return item.isObject(); })) {
        return std::nullopt;
    }
    return items;
}

ImageResult imageResult(const QByteArray& answer) {
    const std::optional<QJsonArray> items = answerData(answer);
    if (!items || items->isEmpty()) {
        throw TarnError(texts::answerLacksData);
    }
    const QJsonObject first = items->first().toObject();
    // Later entries are not tried, even when the first holds no usable image.
    if (const QJsonValue b64 = first.value(u"b64_json"_s); b64.isString()) {
        if (const auto bytes = strictBase64(b64.toString()); bytes && !bytes->isEmpty()) {
            return {ImageResult::Kind::bytes, *bytes, {}};
        }
    }
    if (const QJsonValue url = first.value(u"url"_s); url.isString()) {
        if (const auto address = httpsAddress(url.toString())) {
            return {ImageResult::Kind::url, {}, *address};
        }
    }
    throw TarnError(texts::answerLacksImage);
}

QByteArray imageBytes(const ImageResult& result) {
    if (result.kind == ImageResult::Kind::bytes) {
        return result.bytes;
    }
    // No Authorization header: the key never goes to the download host.
    const HttpAnswer answer =
        exchange(session(result.url, kDownloadTimeoutMs), std::nullopt, kDownloadLimit);
    // Redirects are not followed, so an answer such as 302 fails here as well.
    if (answer.status != 200 || answer.tooLarge || answer.body.isEmpty()) {
        throw TarnError(texts::downloadFailed);
    }
    return answer.body;
}

}  // namespace TarnAPI
