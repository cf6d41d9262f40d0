/*
 * Pins the JSON layer from both sides: the exact bytes it writes and the exact text it fails with
 * when it refuses input. Encoding and parsing are checked against each other by round trips, dates
 * by converting to seconds and back, and typed member reads by one good object and a table of bad
 * ones. Refusals go through failureOf, which hands back the message of what the callable threw, so
 * whole strings are compared, including the source name given by the caller. The tests share no
 * state and can run in any order.
 */
#include "base/json_codec.h"
#include "base_fixtures.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QTimeZone>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::failureOf;

TEST(JsonCodec, EncodesPrettyWithSortedKeysAtEveryLevel) {
    QJsonObject inner;
    inner.insert(u"zeta"_s, true);
    inner.insert(u"alpha"_s, QJsonArray{1, u"x"_s, QJsonValue::Null});
    QJsonObject outer;
    outer.insert(u"b"_s, 1.5);
    outer.insert(u"a"_s, inner);
    outer.insert(u"C"_s, u"名稱 \"quoted\""_s);
    EXPECT_EQ(json::encode(outer),
              "{\n"
              "    \"C\": \"名稱 \\\"quoted\\\"\",\n"
              "    \"a\": {\n"
              "        \"alpha\": [\n"
              "            1,\n"
              "            \"x\",\n"
              "            null\n"
              "        ],\n"
              "        \"zeta\": true\n"
              "    },\n"
              "    \"b\": 1.5\n"
              "}\n");
    // An object or array ends with a newline, even an empty one, whose brackets still take a line
    // each. A bare string, number or null gets no newline.
    EXPECT_EQ(json::encode(QJsonArray{}), "[\n]\n");
    EXPECT_EQ(json::encode(u"a\"b"_s), "\"a\\\"b\"");
    EXPECT_EQ(json::encode(42), "42");
    EXPECT_EQ(json::encode(QJsonValue::Null), "null");

    // What is encoded parses back to the same value.
    EXPECT_EQ(json::parseObject(json::encode(outer), u"f"_s), outer);
}

TEST(JsonCodec, DatesAreSecondsSince2001) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(json::toReferenceSeconds(reference), 0.0);
    EXPECT_EQ(json::fromReferenceSeconds(0), reference);
    // From 1970 to 2001 there are 31 years with 8 leap days: 31 * 365 + 8 = 11323 days, times
    // 86400 gives 978307200 seconds. Instants before the reference are negative.
    EXPECT_EQ(json::toReferenceSeconds(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC)),
              -978307200.0);
    // Another zone names the same instant.
    EXPECT_EQ(
        json::toReferenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(8, 0), QTimeZone(8 * 3600))),
        0.0);

    // The rows are a leap day, an instant before the reference and one far after it. Their
    // milliseconds have no exact binary fraction, so the way back has to round: the 1999 row is
    // -31622400.999 seconds, and cutting off instead of rounding could lose a millisecond.
    for (const QDateTime& date : {QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789), Qt::UTC),
                                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 1), Qt::UTC),
                                  QDateTime(QDate(2100, 6, 1), QTime(0, 0, 0, 999), Qt::UTC)}) {
        SCOPED_TRACE(date.toString(Qt::ISODateWithMs).toStdString());
        const QDateTime back = json::fromReferenceSeconds(json::toReferenceSeconds(date));
        EXPECT_EQ(back, date);
        // Comparing two QDateTime values compares instants, whatever their zone, so the zone needs
        // a check of its own.
        EXPECT_EQ(back.timeSpec(), Qt::UTC);
    }
    // Near 7.3e8 neighbouring doubles are about 1.2e-7 apart, so the tolerance leaves room for a
    // few steps of error yet still tells milliseconds apart.
    EXPECT_NEAR(
        json::toReferenceSeconds(QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789), Qt::UTC)),
        730902896.789, 1e-6);
    // Fractions below a millisecond round to the nearest one.
    EXPECT_EQ(json::fromReferenceSeconds(1.0004), reference.addMSecs(1000));
    // 1.0006 seconds are 1000.6 milliseconds and become 1001, while the 1000.4 above fall to 1000.
    EXPECT_EQ(json::fromReferenceSeconds(1.0006), reference.addMSecs(1001));
    EXPECT_EQ(json::fromReferenceSeconds(-0.25), reference.addMSecs(-250));
}

