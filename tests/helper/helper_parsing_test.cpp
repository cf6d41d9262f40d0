// The helper's pure operations: option parser, key source, payload, multipart body, answer parsing.
#include "image_result.h"
#include "key_source.h"
#include "options.h"
#include "payload.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "tarn_error.h"
#include "tarn_texts.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <optional>
#include <variant>

namespace TarnAPI {
namespace {

using namespace Qt::Literals::StringLiterals;
using vantor::test::TempHome;

// The message of the TarnError that `action` throws, or nothing when it succeeds.
template <typename Action>
std::optional<QString> failureOf(Action action) {
    // Only TarnError is turned into a message. Another exception type passes through and fails the
    // running test, so a wrong kind of error cannot look like an expected refusal.
    try {
        action();
        return std::nullopt;
    } catch (const TarnError& error) {
        return error.message();
    }
}

// The parser's contract is strict pairs of name and value: anything that breaks the pattern gives
// the same badArguments message, so the rows need no text of their own.
TEST(OptionParser, ReadsPairsAndRefusesEveryBreach) {
    struct Row {
        const char* name;
        QStringList arguments;
        std::optional<Options> expected;  // nothing: refused
    };
    // Position decides what is a name: in "--prompt --out" the second word is the value of the
    // first, although it looks like an option. An empty value is allowed and stored, a repeated
    // name is refused instead of the last one winning, and values are not trimmed.
    const QList<Row> rows{
        {"empty list", {}, Options{}},
        {"all six",
         {u"--prompt"_s, u"p"_s, u"--out"_s, u"/o"_s, u"--image"_s, u"/i"_s, u"--model"_s, u"m"_s,
          u"--size"_s, u"s"_s, u"--quality"_s, u"q"_s},
         Options{{u"--prompt"_s, u"p"_s},
                 {u"--out"_s, u"/o"_s},
                 {u"--image"_s, u"/i"_s},
                 {u"--model"_s, u"m"_s},
                 {u"--size"_s, u"s"_s},
                 {u"--quality"_s, u"q"_s}}},
        {"value starting with dashes",
         {u"--prompt"_s, u"--out"_s},
         Options{{u"--prompt"_s, u"--out"_s}}},
        {"value kept verbatim",
         {u"--prompt"_s, u"  a b \n"_s},
         Options{{u"--prompt"_s, u"  a b \n"_s}}},
        {"empty value", {u"--model"_s, u""_s}, Options{{u"--model"_s, u""_s}}},
        {"name without value", {u"--prompt"_s}, std::nullopt},
        {"odd count", {u"--prompt"_s, u"a"_s, u"--out"_s}, std::nullopt},
        {"repeated name", {u"--prompt"_s, u"a"_s, u"--prompt"_s, u"b"_s}, std::nullopt},
        {"unknown name", {u"--promt"_s, u"a"_s}, std::nullopt},
        {"upper case name", {u"--PROMPT"_s, u"a"_s}, std::nullopt},
        {"value in name position", {u"a"_s, u"--prompt"_s}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty Options is a valid expectation, as in the first row; only a missing one means
        // refusal.
        if (row.expected) {
            EXPECT_EQ(options(row.arguments), *row.expected);
        } else {
            EXPECT_EQ(failureOf([&] { options(row.arguments); }), texts::badArguments);
        }
    }
}

TEST(KeySource, EnvironmentFirstThenFileWithFormatRules) {
    // The same key that goodFile holds, so a row expecting it shows that the file was read.
    const QString good = u"sk-tarn-0123"_s;
    struct Row {
        const char* name;
        std::optional<QString> environmentKey;   // TARN_API_KEY when set
        std::optional<QByteArray> file;          // auth.json content when present
        // Both alternatives have the same type, so they can be told apart only by index; the two
        // lambdas below construct them by index for the same reason.
        std::variant<QString, QString> outcome;  // index 0: the key; index 1: the failure message
    };
    const auto key_ = [](const QString& k) {
        return std::variant<QString, QString>(std::in_place_index<0>, k);
    };
    const auto fails = [](const QString& m) {
        return std::variant<QString, QString>(std::in_place_index<1>, m);
    };
    const QByteArray goodFile = R"({"OPENAI_API_KEY":"sk-tarn-0123","other":1})";
    // Empty values are treated differently by source: an empty variable counts as absent and the
    // file is tried, while an empty string in the file is malformed. A malformed variable ends the
    // search even when the file is good. Whitespace, control and invisible format characters are
    // refused wherever they stand, including one that takes two UTF-16 units, but letters outside
    // ASCII are accepted. A member that is missing or not a string counts as no key at all.
    const QList<Row> rows{
        {"environment wins over the file", u"env-key"_s, goodFile, key_(u"env-key"_s)},
        {"empty environment value counts as absent", u""_s, goodFile, key_(good)},
        {"environment key with trailing line break", u"env-key\n"_s, goodFile,
         fails(texts::keyMalformed)},
        {"environment key with zero-width space", u"env\u200Bkey"_s, goodFile,
         fails(texts::keyMalformed)},
        {"environment key with no-break space", u"env\u00A0key"_s, std::nullopt,
         fails(texts::keyMalformed)},
        {"environment key with tab", u"env\tkey"_s, std::nullopt, fails(texts::keyMalformed)},
        {"environment key with next line", u"env\u0085key"_s, std::nullopt,
         fails(texts::keyMalformed)},
        {"environment key with format character beyond the BMP",
         u"env"_s + QString::fromUcs4(U"\U000E0001") + u"key"_s, std::nullopt,
         fails(texts::keyMalformed)},
        {"non-ASCII letters are fine", u"鍵-ключ"_s, std::nullopt, key_(u"鍵-ключ"_s)},
        {"no environment, no file", std::nullopt, std::nullopt, fails(texts::keyMissing)},
        {"file key", std::nullopt, goodFile, key_(good)},
        {"file key untrimmed with trailing line break", std::nullopt,
         R"({"OPENAI_API_KEY":"abc\n"})", fails(texts::keyMalformed)},
        {"file key empty", std::nullopt, R"({"OPENAI_API_KEY":""})", fails(texts::keyMalformed)},
        {"file without the member", std::nullopt, R"({"key":"abc"})", fails(texts::keyMissing)},
        {"member not a string", std::nullopt, R"({"OPENAI_API_KEY":12})", fails(texts::keyMissing)},
        {"top level not an object", std::nullopt, R"(["abc"])", fails(texts::keyMissing)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new home for each row, so that a key file from an earlier row cannot answer for a
        // later one.
        TempHome home;
        // Starts empty instead of from the system's environment, so a TARN_API_KEY set on the
        // machine has no influence.
        QProcessEnvironment environment;
        environment.insert(u"HOME"_s, home.path());
        if (row.environmentKey) {
            environment.insert(u"TARN_API_KEY"_s, *row.environmentKey);
        }
        if (row.file) {
            vantor::test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, *row.file);
        }
        if (row.outcome.index() == 0) {
            EXPECT_EQ(key(environment, home.path()), std::get<0>(row.outcome));
        } else {
            EXPECT_EQ(failureOf([&] { key(environment, home.path()); }), std::get<1>(row.outcome));
        }
    }
}

TEST(KeySource, FileThatIsNotJsonGivesTheReadersFailure) {
    TempHome home;
    // Text in the style of a shell assignment, which is not JSON.
    vantor::test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, "OPENAI_API_KEY=abc");
    const std::optional<QString> failure =
        failureOf([&] { key(QProcessEnvironment(), home.path()); });
    // The exact wording belongs to the JSON reader and is not fixed here; it only has to exist and
    // differ from the two key messages, so that a damaged file is not reported as a missing key.
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(*failure, texts::keyMissing);
    EXPECT_NE(*failure, texts::keyMalformed);
    EXPECT_FALSE(failure->isEmpty());
}

TEST(Payload, DefaultsRequiredPromptAndQuality) {
    // The spaces and the line break around the prompt must come through: trimming may serve to
    // decide whether it is empty, but not to change what is sent.
    const QJsonObject defaults = payload({{u"--prompt"_s, u"  a cat \n"_s}});
    // Comparing bytes is stable because QJsonObject writes its keys in sorted order, however they
    // were inserted. It also shows that n is a number and not a string.
    EXPECT_EQ(
        QJsonDocument(defaults).toJson(QJsonDocument::Compact),
        R"({"model":"chatgpt-image-latest","n":1,"prompt":"  a cat \n","quality":"low","size":"1024x1024"})");

    // The empty model stays empty: a default replaces an option that is absent, not one that was
    // given without content.
    const QJsonObject chosen = payload({{u"--prompt"_s, u"p"_s},
                                        {u"--model"_s, u""_s},
                                        {u"--size"_s, u"2x2"_s},
                                        {u"--quality"_s, u"auto"_s}});
    EXPECT_EQ(chosen.value(u"model"_s), u""_s);
    EXPECT_EQ(chosen.value(u"size"_s), u"2x2"_s);
    EXPECT_EQ(chosen.value(u"quality"_s), u"auto"_s);

    struct Row {
        const char* name;
        Options options;
        QString message;
    };
    // A prompt of nothing but whitespace is missing, and that includes Unicode whitespace such as
    // the ideographic space and the line separator. Quality is compared case-sensitively. The last
    // row breaks both rules and reports the prompt, which fixes the order of the checks.
    const QList<Row> rows{
        {"no prompt", {}, texts::promptMissing},
        {"empty prompt", {{u"--prompt"_s, u""_s}}, texts::promptMissing},
        {"spaces and line breaks only",
         {{u"--prompt"_s, u" \t\r\n\u3000\u2028"_s}},
         texts::promptMissing},
        {"quality in upper case",
         {{u"--prompt"_s, u"p"_s}, {u"--quality"_s, u"LOW"_s}},
         texts::qualityMalformed},
        {"quality unknown",
         {{u"--prompt"_s, u"p"_s}, {u"--quality"_s, u"best"_s}},
         texts::qualityMalformed},
        {"prompt checked before quality", {{u"--quality"_s, u"x"_s}}, texts::promptMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf([&] { payload(row.options); }), row.message);
    }
}

TEST(Multipart, BodyMatchesByteForByte) {
    const QJsonObject fields = payload({{u"--prompt"_s, u"貓 \"quoted\""_s}});
    // The length is needed because the data contains a zero byte: without it the array would end
    // after 6 of the 8 bytes. The line break and the byte 0xff show that the image is copied
    // without any text conversion.
    const QByteArray image("\x89PNG\r\n\0\xff", 8);
    // The number n is written as plain text, the prompt as UTF-8, and its quotes are not escaped
    // because they stand in a part's content and not in a header.
    const QByteArray expected =
        QByteArray(
            "--B\r\n"
            "Content-Disposition: form-data; name=\"model\"\r\n\r\n"
            "chatgpt-image-latest\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"n\"\r\n\r\n"
            "1\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"prompt\"\r\n\r\n") +
        u"貓 \"quoted\""_s.toUtf8() +
        QByteArray(
            "\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"quality\"\r\n\r\n"
            "low\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"size\"\r\n\r\n"
            "1024x1024\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"image\"; filename=\"input.png\"\r\n"
            "Content-Type: image/png\r\n\r\n") +
        image + "\r\n--B--\r\n";
    // The caller supplies the boundary, so a fixed "B" makes the whole body predictable.
    EXPECT_EQ(multipart(fields, image, u"input.png"_s, u"image/png"_s, u"B"_s), expected);
}

TEST(ImageResult, TakesBase64ThenHttpsAddressFromTheFirstElement) {
    // Two images are offered, and only the first may be used.
    const ImageResult inlined =
        imageResult(R"({"data":[{"b64_json":"dGVzdA=="},{"b64_json":"eA=="}]})");
    EXPECT_EQ(inlined.kind, ImageResult::Kind::bytes);
    EXPECT_EQ(inlined.bytes, "test");

    // An empty b64_json does not count as an image, so the address is taken, with its query kept
    // intact.
    const ImageResult address =
        imageResult(R"({"data":[{"b64_json":"","url":"https://cdn.example/a/b.png?sig=1"}]})");
    EXPECT_EQ(address.kind, ImageResult::Kind::url);
    EXPECT_EQ(address.url.toString(), u"https://cdn.example/a/b.png?sig=1"_s);

    // An undecodable b64_json falls through to the address.
    EXPECT_EQ(
        imageResult(R"({"data":[{"b64_json":"dGVz\ndA==","url":"https://cdn.example/x"}]})").kind,
        ImageResult::Kind::url);

    struct Row {
        const char* name;
        QByteArray answer;
        QString message;
    };
    // Two messages separate two stages. answerLacksData means that there is no first element that
    // is an object; answerLacksImage means that there is one, but it holds neither strict base64
    // nor an acceptable address. Strict means the standard alphabet, full padding and no line
    // breaks: "dGVzdA" has 6 characters and would need "==" to reach 8. An address needs https in
    // lower case and a host, and must not carry a user.
    const QList<Row> rows{
        {"empty data", R"({"data":[]})", texts::answerLacksData},
        {"no data", R"({"images":[]})", texts::answerLacksData},
        {"data not an array", R"({"data":{"b64_json":"dGVzdA=="}})", texts::answerLacksData},
        {"element not an object", R"({"data":["dGVzdA=="]})", texts::answerLacksData},
        {"top level array", R"([{"b64_json":"dGVzdA=="}])", texts::answerLacksData},
        {"only an http address", R"({"data":[{"url":"http://cdn.example/x.png"}]})",
         texts::answerLacksImage},
        {"scheme in upper case", R"({"data":[{"url":"HTTPS://cdn.example/x.png"}]})",
         texts::answerLacksImage},
        {"address with a user", R"({"data":[{"url":"https://u:p@cdn.example/x.png"}]})",
         texts::answerLacksImage},
        {"address without host", R"({"data":[{"url":"https:///x.png"}]})", texts::answerLacksImage},
        {"base64 with a line break", R"({"data":[{"b64_json":"dGVz\ndA=="}]})",
         texts::answerLacksImage},
        {"base64 without padding", R"({"data":[{"b64_json":"dGVzdA"}]})", texts::answerLacksImage},
        {"base64 url alphabet", R"({"data":[{"b64_json":"-_-_"}]})", texts::answerLacksImage},
        {"base64 of nothing", R"({"data":[{"b64_json":""}]})", texts::answerLacksImage},
        {"b64_json not a string", R"({"data":[{"b64_json":5}]})", texts::answerLacksImage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf([&] { imageResult(row.answer); }), row.message);
    }

    // Text that is not JSON must fail with a message other than the one for an answer without
    // data, so the two cases can be told apart.
    const std::optional<QString> parse = failureOf([] { imageResult("not json"); });
    ASSERT_TRUE(parse.has_value());
    EXPECT_NE(*parse, texts::answerLacksData);
}

}  // namespace
}  // namespace TarnAPI
