/*
 * Finds one quoted string value in TOML-like text by scanning it line by line. A header line
 * replaces the current table name, and other lines are tried against the key pattern only while
 * that name equals the requested section. The first match wins.
 */
#include "engine/switcher_core.h"

#include <QRegularExpression>

namespace vantor {
namespace {

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QString trimSpacesAndTabs(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    return text.mid(begin, end - begin).toString();
}

}  // namespace

// The section is compared with the trimmed header, brackets included: "[a.b]" selects that table,
// and an empty section selects the lines before the first header. Backslashes inside a quoted
// value are returned as they stand.
std::optional<QString> SwitcherCore::configString(const QString& text, const QString& key,
                                                  const QString& section) {
    const QRegularExpression pattern(
        QStringLiteral("^\\s*") + QRegularExpression::escape(key) +
        QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')\\s*(?:#.*)?$"));
    QString table;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end])) {
            ++end;
        }
        const QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;

        const QString trimmed = trimSpacesAndTabs(line);
        if (trimmed.startsWith(u'[')) {
            // "[a] # note" becomes "[a]", so a trailing comment does not spoil the comparison with
            // the section.
            const qsizetype hash = trimmed.indexOf(u'#');
            table = trimSpacesAndTabs(hash < 0 ? QStringView(trimmed) : QStringView(trimmed).left(hash));
            continue;
        }
        if (table != section) {
            continue;
        }
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            // A group that took no part starts at -1, so `key = ""` returns an empty string rather
            // than falling through to the single-quoted group.
            if (match.capturedStart(1) >= 0) {
                return match.captured(1);
            }
            return match.captured(2);
        }
    }
    return std::nullopt;
}

}  // namespace vantor
