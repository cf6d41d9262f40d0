/*
 * Pins which characters end a line, how text is divided at them and what trimming takes away.
 * splitLines and forEachLine run over one table, so the list and the visits have to agree, and so
 * do trimSpacesAndTabs and its view form. trimmedBy takes a predicate that picks the characters to
 * drop.
 */
#include "base/text_lines.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(TextLines, LineBreakCharacters) {
    for (const char16_t c : {u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029'}) {
        EXPECT_TRUE(isLineBreak(QChar(c))) << int(c);
    }
    // Several of these are direct neighbours of real breaks, such as U+0084 before U+0085, and
    // U+2027 and U+202A around the pair U+2028 and U+2029, so a range that is one too wide fails.
    for (const char16_t c : {u'\t', u' ', u'\0', u'\u000E', u'\u001C', u'\u0084', u'\u00A0',
                             u'\u2027', u'\u202A', u'a'}) {
        EXPECT_FALSE(isLineBreak(QChar(c))) << int(c);
    }
}

TEST(TextLines, EveryBreakEndsALineOfItsOwn) {
    const struct {
        QString text;
        QStringList lines;
    } rows[] = {
        {u""_s, {u""_s}},
        {u"a"_s, {u"a"_s}},
        {u"a\n"_s, {u"a"_s, u""_s}},
        {u"\n"_s, {u""_s, u""_s}},
        {u"a\r\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"a\n\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {u"a\rb\vc\fd"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {u"鍵 = 1\u2028x\u2029y\u0085z"_s, {u"鍵 = 1"_s, u"x"_s, u"y"_s, u"z"_s}},
        {u" \t padded \t"_s, {u" \t padded \t"_s}},
    };
    // A text with n breaks has n + 1 lines, so empty text is one empty line and a final break adds
    // one. "\r\n" counts as two breaks: "a\r\nb" gives "a", an empty line and "b".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(splitLines(row.text), row.lines);
        QStringList visited;
        forEachLine(row.text, [&](QStringView line) {
            visited.append(line.toString());
            return true;
        });
        EXPECT_EQ(visited, row.lines);
    }
}

TEST(TextLines, ForEachLineStopsWhenTheVisitSaysSo) {
    QStringList visited;
    forEachLine(u"a\nstop\nc\nd"_s, [&](QStringView line) {
        visited.append(line.toString());
        // The answer is taken after the visit, so the line "stop" is still recorded and "c" is the
        // first one left out.
        return line != u"stop";
    });
    EXPECT_EQ(visited, (QStringList{u"a"_s, u"stop"_s}));
}

TEST(TextLines, TrimmingTakesOnlySpacesAndTabsFromBothEnds) {
    const struct {
        QString text;
        QString trimmed;
    } rows[] = {
        {u""_s, u""_s},
        {u" \t "_s, u""_s},
        {u"\t a b \t"_s, u"a b"_s},
        {u"a"_s, u"a"_s},
        {u"\na\r"_s, u"\na\r"_s},
        {u"\u00A0a\u3000"_s, u"\u00A0a\u3000"_s},
        {u" \v x \f "_s, u"\v x \f"_s},
    };
    // Trimming ends at the first character that is neither space nor tab: " \v x \f " loses its
    // outer spaces but keeps \v and \f and the spaces inside them.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(trimSpacesAndTabs(row.text), row.trimmed);
        EXPECT_EQ(trimSpacesAndTabsView(row.text).toString(), row.trimmed);
    }
    EXPECT_EQ(trimmedBy(u"--a-b--"_s, [](QChar c) { return c == u'-'; }).toString(), u"a-b"_s);
    EXPECT_TRUE(trimmedBy(u"----"_s, [](QChar c) { return c == u'-'; }).isEmpty());
}

}  // namespace
}  // namespace vantor
