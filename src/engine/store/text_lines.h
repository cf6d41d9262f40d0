#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Line handling shared by the readers and the rewriter of Codex's config.toml.
namespace vantor {

/// Whether `c` ends a line: line feed, vertical tab, form feed, carriage return, U+0085,
/// U+2028 or U+2029.
bool isLineBreak(QChar c);

/// Splits at every line break, each one a break of its own: "a\r\nb" gives "a", "" and "b".
QStringList splitLines(const QString& text);

/// The one trim: `text` without the characters that `trimmed` picks, at both ends.
template <typename Picks>
QStringView trimmedBy(QStringView text, Picks trimmed) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && trimmed(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

/// `text` with spaces and tabs removed from both ends.
QString trimSpacesAndTabs(QStringView text);

}  // namespace vantor
