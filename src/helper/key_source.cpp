/*
 * Finds the API key in the environment or, when the variable is unset or empty, in the key file
 * under the home. Either way it must pass wellFormedKey() before it is returned, since it ends up
 * in an HTTP header.
 */
#include "key_source.h"

#include "keyfile/tarn_key_path.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringView>

namespace TarnAPI {

using namespace Qt::Literals::StringLiterals;
namespace {

// Goes by Unicode category, so it also refuses what is hard to see in a pasted key, such as a
// no-break space or a zero-width space.
bool refusedCharacter(char32_t c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) {
        return true;
    }
    switch (QChar::category(c)) {
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Control:
        case QChar::Other_Format:
            return true;
        default:
            return false;
    }
}

QString keyFromFile(const QString& home) {
    QFile file(vantor::keyfile::tarnKeyFile(home));
    if (!file.open(QIODevice::ReadOnly)) {
        throw TarnError(texts::keyMissing);
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before a failure, so the error is checked before the bytes are
    // parsed.
    if (file.error() != QFileDevice::NoError) {
        throw TarnError(texts::keyMissing);
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        throw TarnError(error.errorString());
    }
    const QJsonValue member =
        document.object().value(QString::fromUtf16(vantor::keyfile::kKeyMember));
    // An empty string gets through here and is refused later by wellFormedKey().
    if (!document.isObject() || !member.isString()) {
        throw TarnError(texts::keyMissing);
    }
    return member.toString();
}

}  // namespace

// tarn-api cannot link the engine and also reads TARN_API_KEY, so it keeps its own rule.
bool wellFormedKey(const QString& candidate) {
    if (candidate.isEmpty()) {
        return false;
    }
    // Code points rather than UTF-16 units, so a character beyond U+FFFF is judged by its own
    // category and not as two surrogates.
    for (const char32_t c : QStringView(candidate).toUcs4()) {
        if (refusedCharacter(c)) {
            return false;
        }
    }
    return true;
}

QString key(const QProcessEnvironment& environment, const QString& home) {
    QString candidate = environment.value(u"TARN_API_KEY"_s);
    if (candidate.isEmpty()) {
        candidate = keyFromFile(home);
    }
    // A malformed variable fails here; the key file is not tried in its place.
    if (!wellFormedKey(candidate)) {
        throw TarnError(texts::keyMalformed);
    }
    return candidate;
}

}  // namespace TarnAPI
