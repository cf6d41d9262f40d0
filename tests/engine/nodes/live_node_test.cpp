/*
 * Checks that a service set up by hand in the live .codex files can be saved as a node through
 * addNodeFromLive. The data goes from config.toml (address and model) and auth.json (key) into a
 * new profile folder, while the live files stay as they are until switchNode is called. The
 * refusal table lists live setups that a node could not reproduce faithfully, and the last test
 * shows that the input rules of addNode apply here as well.
 */
#include "engine/nodes/node_fixtures.h"
#include "support/file_builders.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// The trailing slash in base_url is there to be trimmed. The approval policy and the mcp_servers
// table lie outside the provider settings, so a later switch has to carry them over.
const QByteArray kLabConfig =
    "model_provider = \"lab\"\nmodel = \"m1\"\napproval_policy = \"never\"\n\n"
    "[model_providers.lab]\nname = \"Lab\"\nbase_url = \"https://lab.example/v1/\"\n"
    "wire_api = \"responses\"\n\n[mcp_servers.docs]\ncommand = \"docs-mcp\"\n"_ba;

QByteArray keyLogin(const QString& key) {
    return SwitcherCore::encode(
        QJsonObject{{u"auth_mode"_s, u"apikey"_s}, {u"OPENAI_API_KEY"_s, key}});
}

// The live provider is called "lab", which is no node's id, so current() says unknown both before
// and after the call. It changes only when switchNode writes a config that names the new node.
TEST(AddNodeFromLive, AddsTheLiveServiceAsANodeWithoutSwitching) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, keyLogin(u"sk-lab-1"_s), kLabConfig);
    ASSERT_EQ(core.current().text(), u"unknown");
    // liveService() reports the address as written, slash included; the saved node below has it
    // without the slash.
    const auto live = core.nodeParts().liveService();
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->provider, u"lab");
    EXPECT_EQ(live->baseURL, u"https://lab.example/v1/");
    EXPECT_EQ(live->model, u"m1");
    const auto liveBefore = test::treeState(home / u".codex"_s);

    const QString result = core.addNodeFromLive(u" Lab "_s, u"https://lab.example/usage"_s);
    EXPECT_TRUE(result.startsWith(u"已新增 Lab，尚未切換。目前設定不變。\n已驗證備份："_s))
        << result.toStdString();
    // The home had no user nodes before, so the last entry is the one just added. Its generated id
    // is copied into the expected value, leaving the other fields to be compared.
    const Node node = core.nodes().last();
    EXPECT_EQ(node, (Node{node.id, u"Lab"_s, u"https://lab.example/v1"_s, u"m1"_s,
                          u"https://lab.example/usage"_s}));
    const QJsonObject auth =
        QJsonDocument::fromJson(
            test::readBytes(home / (u".vantor/profiles/"_s + node.id.text() + u"/auth.json"_s)))
            .object();
    EXPECT_EQ(auth.value(u"OPENAI_API_KEY"_s).toString(), u"sk-lab-1"_s);
    EXPECT_EQ(test::treeState(home / u".codex"_s), liveBefore);
    EXPECT_EQ(core.current().text(), u"unknown");
    EXPECT_FALSE(core.nodeParts().liveService().has_value());  // offered once

    // Switching to it keeps the user's own settings and takes the node's provider.
    core.switchNode(node.id, true);
    EXPECT_EQ(core.current(), node.id);
    const QByteArray config = test::readBytes(home / u".codex/config.toml"_s);
    EXPECT_TRUE(config.contains("approval_policy = \"never\"\n")) << config.toStdString();
    EXPECT_TRUE(config.contains("[mcp_servers.docs]\n")) << config.toStdString();
    // The old provider table must go, since the node brings its own under its id.
    EXPECT_FALSE(config.contains("[model_providers.lab]")) << config.toStdString();
}

