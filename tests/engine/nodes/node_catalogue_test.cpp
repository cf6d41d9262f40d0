/*
 * Checks the reading side of SwitcherCore: which nodes are listed, which are complete, which one
 * is current, and what the live login holds. Each test writes small files into a TempHome and asks
 * a core built on that path. The listing comes from the node.json files under .vantor/profiles,
 * and current() matches the live config.toml against it, so a user node must be on disk before it
 * can be recognised. Unreadable data is expected to raise an error naming the file or folder,
 * except in auth.json, where it simply counts as no login and no key.
 */
#include "base/switcher_failure.h"
#include "engine/switcher_core.h"
#include "service_origin.h"
#include "support/failure_of.h"
#include "support/file_builders.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;

using test::failureOf;
using test::TempHome;

// Writes node.json alone, which is enough for a node to be listed but not for it to be complete.
// The listing requires the folder name and the id to agree.
void addNodeFolder(const TempHome& home, const QString& folder, const QString& id) {
    const Node profile{NodeId::fromText(id), QStringLiteral("Node ") + id,
                       QStringLiteral("https://api.example/v1"), QStringLiteral("m"), QString()};
    test::writeFile(
        home / (QStringLiteral(".vantor/profiles/") + folder + QStringLiteral("/node.json")),
        SwitcherCore::encode(profile.toJson()));
}

// Starts from an empty home, which shows that the built-in nodes do not depend on any file.
TEST(Nodes, BuiltInsThenUserNodesInIdOrder) {
    TempHome home;
    const SwitcherCore core(home.path());
    QList<Node> nodes = core.nodes();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0], Node::personal());
    EXPECT_EQ(nodes[1].id.text(), u"tarn");
    EXPECT_EQ(nodes[1].baseURL, serviceOrigin() + QStringLiteral("/tarnllmapi/v1"));
    EXPECT_EQ(nodes[1].website, serviceOrigin() + QStringLiteral("/mireloapi/"));
    EXPECT_EQ(nodes[1].model, u"gpt-5.6-luna");

    // Created in reverse order, so that a listing in creation order would fail.
    addNodeFolder(home, QStringLiteral("node-b"), QStringLiteral("node-b"));
    addNodeFolder(home, QStringLiteral("node-a"), QStringLiteral("node-a"));
    // Neither folder adds an entry: personal is a built-in that is listed already, and "other"
    // lacks the "node-" prefix. The count is therefore 2 built-in plus 2 user nodes.
    test::makeFolder(home / QStringLiteral(".vantor/profiles/personal"));
    test::makeFolder(home / QStringLiteral(".vantor/profiles/other"));
    nodes = core.nodes();
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes[2].id.text(), u"node-a");
    EXPECT_EQ(nodes[3].id.text(), u"node-b");
    EXPECT_EQ(nodes[3].name, u"Node node-b");
}

// One bad node makes the whole listing fail instead of being left out. Well-formed JSON whose id
// does not fit its folder gets a fixed message; JSON that cannot be read as a node gets an error
// that starts with the file's path.
TEST(Nodes, InconsistentOrBrokenUserNodeFailsTheListing) {
    const struct {
        const char* name;
        QByteArray nodeJson;
        const char* folder;
        QString expected;  // empty: only that it fails with the reader's error
    } cases[] = {
        {"other id",
         SwitcherCore::encode(Node{NodeId::fromText(u"node-x"_s), u"n"_s, {}, {}, {}}.toJson()),
         "node-y", u"自訂節點資料不一致。"_s},
        {"builtin id",
         SwitcherCore::encode(Node{NodeId::fromText(u"tarn"_s), u"n"_s, {}, {}, {}}.toJson()),
         "node-tarn", u"自訂節點資料不一致。"_s},
        {"not JSON", QByteArrayLiteral("{broken"), "node-z", {}},
        {"missing member", QByteArrayLiteral("{\"id\":\"node-z\",\"name\":\"n\"}"), "node-z", {}},
        {"wrong type",
         QByteArrayLiteral(
             "{\"id\":\"node-z\",\"name\":1,\"baseURL\":\"\",\"model\":\"\",\"website\":\"\"}"),
         "node-z",
         {}},
    };
    for (const auto& c : cases) {
        TempHome home;
        const QString folder =
            home / (QStringLiteral(".vantor/profiles/") + QString::fromUtf8(c.folder));
        test::writeFile(folder + QStringLiteral("/node.json"), c.nodeJson);
        const QString message = failureOf([&] { SwitcherCore(home.path()).nodes(); });
        // Just the path prefix is compared for reader errors, which leaves the wording after it
        // free to change.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(message.startsWith(folder + QStringLiteral("/node.json")))
                << c.name << ": " << message.toStdString();
        } else {
            EXPECT_EQ(message, c.expected) << c.name;
        }
        // Reading changed nothing.
        EXPECT_EQ(test::readBytes(folder + QStringLiteral("/node.json")), c.nodeJson);
    }
}

