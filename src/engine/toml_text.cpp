/*
 * Turns text into a quoted TOML basic string in one pass over its UTF-16 units, so surrogate pairs
 * pass through unchanged.
 */
#include "engine/switcher_core.h"

namespace vantor {

QString SwitcherCore::toml(const QString& text) {
    QString out;
    // Two more for the quotes; escapes make it grow further.
    out.reserve(text.size() + 2);
    out += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                out += QStringLiteral("\\u") +
                       QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
            } else {
                out += c;
            }
        }
    }
    out += u'"';
    return out;
}

}  // namespace vantor
