/*
 * Turns Qt's indented UTF-8 bytes into a QString, dropping at most one trailing newline.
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

}  // namespace vantor::cli
