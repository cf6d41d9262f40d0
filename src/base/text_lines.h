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
/// Calls `visit` with each of the same lines as a view into `text`, until it returns false;
/// for readers that keep none of them.
template <typename Visit>
void forEachLine(QStringView text, Visit visit) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLineBreak(text[i])) {
            if (!visit(text.mid(start, i - start))) {
                return;
            }
            start = i + 1;
        }
    }
    visit(text.mid(start));
}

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
QStringView trimSpacesAndTabsView(QStringView text);

}  // namespace vantor