TEST(JsonCodec, ParsingRefusesWhatIsNotADocumentNamingTheSource) {
    EXPECT_TRUE(json::parseDocument("  [1, 2] ", u"f"_s).isArray());
    EXPECT_TRUE(json::parseDocument("{}", u"f"_s).isObject());
    const struct {
        QByteArray data;
        const char16_t* failure;
    } rows[] = {
        {"", u"nodes.json: illegal value (offset 0)"},
        {"42", u"nodes.json: illegal value (offset 1)"},
        {"null", u"nodes.json: illegal value (offset 1)"},
        {"{", u"nodes.json: unterminated object (offset 1)"},
        {"{\"a\":1,}", u"nodes.json: object is missing after a comma (offset 8)"},
        {"{} x", u"nodes.json: garbage at the end of the document (offset 3)"},
        {"{\"a\":\"\xff\"}", u"nodes.json: invalid UTF8 string (offset 6)"},
    };
    // A bare 42 or null is refused although it is a JSON value, since a document has to be an
    // object or an array. Offsets count bytes from 0: in the UTF-8 row the bad byte is at 6, but
    // for the trailing comma the offset 8 lies just past the closing brace. The wording comes from
    // Qt's parser, so it can change with Qt.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.data.toStdString());
        EXPECT_EQ(failureOf([&] { json::parseDocument(row.data, u"nodes.json"_s); }),
                  QString::fromUtf16(row.failure));
        // parseObject has to pass on the same failure unchanged, before it looks at the kind of
        // document.
        EXPECT_EQ(failureOf([&] { json::parseObject(row.data, u"nodes.json"_s); }),
                  QString::fromUtf16(row.failure));
    }
    // An array parses, so this refusal comes after parsing and has no offset.
    EXPECT_EQ(failureOf([] { json::parseObject("[{}]", u"nodes.json"_s); }),
              u"nodes.json: the JSON text is not an object"_s);
}

TEST(JsonCodec, RequiredMembersOfTheirType) {
    const QJsonObject object =
        json::parseObject(R"({"name":"節點","count":3,"inner":{"k":"v"},"none":null})", u"f"_s);
    EXPECT_EQ(json::requireString(object, u"name"_s, u"f"_s), u"節點"_s);
    EXPECT_EQ(json::requireNumber(object, u"count"_s, u"f"_s), 3.0);
    EXPECT_EQ(json::requireObject(object, u"inner"_s, u"f"_s), (QJsonObject{{u"k"_s, u"v"_s}}));

    const QString source = u"/home/u/.codex/nodes.json"_s;
    const struct {
        const char16_t* key;
        std::function<void()> read;
        const char16_t* failure;
    } rows[] = {
        {u"missing", [&] { json::requireString(object, u"missing"_s, source); }, u"a string"},
        {u"count", [&] { json::requireString(object, u"count"_s, source); }, u"a string"},
        {u"none", [&] { json::requireString(object, u"none"_s, source); }, u"a string"},
        {u"name", [&] { json::requireNumber(object, u"name"_s, source); }, u"a number"},
        {u"missing", [&] { json::requireNumber(object, u"missing"_s, source); }, u"a number"},
        {u"name", [&] { json::requireObject(object, u"name"_s, source); }, u"an object"},
        {u"none", [&] { json::requireObject(object, u"none"_s, source); }, u"an object"},
    };
    // An absent member, one of another type and an explicit null give the same message. The table
    // holds just the end of it; the source, key and fixed words are joined here.
    for (const auto& row : rows) {
        const QString expected = source + u": member \""_s + QString::fromUtf16(row.key) +
                                 u"\" is missing or is not "_s + QString::fromUtf16(row.failure);
        EXPECT_EQ(failureOf(row.read), expected);
    }
}

TEST(JsonCodec, StringMapsBothWays) {
    // The empty value has to survive as a member of its own and not be dropped, which the size of
    // 3 below confirms.
    const QMap<QString, QString> map{{u"b"_s, u"2"_s}, {u"a"_s, u""_s}, {u"鍵"_s, u"值"_s}};
    const QJsonObject object = json::fromStringMap(map);
    EXPECT_EQ(object.size(), 3);
    EXPECT_EQ(json::stringMap(object, u"f"_s), map);
    EXPECT_EQ(json::stringMap(json::parseObject(json::encode(object), u"f"_s), u"f"_s), map);
    EXPECT_TRUE(json::stringMap(QJsonObject{}, u"f"_s).isEmpty());

    // One value that is not a string refuses the whole map, although "a" is fine, with the same
    // message that requireString gives.
    EXPECT_EQ(failureOf([] {
                  json::stringMap(json::parseObject(R"({"a":"1","b":2})", u"env.json"_s),
                                  u"env.json"_s);
              }),
              u"env.json: member \"b\" is missing or is not a string"_s);
}

}  // namespace
}  // namespace vantor
