/*
 * Splitting and trimming of config text: empty lines are kept, so a text with n break characters
 * gives n + 1 lines.
 */
#include "engine/store/text_lines.h"

namespace vantor {

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            lines.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // Runs after a final break too: "a\n" gives "a" and "".
    lines.append(text.mid(start));
    return lines;
}

QString trimSpacesAndTabs(QStringView text) {
    return trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; }).toString();
}

}  // namespace vantor
