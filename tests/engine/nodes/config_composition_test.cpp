/*
 * Checks how compose merges a live settings file with a node's file: service settings such as
 * model, model_provider, provider tables and profiles come from the node, while the rest of the
 * live file stays and is counted in kept. One parameterized test runs over a table of rows that
 * hold both inputs with the expected outcome, text and counts. The rows go from ordinary merges
 * through comments, line breaks and encodings to absent and invalid files. The outcome is composed
 * for merged text, nodeFile when the node's side is taken as it stands, and fallback when the
 * inputs cannot be merged.
 */
#include "engine/nodes/config_composition.h"

#include <gtest/gtest.h>

namespace vantor::config {
namespace {

using Outcome = Composition::Outcome;

// The institution's node as the engine writes it.
constexpr const char* kTarnTop =
    "model_provider = \"custom\"\n"
    "model = \"gpt-5.6-luna\"\n"
    "model_reasoning_effort = \"high\"\n"
    "cli_auth_credentials_store = \"file\"\n";
// Kept apart from the top-level keys because in TOML a key after a table header belongs to that
// table. The user's own keys and tables therefore go between the two parts. The leading line break
// makes the blank line before the header.
constexpr const char* kTarnTable =
    "\n"
    "[model_providers.custom]\n"
    "name = \"Tarn API\"\n"
    "base_url = \"https://api.example.edu/v1\"\n"
    "requires_openai_auth = true\n"
    "wire_api = \"responses\"\n";

// With nothing of the user's in between, the two parts make up the complete node file.
std::string tarn() {
    return std::string(kTarnTop) + kTarnTable;
}

struct CompositionCase {
    // Also becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    // An absent file is nullopt, which is a different input from an empty one. An unclosed header
    // such as [tui makes the live file invalid: the outcome is fallback and the counts stay zero,
    // although approval_policy was there to keep.
    std::optional<std::string> live;
    // A node file that sets model twice is invalid TOML, yet its text is still what comes out,
    // unchanged.
    std::optional<std::string> node;
    // composed also covers a node file that merely loses its leading comment and a stale server
    // table, because the text is then no longer the node's own, byte for byte.
    Outcome outcome;
    // nullopt means that no file text results, as when the node has no file and the live file
    // holds nothing of the user's own.
    std::optional<std::string> expected;
    // The numbers are mcpServers, projects and others, in that order. In the first row {1, 1, 1}
    // stands for the docs server, the work project and approval_policy.
    KeptSettings kept;
};

// GoogleTest prints a failing parameter through this operator, which it finds in the namespace of
// the type; without it the struct would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const CompositionCase& c) {
    return out << c.name;
}

// Carries absence through as nullopt instead of turning it into empty bytes. The bytes of the
// string are copied without conversion, so the invalid \xff of the last row reaches compose as it
// is.
std::optional<QByteArray> bytes(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return QByteArray::fromStdString(*text);
}

class ComposeTest : public ::testing::TestWithParam<CompositionCase> {};

// A traced example: a live file with model and hide_agent_reasoning, and no node file, gives
// hide_agent_reasoning alone. model belongs to the service side, so it goes even when the node has
// nothing to put in its place.
TEST_P(ComposeTest, KeepsTheUsersOwnPartAndTakesTheServiceFromTheNode) {
    const CompositionCase& c = GetParam();
    const Composition result = compose(bytes(c.live), bytes(c.node));
    EXPECT_EQ(result.outcome, c.outcome);
    // This has to be an ASSERT, because the comparison below dereferences result.text, which is
    // undefined for an empty optional.
    ASSERT_EQ(result.text.has_value(), c.expected.has_value());
    if (c.expected) {
        // The whole text is compared, so order, blank lines and line endings count as well as the
        // settings.
        EXPECT_EQ(result.text->toStdString(), *c.expected);
    }
    // The counts are streamed one by one so that a mismatch shows its numbers.
    EXPECT_EQ(result.kept, c.kept)
        << result.kept.mcpServers << " " << result.kept.projects << " " << result.kept.others;
}

// One server and one project, both the user's own. The text starts without a blank line, so the
// rows that use it supply the one in front.
const std::string kOwnTables =
    "[mcp_servers.docs]\n"
    "command = \"docs-mcp\"\n"
    "\n"
    "[projects.\"/home/user/work\"]\n"
    "trust_level = \"trusted\"\n";

// Some rows turn on one detail. sandbox_mode and [mcp_servers.stale] in a node file are dropped,
// since the user's part is taken from the live side. An invalid node file gives fallback when the
// live file has something to lose, and nodeFile when it has nothing. A comment right above a
// removed table goes with it, while one set off by a blank line at the start or end of the live
// file stays. Merged text takes the line breaks and byte order mark of the live file; a node file
// taken whole keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeTest,
    ::testing::Values(
        CompositionCase{"OwnTablesAndKeysStay",
                        "model_provider = \"openai\"\nmodel = \"gpt-5\"\n"
                        "approval_policy = \"on-request\"\n\n" +
                            kOwnTables,
                        tarn(),
                        Outcome::composed,
                        std::string(kTarnTop) + "approval_policy = \"on-request\"\n\n" +
                            kOwnTables + kTarnTable,
                        {1, 1, 1}},
        CompositionCase{
            "DottedKeysAndInlineTablesOnBothSides",
            "model_provider = \"old\"\n"
            "model_providers.old.base_url = \"https://old.example/v1\"\n"
            "profiles = { fast = { model = \"o4\" } }\n"
            "mcp_servers.docs.command = \"docs-mcp\"\n"
            "tui.notifications = true\n"
            "\"mcp_servers\".lint = { command = \"lint-mcp\" }\n",
            "model_provider = \"new\"\n"
            "model_providers.new = { name = \"New\", base_url = \"https://new.example/v1\" }\n"
            "sandbox_mode = \"read-only\"\n",
            Outcome::composed,
            "model_provider = \"new\"\n"
            "model_providers.new = { name = \"New\", base_url = \"https://new.example/v1\" }\n"
            "mcp_servers.docs.command = \"docs-mcp\"\n"
            "tui.notifications = true\n"
            "\"mcp_servers\".lint = { command = \"lint-mcp\" }\n",
            {2, 0, 1}},
        CompositionCase{"ArraysOfTablesKeepTheirOrder",
                        "model = \"gpt-5\"\n\n"
                        "[[skills.config]]\npath = \"/a\"\nenabled = false\n\n"
                        "[model_providers.x]\nbase_url = \"https://x.example/v1\"\n\n"
                        "[[skills.config]]\npath = \"/b\"\n\n"
                        "[features]\nweb_search = true\n",
                        tarn(),
                        Outcome::composed,
                        std::string(kTarnTop) +
                            "\n[[skills.config]]\npath = \"/a\"\nenabled = false\n\n"
                            "[[skills.config]]\npath = \"/b\"\n\n"
                            "[features]\nweb_search = true\n" +
                            kTarnTable,
                        {0, 0, 3}},
        CompositionCase{"HeadersInsideMultiLineValuesAreText",
                        "developer_instructions = \"\"\"\n[model_providers.x]\n"
                        "model = \"not a key\"\n\"\"\"\n"
                        "notify = [\n  \"notify-send\",\n  \"[profiles.y]\",\n]\n"
                        "model_provider = 'openai'\n",
                        tarn(),
                        Outcome::composed,
                        std::string(kTarnTop) +
                            "developer_instructions = \"\"\"\n[model_providers.x]\n"
                            "model = \"not a key\"\n\"\"\"\n"
                            "notify = [\n  \"notify-send\",\n  \"[profiles.y]\",\n]\n" +
                            kTarnTable,
                        {0, 0, 2}},
        CompositionCase{"CommentsGoWithWhatFollowsAndStayAtTheEnds",
                        "# My Codex settings\n\n"
                        "model = \"gpt-5\"\n\n"
                        "# servers I use\n"
                        "[mcp_servers.docs]\n"
                        "command = \"docs-mcp\" # the docs\n"
                        "# arguments\n"
                        "args = []\n\n"
                        "# the old service\n"
                        "[model_providers.old]\nbase_url = \"https://old.example/v1\"\n\n"
                        "# the end\n",
                        tarn(),
                        Outcome::composed,
                        std::string("# My Codex settings\n\n") + kTarnTop +
                            "\n# servers I use\n"
                            "[mcp_servers.docs]\n"
                            "command = \"docs-mcp\" # the docs\n"
                            "# arguments\n"
                            "args = []\n" +
                            kTarnTable + "\n# the end\n",
                        {1, 0, 0}},
        CompositionCase{"TheLiveFilesLineBreaksAndByteOrderMark",
                        "\xEF\xBB\xBFmodel = \"gpt-5\"\r\napproval_policy = \"never\"\r\n",
                        tarn(),
                        Outcome::composed,
                        "\xEF\xBB\xBFmodel_provider = \"custom\"\r\nmodel = \"gpt-5.6-luna\"\r\n"
                        "model_reasoning_effort = \"high\"\r\n"
                        "cli_auth_credentials_store = \"file\"\r\n"
                        "approval_policy = \"never\"\r\n\r\n[model_providers.custom]\r\n"
                        "name = \"Tarn API\"\r\nbase_url = \"https://api.example.edu/v1\"\r\n"
                        "requires_openai_auth = true\r\nwire_api = \"responses\"\r\n",
                        {0, 0, 1}},
        CompositionCase{"ALastLineWithoutLineBreak",
                        "approval_policy = \"never\"\nratio = nan",
                        "model = \"m\"\n",
                        Outcome::composed,
                        "model = \"m\"\napproval_policy = \"never\"\nratio = nan",
                        {0, 0, 2}},
        CompositionCase{"LettersBeyondAsciiInKeysAndValues",
                        "model = \"gpt-5\"\n[projects.\"/home/josé/Проект/專案\"]\n"
                        "trust_level = \"trusted\"\n",
                        "model = \"m\"\n",
                        Outcome::composed,
                        "model = \"m\"\n[projects.\"/home/josé/Проект/專案\"]\n"
                        "trust_level = \"trusted\"\n",
                        {0, 1, 0}},
        CompositionCase{"NoOwnPartEitherSideIsByteForByte",
                        "model_provider = \"openai\"\n\n\n",
                        "model_provider   =  \"custom\"   \r\n\n[profiles.p]\nmodel='x'\n\n",
                        Outcome::nodeFile,
                        "model_provider   =  \"custom\"   \r\n\n[profiles.p]\nmodel='x'\n\n",
                        {}},
        CompositionCase{
            "AnOwnPartOnlyInTheNodeIsLeftOut",
            "model_provider = \"openai\"\n",
            "# saved with the node\n" + tarn() + "\n[mcp_servers.stale]\ncommand = \"gone\"\n",
            Outcome::composed,
            tarn(),
            {}},
        CompositionCase{"NoLiveFile", std::nullopt, tarn(), Outcome::nodeFile, tarn(), {}},
        CompositionCase{"NoNodeFileKeepsTheOwnPart",
                        "model = \"gpt-5\"\nhide_agent_reasoning = true\n",
                        std::nullopt,
                        Outcome::composed,
                        "hide_agent_reasoning = true\n",
                        {0, 0, 1}},
        CompositionCase{"NoNodeFileAndNothingOwn",
                        "model = \"gpt-5\"\n",
                        std::nullopt,
                        Outcome::nodeFile,
                        std::nullopt,
                        {}},
        CompositionCase{"InvalidLiveFile",
                        "approval_policy = \"never\"\n[tui\n",
                        tarn(),
                        Outcome::fallback,
                        tarn(),
                        {}},
        CompositionCase{"InvalidNodeFileWithAnOwnPart",
                        "approval_policy = \"never\"\n",
                        "model = \"a\"\nmodel = \"b\"\n",
                        Outcome::fallback,
                        "model = \"a\"\nmodel = \"b\"\n",
                        {}},
        CompositionCase{"InvalidNodeFileWithNothingOwn",
                        "model = \"gpt-5\"\n",
                        "model = \"a\"\nmodel = \"b\"\n",
                        Outcome::nodeFile,
                        "model = \"a\"\nmodel = \"b\"\n",
                        {}},
        CompositionCase{
            "InvalidUtf8", "approval_policy = \"\xff\"\n", tarn(), Outcome::fallback, tarn(), {}}),
    [](const ::testing::TestParamInfo<CompositionCase>& row) { return row.param.name; });

}  // namespace
}  // namespace vantor::config
