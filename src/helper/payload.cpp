/*
 * Builds the image request in two stages: payload() checks the options and fills in defaults, and
 * multipart() lays such an object out as a form body around the image bytes. Nothing is kept
 * between calls.
 */
#include "payload.h"

#include "tarn_error.h"
#include "tarn_texts.h"

#include <QStringView>
#include <algorithm>

namespace TarnAPI {

using namespace Qt::Literals::StringLiterals;

bool isBlank(char32_t c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) {
        return true;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QJsonObject payload(const Options& options) {
    const QString prompt = options.value(u"--prompt"_s);
    // Decoding to code points first lets a character stored as a surrogate pair be judged whole by
    // isBlank.
    const QList<uint> scalars = QStringView(prompt).toUcs4();
    if (std::all_of(scalars.begin(), scalars.end(), [](uint c) { return isBlank(c); })) {
        throw TarnError(texts::promptMissing);  // also when absent or empty
    }
    // The default applies only when the option is absent; an empty value given by the caller is
    // refused below. Model and size pass through unchecked.
    const QString quality = options.value(u"--quality"_s, u"low"_s);
    if (quality != u"low" && quality != u"medium" && quality != u"high" && quality != u"auto") {
        throw TarnError(texts::qualityMalformed);
    }
    return QJsonObject{
        {u"model"_s, options.value(u"--model"_s, u"chatgpt-image-latest"_s)},
        {u"prompt"_s, prompt},
        {u"size"_s, options.value(u"--size"_s, u"1024x1024"_s)},
        {u"quality"_s, quality},
        {u"n"_s, 1},
    };
}

QByteArray multipart(const QJsonObject& payload, const QByteArray& image, const QString& filename,
                     const QString& mime, const QString& boundary) {
    // The boundary must occur in neither the field values nor the image, or a reader would end a
    // part early.
    const QByteArray dashes = "--" + boundary.toUtf8();
    QByteArray body;
    // QJsonObject iterates in ascending key order.
    for (auto it = payload.begin(); it != payload.end(); ++it) {
        const QJsonValue value = it.value();
        // Numbers are written as decimal integers, so n becomes "1"; a fractional number would
        // turn into 0.
        const QByteArray text =
            value.isString() ? value.toString().toUtf8() : QByteArray::number(value.toInteger());
        body += dashes + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + it.key().toUtf8() + "\"\r\n";
        body += "\r\n";
        body += text + "\r\n";
    }
    body += dashes + "\r\n";
    body += "Content-Disposition: form-data; name=\"image\"; filename=\"" + filename.toUtf8() +
            "\"\r\n";
    body += "Content-Type: " + mime.toUtf8() + "\r\n";
    body += "\r\n";
    body += image + "\r\n";
    // The trailing dashes mark the end of the body; a plain boundary line would announce another
    // part.
    body += dashes + "--\r\n";
    return body;
}

}  // namespace TarnAPI