// The folder is moved away and linked back under its old name, so its content is still a valid
// node and the link itself is the sole reason for the refusal.
TEST(Nodes, LinkedUserNodeIsRefused) {
    TempHome home;
    addNodeFolder(home, QStringLiteral("node-a"), QStringLiteral("node-a"));
    QDir().rename(home / QStringLiteral(".vantor/profiles/node-a"), home / QStringLiteral("stash"));
    test::makeSymlink(home / QStringLiteral("stash"),
                      home / QStringLiteral(".vantor/profiles/node-a"));
    EXPECT_EQ(failureOf([&] { SwitcherCore(home.path()).nodes(); }),
              u"此操作不接受符號連結：node-a");
}

// The listing takes any "node-" folder whose node.json names it; the node id rule is applied
// only where the node's folder is used. Such a node is listed and can be current, but it is
// never ready and switching to it is refused.
TEST(Nodes, UserNodeThatBreaksTheIdRuleIsListedButNeverUsable) {
    TempHome home;
    const QString name = u"node-a.b"_s;
    addNodeFolder(home, name, name);
    const QString folder = home / (u".vantor/profiles/"_s + name);
    // Both profile files are present, so complete() would have no missing file to object to; its
    // false result below comes from the dot in the id.
    test::writeFile(folder + u"/auth.json"_s, QByteArrayLiteral("{\"OPENAI_API_KEY\":\"k\"}"));
    test::writeFile(folder + u"/config.toml"_s, QByteArrayLiteral("model_provider = \"x\"\n"));
    // Names the node as the live provider. current() compares this text with the listed ids and
    // does not ask whether the id is valid.
    test::writeFile(home / u".codex/config.toml"_s,
                    QByteArrayLiteral("model_provider = \"node-a.b\"\n"));
    const SwitcherCore core(home.path());
    const QList<Node> nodes = core.nodes();
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[2].id.text(), name);
    EXPECT_FALSE(nodes[2].id.valid());
    EXPECT_FALSE(core.complete(nodes[2].id));
    EXPECT_EQ(core.current(), nodes[2].id);
    EXPECT_EQ(failureOf([&] { core.switchNode(nodes[2].id, true); }), u"節點 ID 不合法。"_s);
}

// An empty ".absent" marker counts in place of the file it is named after, recording that the file
// did not exist. With auth.json alone the node is incomplete; adding config.toml.absent completes
// it. An id containing a path step is not complete, nor is Tarn, which has no files here.
TEST(Nodes, CompleteNeedsBothFilesOrMarkers) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QString personal = home / QStringLiteral(".vantor/profiles/personal/");
    test::writeFile(personal + QStringLiteral("auth.json"), QByteArrayLiteral("{}"));
    EXPECT_FALSE(core.complete(NodeId::personal()));
    test::writeFile(personal + QStringLiteral("config.toml.absent"), QByteArray());
    EXPECT_TRUE(core.complete(NodeId::personal()));
    EXPECT_FALSE(core.complete(NodeId::fromText(QStringLiteral("../personal"))));
    EXPECT_FALSE(core.complete(NodeId::tarn()));
}

struct CurrentCase {
    const char* name;
    const char* config;  // nullptr: no config.toml
    const char* expected;
};

// The order of the decision shows in the cases. A profile setting gives unknown even beside the
// openai provider, and a missing provider counts as personal. A "node-" name must match a listed
// node: node-a does, node-zz does not.
TEST(Current, DecidesFromConfigOnly) {
    const QString tarnBase = tarnBaseURL();
    // The added slash must not prevent a match with the Tarn address.
    const std::string table =
        "[model_providers.custom]\nbase_url = \"" + tarnBase.toStdString() + "/\"\n";
    // Holds the right address in a table that model_provider does not select. With provider
    // "custom" and table "other" the result is unknown, so the address has to be looked up through
    // the selected provider.
    const std::string otherTable =
        "[model_providers.other]\nbase_url = \"" + tarnBase.toStdString() + "\"\n";
    const std::string tarnConfig = "model_provider = \"custom\"\n" + table;
    const std::string elsewhere = "model_provider = \"custom\"\n" + otherTable;
    const CurrentCase cases[] = {
        {"no config", nullptr, "personal"},
        {"openai", "model_provider = \"openai\"\n", "personal"},
        {"default provider", "model = \"gpt\"\n", "personal"},
        {"profile set", "profile = \"work\"\nmodel_provider = \"openai\"\n", "unknown"},
        {"user node", "model_provider = \"node-a\"\n", "node-a"},
        {"unknown provider", "model_provider = \"node-zz\"\n", "unknown"},
        {"tarn base with slash", tarnConfig.c_str(), "tarn"},
        {"tarn base in other table", elsewhere.c_str(), "unknown"},
    };
    for (const CurrentCase& c : cases) {
        TempHome home;
        addNodeFolder(home, QStringLiteral("node-a"), QStringLiteral("node-a"));
        // Needed for the case without a config: with .codex present the answer is personal,
        // whereas without the folder it is unknown, as the next test shows.
        test::makeFolder(home / QStringLiteral(".codex"));
        if (c.config) {
            test::writeFile(home / QStringLiteral(".codex/config.toml"), QByteArray(c.config));
        }
        // The live auth.json plays no part.
        test::writeFile(home / QStringLiteral(".codex/auth.json"),
                        QByteArrayLiteral("{\"OPENAI_API_KEY\":\"k\"}"));
        EXPECT_EQ(SwitcherCore(home.path()).current().text(), QString::fromUtf8(c.expected))
            << c.name;
    }
}

