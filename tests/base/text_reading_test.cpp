/*
 * Checks that text is accepted only as strict UTF-8, first with decodeUtf8 on bytes in memory and
 * then with readUtf8File on real files. The path handed to decodeUtf8 shows up in the failure
 * text. Reading a file adds failures of its own, for a missing file or one that is not regular.
 */
#include "base/text_reading.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;
using test::Scratch;

TEST(TextReading, ValidUtf8IsDecoded) {
    EXPECT_EQ(decodeUtf8({}, u"p"_s), QString());
    EXPECT_EQ(decodeUtf8("model = \"gpt\"\n", u"p"_s), u"model = \"gpt\"\n"_s);
    EXPECT_EQ(decodeUtf8("節點 😀", u"p"_s), u"節點 😀"_s);
    // The _ba literal keeps its full length, while a plain char pointer would end at the zero byte
    // and hide the "b".
    EXPECT_EQ(decodeUtf8("a\0b"_ba, u"p"_s), QString(u"a\0b"_s));
    // This is U+10FFFF, the highest code point; the table below refuses the very next one, f4 90
    // 80 80.
    EXPECT_EQ(decodeUtf8("\xf4\x8f\xbf\xbf", u"p"_s), QString::fromUcs4(U"\U0010FFFF", 1));
}

// Anything that is not strictly UTF-8 fails, wherever it is in the text.
TEST(TextReading, InvalidUtf8IsRefusedNamingThePath) {
    const QString path = u"/home/u/.codex/config.toml"_s;
    const QString failure = u"檔案不是有效的 UTF-8 文字：/home/u/.codex/config.toml"_s;
    // The row cut in the middle joins two pieces because a hex escape runs on over hex digits, and
    // a, b and c are such digits.
    const struct {
        const char* name;
        QByteArray data;
    } rows[] = {
        {"a lone continuation byte", "ok \x80 ok"},
        {"a byte never used", "\xff"},
        {"Latin-1 text", "caf\xe9"},
        {"a sequence cut at the end", "ok \xe7\xaf"},
        {"a sequence cut in the middle", QByteArray("\xe7\xaf") + "abc"},
        {"an overlong slash", "\xc0\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf"},
        {"an encoded surrogate", "\xed\xa0\x80"},
        {"a code point above U+10FFFF", "\xf4\x90\x80\x80"},
        {"UTF-16 text", "\xff\xfe\x61\x00"_ba},
    };
    // A lenient decoder would put replacement characters here and lose the original bytes; each
    // row has to fail instead. The overlong rows are longer spellings of "/", which has just one
    // valid form, the byte 2f.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf([&] { decodeUtf8(row.data, path); }), failure);
    }
}

TEST(TextReading, ReadUtf8FileReadsTextOrFails) {
    Scratch scratch;
    test::writeBytes(scratch / u"good"_s, "名稱 = \"節點\"\n");
    test::writeBytes(scratch / u"bad"_s, "name = \"\xe7\xaf\"\n");
    test::makePipe(scratch / u"pipe"_s);
    EXPECT_EQ(readUtf8File(scratch / u"good"_s), u"名稱 = \"節點\"\n"_s);
    EXPECT_EQ(failureOf([&] { readUtf8File(scratch / u"bad"_s); }),
              u"檔案不是有效的 UTF-8 文字："_s + scratch / u"bad"_s);
    EXPECT_EQ(failureOf([&] { readUtf8File(scratch / u"missing"_s); }),
              scratch / u"missing: No such file or directory"_s);
    // Nothing writes to this pipe, so an open that waits for a writer would hang the test here.
    EXPECT_EQ(failureOf([&] { readUtf8File(scratch / u"pipe"_s); }),
              u"不是一般檔案，未讀取："_s + scratch / u"pipe"_s);
}

}  // namespace
}  // namespace vantor
