#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QString>

namespace vantor::cli {

/// A listing's JSON document as vantorctl prints it: UTF-8, indented, without the final line
/// break that printing adds.
QString jsonText(const QJsonDocument& document);

/// An instant as listings print it: ISO 8601 in UTC.
QString isoUtc(const QDateTime& date);

}  // namespace vantor::cli
