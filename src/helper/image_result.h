#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QUrl>
#include <optional>

namespace TarnAPI {

/// The image in an API answer: its bytes, or an HTTPS address to download it from.
struct ImageResult {
    enum class Kind { bytes, url };
    Kind kind = Kind::bytes;
    QByteArray bytes;
    QUrl url;
};

/// The "data" list of an API answer when it is a list of objects; fails with the parser's text
/// when the answer is no JSON.
std::optional<QJsonArray> answerData(const QByteArray& answer);

/// The first element of the answer's "data": its decodable "b64_json", else its HTTPS "url".
ImageResult imageResult(const QByteArray& answer);

/// The image bytes, downloaded without the key when the result is an address.
QByteArray imageBytes(const ImageResult& result);

}  // namespace TarnAPI
