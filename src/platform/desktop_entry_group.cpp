/*
 * Collects keys in one pass over the lines; a flag tells whether the latest group header was the
 * main one, and other groups' keys are dropped.
 */
#include "platform/desktop_entry_group.h"

namespace vantor::platform {

QHash<QString, QString> desktopEntryGroup(const QByteArray& text) {
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        // Only the first sign separates, so "Exec=a --b=c" has the value "a --b=c". A position of
        // 0 means an empty key, which is skipped like a line without a sign.
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals <= 0) {
            continue;
        }
        keys.insert(line.first(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

}  // namespace vantor::platform