// Three kinds of refusal appear: no usable address or key, a provider field that the node format
// has no place for, and a setup that is already a node. Field refusals name the field, so that the
// user knows what would be lost.
TEST(AddNodeFromLive, RefusesWhatANodeCannotKeepAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray config;
        QByteArray auth;
        QString message;
    };
    // The field is appended last, so TOML places it inside [model_providers.lab]. An empty field
    // gives a config that is acceptable as it stands. A top-level setting such as profile has to
    // be put in front instead, or it would land in that table.
    const auto labWith = [](const char* field) -> QByteArray {
        return "model_provider = \"lab\"\nmodel = \"m1\"\n[model_providers.lab]\n"
               "base_url = \"https://lab.example/v1\"\n"_ba +
               field + "\n";
    };
    const QList<Case> cases{
        {"no provider table", "model_provider = \"lab\"\nmodel = \"m1\"\n"_ba, keyLogin(u"sk-1"_s),
         u"目前設定沒有可用的服務網址。"_s},
        {"a plain http address",
         "model_provider = \"lab\"\n[model_providers.lab]\n"
         "base_url = \"http://lab.example/v1\"\n"_ba,
         keyLogin(u"sk-1"_s), u"目前設定沒有可用的服務網址。"_s},
        {"a profile chooses the provider", "profile = \"p\"\n" + labWith(""), keyLogin(u"sk-1"_s),
         u"目前設定沒有可用的服務網址。"_s},
        {"a ChatGPT login", labWith(""), test::chatgptLogin(u"a"_s, u"r"_s),
         u"目前設定沒有 API Key。"_s},
        {"a blank key", labWith(""), keyLogin(u"  "_s), u"目前設定沒有 API Key。"_s},
        {"the chat wire API", labWith("wire_api = \"chat\""), keyLogin(u"sk-1"_s),
         u"目前設定使用了新節點無法保存的欄位：wire_api"_s},
        {"a key from the environment", labWith("env_key = \"LAB_KEY\""), keyLogin(u"sk-1"_s),
         u"目前設定使用了新節點無法保存的欄位：env_key"_s},
        {"headers", labWith("http_headers = { X-Team = \"a\" }"), keyLogin(u"sk-1"_s),
         u"目前設定使用了新節點無法保存的欄位：http_headers"_s},
        {"headers from the environment", labWith("env_http_headers = { X-Team = \"TEAM\" }"),
         keyLogin(u"sk-1"_s), u"目前設定使用了新節點無法保存的欄位：env_http_headers"_s},
        {"query parameters", labWith("query_params = { api-version = \"1\" }"), keyLogin(u"sk-1"_s),
         u"目前設定使用了新節點無法保存的欄位：query_params"_s},
        {"no model",
         "model_provider = \"lab\"\n[model_providers.lab]\n"
         "base_url = \"https://lab.example/v1\"\n"_ba,
         keyLogin(u"sk-1"_s),
         u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。"_s},
        {"the live setup is the Personal node", "model = \"gpt-5\"\n"_ba,
         test::chatgptLogin(u"a"_s, u"r"_s), u"目前已使用此節點，未改寫設定，也未產生備份。"_s},
        {"not TOML", "model_provider = \"lab\"\n[model_providers.lab\n"_ba, keyLogin(u"sk-1"_s),
         u"目前設定沒有可用的服務網址。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        test::writeLive(home, c.auth, c.config);
        const auto before = test::treeState(home.path());
        EXPECT_EQ(test::failureOf([&] { core.addNodeFromLive(u"Lab"_s, QString()); }), c.message);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

// The first call succeeds and takes the name "Lab". The second differs from it just in case and is
// still a duplicate; the third has a free name but a website that is not HTTPS.
TEST(AddNodeFromLive, TheNameRulesOfAddNodeHold) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, keyLogin(u"sk-lab-1"_s), kLabConfig);
    core.addNodeFromLive(u"Lab"_s, QString());
    EXPECT_EQ(test::failureOf([&] { core.addNodeFromLive(u"lab"_s, QString()); }),
              u"節點名稱已存在。"_s);
    EXPECT_EQ(test::failureOf([&] { core.addNodeFromLive(u"Lab 2"_s, u"http://x"_s); }),
              u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。"_s);
}

}  // namespace
}  // namespace vantor
