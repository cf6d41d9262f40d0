/*
 * Turns a JSON document or a single instant into the text that listings print.
 */
#include "cli/json_output.h"

namespace vantor::cli {

QString jsonText(const QJsonDocument& document) {
    QByteArray bytes = document.toJson(QJsonDocument::Indented);
    if (bytes.endsWith('\n')) {
        bytes.chop(1);
    }
    return QString::fromUtf8(bytes);
}

// Qt::ISODate prints whole seconds, so milliseconds are dropped.
QString isoUtc(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODate);
}

}  // namespace vantor::cli
