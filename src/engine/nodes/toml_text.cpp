/*
 * Turns any text into a quoted TOML basic string: each UTF-16 unit is written as a short escape, a
 * hex escape or itself, so the result can stand as a value on one line.
 */
#include "engine/nodes/nodes.h"

namespace vantor {
namespace {

// TOML's short escapes; nullptr for characters without one.
const char* shortEscape(char16_t c) {
    switch (c) {
        case u'\\':
            return "\\\\";
        case u'"':
            return "\\\"";
        case u'\b':
            return "\\b";
        case u'\t':
            return "\\t";
        case u'\n':
            return "\\n";
        case u'\f':
            return "\\f";
        case u'\r':
            return "\\r";
        default:
            return nullptr;
    }
}

}  // namespace

QString Nodes::toml(const QString& text) {
    QString out(u'"');
    for (const QChar c : text) {
        if (const char* escape = shortEscape(c.unicode())) {
            out += QLatin1StringView(escape);
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QString::asprintf("\\u%04X", unsigned(c.unicode()));
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

}  // namespace vantor
