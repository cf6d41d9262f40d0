/*
 * Turns bytes into text, refusing invalid UTF-8 instead of passing on replacement characters.
 */
#include "base/text_reading.h"

#include "base/base_texts.h"
#include "base/file_system.h"
#include "base/switcher_failure.h"

#include <QStringDecoder>

namespace vantor {

QString decodeUtf8(const QByteArray& data, const QString& path) {
    // Stateless makes a sequence cut off at the end of `data` an error rather than a remainder
    // kept for later input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        throw SwitcherFailure(base::texts::notUtf8 + path);
    }
    return text;
}

QString readUtf8File(const QString& path) {
    return decodeUtf8(fs::readFile(path), path);
}

}  // namespace vantor
