/*
 * Checks that SwitcherCore::configString finds a quoted value by key and section in settings text,
 * and returns nothing for other forms of key or value. One parameterized test runs over a table of
 * texts, from plain pairs to section headers, line endings and pattern characters in the key.
 */
#include "engine/switcher_core.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

struct ConfigCase {
    const char* name;
    const char* text;
    const char* key;
    // Empty means the lines before the first header. Otherwise it is the whole header with its
    // brackets, compared as text, so [ model_providers.custom ] with inner spaces is not a match
    // for [model_providers.custom].
    const char* section;
    // nullopt means that nothing is found, which differs from finding an empty string.
    std::optional<const char*> expected;
};

class ConfigStringTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigStringTest, ReadsOnlySingleLineQuotedValues) {
    const ConfigCase& c = GetParam();
    const auto found = SwitcherCore::configString(
        QString::fromUtf8(c.text), QString::fromUtf8(c.key), QString::fromUtf8(c.section));
    if (c.expected) {
        // Stops the test before the dereference below when nothing was found.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, QString::fromUtf8(*c.expected));
    } else {
        // The streamed part runs just when the check fails, which is when found holds a value, so
        // the dereference is valid.
        EXPECT_FALSE(found.has_value()) << found->toStdString();
    }
}

// Escaped quotes, triple quotes and quoted or dotted keys are valid TOML but still give nothing,
// so a caller gets a plainly written value or none. With model set to "a" and then "b", the first
// wins. The key is matched literally: a.b does not find axb.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigStringTest,
    ::testing::Values(
        ConfigCase{"DoubleQuoted", "model_provider = \"custom\"\n", "model_provider", "", "custom"},
        ConfigCase{"NoSpaces", "model_provider=\"custom\"", "model_provider", "", "custom"},
        ConfigCase{"TrailingComment", "model_provider = \"custom\"   # chosen\n", "model_provider",
                   "", "custom"},
        ConfigCase{"IndentedSingleQuoted", "   model_provider = 'single'\n", "model_provider", "",
                   "single"},
        ConfigCase{"BareValue", "model_provider = custom\n", "model_provider", "", std::nullopt},
        ConfigCase{"Number", "model_provider = 5\n", "model_provider", "", std::nullopt},
        ConfigCase{"Boolean", "model_provider = true\n", "model_provider", "", std::nullopt},
        ConfigCase{"EscapedQuote", "model_provider = \"a\\\"b\"\n", "model_provider", "",
                   std::nullopt},
        ConfigCase{"MultiLine", "model_provider = \"\"\"\ncustom\n\"\"\"\n", "model_provider", "",
                   std::nullopt},
        ConfigCase{"QuotedKey", "\"model_provider\" = \"custom\"\n", "model_provider", "",
                   std::nullopt},
        ConfigCase{"DottedKey", "x.model_provider = \"custom\"\n", "model_provider", "",
                   std::nullopt},
        ConfigCase{"CommentedOut", "# model_provider = \"custom\"\n", "model_provider", "",
                   std::nullopt},
        ConfigCase{"AfterHeaderNotTopLevel", "[other]\nmodel_provider = \"custom\"\n",
                   "model_provider", "", std::nullopt},
        ConfigCase{"FirstWins", "model = \"a\"\nmodel = \"b\"\n", "model", "", "a"},
        ConfigCase{
            "InSection",
            "base_url = \"top\"\n[model_providers.custom] # the one\nbase_url = \"https://x/v1\"\n",
            "base_url", "[model_providers.custom]", "https://x/v1"},
        ConfigCase{"OtherSection", "[model_providers.other]\nbase_url = \"https://x\"\n",
                   "base_url", "[model_providers.custom]", std::nullopt},
        ConfigCase{"SpacedHeaderIsAnotherTable",
                   "[ model_providers.custom ]\nbase_url = \"https://x\"\n", "base_url",
                   "[model_providers.custom]", std::nullopt},
        ConfigCase{"ArrayOfTablesHeader", "[[model_providers.custom]]\nbase_url = \"u\"\n",
                   "base_url", "[[model_providers.custom]]", "u"},
        ConfigCase{"CrLfLines", "a = \"1\"\r\nmodel_provider = \"crlf\"\r\n", "model_provider", "",
                   "crlf"},
        ConfigCase{"UnicodeLineSeparator", "[t]\u2028model = \"x\"", "model", "", std::nullopt},
        ConfigCase{"KeyWithMetacharacters", "a.b+c = \"v\"\n", "a.b+c", "", "v"},
        ConfigCase{"MetacharactersAreLiteral", "axb = \"v\"\n", "a.b", "", std::nullopt},
        ConfigCase{"EmptyText", "", "model", "", std::nullopt}),
    [](const ::testing::TestParamInfo<ConfigCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vantor
