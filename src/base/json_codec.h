#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

// The one JSON encoding of the system and the typed reading of its own files.
namespace vantor::json {

/// Pretty-printed JSON with the keys of every object in ascending order.
QByteArray encode(const QJsonValue& value);

/// Dates are written as seconds since 2001-01-01 00:00:00 UTC, with a fraction.
double toReferenceSeconds(const QDateTime& date);
QDateTime fromReferenceSeconds(double seconds);

/// Parses `data` as a JSON document (an object or an array); `source` names the file in the
/// error text.
QJsonDocument parseDocument(const QByteArray& data, const QString& source);
/// Parses `data` as a JSON object; `source` names the file in the error text.
QJsonObject parseObject(const QByteArray& data, const QString& source);

/// A required member of a given type; a missing or mistyped member fails, naming `source`.
QString requireString(const QJsonObject& object, const QString& key, const QString& source);
double requireNumber(const QJsonObject& object, const QString& key, const QString& source);
QJsonObject requireObject(const QJsonObject& object, const QString& key, const QString& source);

/// An object whose members are all strings.
QMap<QString, QString> stringMap(const QJsonObject& object, const QString& source);
QJsonObject fromStringMap(const QMap<QString, QString>& map);

}  // namespace vantor::json
