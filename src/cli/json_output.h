#pragma once

#include <QJsonDocument>
#include <QString>

namespace vantor::cli {

/// A listing's JSON document as vantorctl prints it: UTF-8, indented, without the final line
/// break that printing adds.
QString jsonText(const QJsonDocument& document);

}  // namespace vantor::cli
