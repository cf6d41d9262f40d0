/*
 * Classifies line breaks, and builds the owning variants of the line and trim helpers on their
 * view-based templates.
 */
#include "base/text_lines.h"

namespace vantor {

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    // Returning true keeps forEachLine() going to the end: "a\n" yields "a" and "", and empty text
    // yields one empty line.
    forEachLine(text, [&](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

QStringView trimSpacesAndTabsView(QStringView text) {
    return trimmedBy(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

QString trimSpacesAndTabs(QStringView text) {
    return trimSpacesAndTabsView(text).toString();
}

}  // namespace vantor
