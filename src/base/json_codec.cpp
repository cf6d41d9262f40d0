/*
 * Converts between JSON text and Qt values and checks types on the way in. Data enters through
 * parseDocument() or parseObject(); the require functions and stringMap() then take out members.
 * Failures throw a SwitcherFailure that begins with `source`, so callers pass what names the
 * input. encode() and fromStringMap() serve the way out, and two helpers map dates to seconds
 * since 2001-01-01 UTC.
 */
#include "base/json_codec.h"

#include "base/switcher_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace vantor::json {
namespace {

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double kReferenceOffset = 978307200.0;

// One message serves both cases because value() of an absent key is undefined and fails the same
// type test as a wrong type or null.
[[noreturn]] void memberFailure(const QString& source, const QString& key, const char* type) {
    throw SwitcherFailure(source + QStringLiteral(": member \"") + key +
                          QStringLiteral("\" is missing or is not ") + QString::fromLatin1(type));
}

}  // namespace

QByteArray encode(const QJsonValue& value) {
    // QJsonObject keeps its keys sorted, so every level comes out in ascending order.
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    }
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    }
    // A QJsonDocument holds an array or an object at the top, so a scalar is wrapped and the
    // brackets are cut off again: true becomes [true], then true. Unlike the indented forms, this
    // one has no final newline.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

double toReferenceSeconds(const QDateTime& date) {
    // Half past the first second of 2001 is 978307201500 ms and gives 1.5; earlier dates are
    // negative.
    return double(date.toMSecsSinceEpoch()) / 1000.0 - kReferenceOffset;
}

QDateTime fromReferenceSeconds(double seconds) {
    // Rounding matters, as the sum can fall just below a whole millisecond and a plain cast would
    // lose it.
    return QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround((seconds + kReferenceOffset) * 1000.0)), Qt::UTC);
}

QJsonDocument parseDocument(const QByteArray& data, const QString& source) {
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        throw SwitcherFailure(source + QStringLiteral(": ") + error.errorString() +
                              QStringLiteral(" (offset ") + QString::number(error.offset) +
                              QStringLiteral(")"));
    }
    return document;
}

QJsonObject parseObject(const QByteArray& data, const QString& source) {
    const QJsonDocument document = parseDocument(data, source);
    if (!document.isObject()) {
        throw SwitcherFailure(source + QStringLiteral(": the JSON text is not an object"));
    }
    return document.object();
}

QString requireString(const QJsonObject& object, const QString& key, const QString& source) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        memberFailure(source, key, "a string");
    }
    return value.toString();
}

double requireNumber(const QJsonObject& object, const QString& key, const QString& source) {
    const QJsonValue value = object.value(key);
    // Whole numbers pass as well, but a number in quotes does not.
    if (!value.isDouble()) {
        memberFailure(source, key, "a number");
    }
    return value.toDouble();
}

QJsonObject requireObject(const QJsonObject& object, const QString& key, const QString& source) {
    const QJsonValue value = object.value(key);
    if (!value.isObject()) {
        memberFailure(source, key, "an object");
    }
    return value.toObject();
}

QMap<QString, QString> stringMap(const QJsonObject& object, const QString& source) {
    QMap<QString, QString> map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One member of another type rejects the whole object; an empty object gives an empty map.
        if (!it.value().isString()) {
            memberFailure(source, it.key(), "a string");
        }
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QJsonObject fromStringMap(const QMap<QString, QString>& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return object;
}

}  // namespace vantor::json