// The bytes FF and FE cannot occur in UTF-8. Such a config is reported as an error with its path,
// and not taken for a missing file, which would read as personal.
TEST(Current, MissingLiveFolderAndUnreadableConfig) {
    TempHome home;
    EXPECT_EQ(SwitcherCore(home.path()).current().text(), u"unknown");
    test::writeFile(home / QStringLiteral(".codex/config.toml"),
                    QByteArray("model = \"\xff\xfe\"\n"));
    const QString message = failureOf([&] { SwitcherCore(home.path()).current(); });
    EXPECT_EQ(message, QStringLiteral("檔案不是有效的 UTF-8 文字：") +
                           home / QStringLiteral(".codex/config.toml"));
}

// A login needs both tokens to be non-empty and an auth_mode that is chatgpt or absent. A key must
// be a string with something besides whitespace, and does not count in chatgpt mode. The two
// results are never both true in these cases: with tokens and a key in chatgpt mode, the login
// wins.
TEST(LiveAuth, PersonalLoginAndApiKeyTests) {
    const struct {
        const char* auth;  // nullptr: no file
        bool login;
        bool key;
    } cases[] = {
        {nullptr, false, false},
        {"not json", false, false},
        {"[1]", false, false},
        {R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":""}})", false,
         false},
        {R"({"tokens":{"access_token":"a","refresh_token":"r"}})", true, false},
        {R"({"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r"},"OPENAI_API_KEY":"k"})",
         true, false},
        {R"({"auth_mode":"apikey","tokens":{"access_token":"a","refresh_token":"r"}})", false,
         false},
        {R"({"auth_mode":"apikey","OPENAI_API_KEY":"  \n "})", false, false},
        {R"({"auth_mode":"apikey","OPENAI_API_KEY":"sk-1"})", false, true},
        {R"({"OPENAI_API_KEY":"sk-1"})", false, true},
        {R"({"OPENAI_API_KEY":5})", false, false},
    };
    for (const auto& c : cases) {
        TempHome home;
        // A null entry leaves the file out altogether, which has to give the same two false
        // results as unreadable JSON.
        if (c.auth) {
            test::writeFile(home / QStringLiteral(".codex/auth.json"), QByteArray(c.auth));
        }
        const SwitcherCore core(home.path());
        EXPECT_EQ(core.hasPersonalLogin(), c.login) << (c.auth ? c.auth : "none");
        EXPECT_EQ(core.hasAPIKey(), c.key) << (c.auth ? c.auth : "none");
    }
}

// Fixes the order as well as the labels. Both .codex files share the label "live", so a label
// alone does not identify an input; the path is needed to tell them apart.
TEST(SettingsInputs, FourLabelledPaths) {
    TempHome home;
    const QList<BackupInput> inputs = SwitcherCore(home.path()).settingsInputs();
    ASSERT_EQ(inputs.size(), 4);
    const QStringList labels{inputs[0].label, inputs[1].label, inputs[2].label, inputs[3].label};
    EXPECT_EQ(labels, (QStringList{u"live"_s, u"live"_s, u"profiles"_s, u"active"_s}));
    EXPECT_EQ(inputs[0].path, home / QStringLiteral(".codex/auth.json"));
    EXPECT_EQ(inputs[1].path, home / QStringLiteral(".codex/config.toml"));
    EXPECT_EQ(inputs[2].path, home / QStringLiteral(".vantor/profiles"));
    EXPECT_EQ(inputs[3].path, home / QStringLiteral(".vantor/active-profile"));
}

}  // namespace
}  // namespace vantor
