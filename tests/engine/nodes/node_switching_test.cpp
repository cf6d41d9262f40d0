/*
 * Runs switchNode against a temporary home and compares the resulting files byte for byte. Each
 * switching test lays out live files in .codex and saved nodes in .vantor/profiles, makes the
 * call, then reads both sides back: the target node's files go live, while the login and config in
 * use are stored in the node being left. Where a call must change nothing, the test takes a
 * treeState snapshot once the setup is complete and expects an equal one afterwards. The last test
 * checks the sentence that announces kept settings, without touching any files.
 */
#include "engine/nodes/node_fixtures.h"
#include "engine/switcher_core.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// Has a top-level key and a table because a switch treats them differently: model gives way to the
// tarn node's value, while [features] is carried across.
const QByteArray kPersonalConfig = "model = \"o3\"\n[features]\nweb_search = true\n"_ba;

// The URL ends in an extra slash, unlike the one updateTarnKey writes. A live config built here
// must still be recognised as the tarn node, so that comparison has to tolerate the slash.
QByteArray tarnConfig() {
    return (u"model_provider = \"custom\"\n\n[model_providers.custom]\nbase_url = \""_s +
            tarnBaseURL() + u"/\"\n"_s)
        .toUtf8();
}

// Encoding the same key again gives the same bytes, so a test can rebuild the expected file
// instead of keeping a copy.
QByteArray tarnAuth(const QString& key) {
    return SwitcherCore::encode(
        QJsonObject{{u"auth_mode"_s, u"apikey"_s}, {u"OPENAI_API_KEY"_s, key}});
}

// Writes a node straight to disk, so no backup, lock or active-profile comes from the setup. For
// each of the two files the folder gets either the file or its .absent marker; a node with neither
// counts as incomplete and cannot be switched to.
void saveNode(const TempHome& home, const QString& id, const std::optional<QByteArray>& auth,
              const std::optional<QByteArray>& config) {
    const QString folder = home / (u".vantor/profiles/"_s + id + u'/');
    test::makeFolder(folder);
    if (auth) {
        test::writeFile(folder + u"auth.json"_s, *auth);
    } else {
        // The marker has no content. Its presence says that this node is meant to have no
        // auth.json, which differs from a login that was not saved yet.
        test::writeFile(folder + u"auth.json.absent"_s, {});
    }
    if (config) {
        test::writeFile(folder + u"config.toml"_s, *config);
    } else {
        test::writeFile(folder + u"config.toml.absent"_s, {});
    }
}

// The saved login is a1/r1, but the live one has moved on to a2/r2-longer by the time of the
// switch. The switch must therefore store the live login before overwriting it; otherwise the way
// back would restore the outdated a1/r1.
TEST(SwitchNode, PersonalToTarnAndBackRestoresTheRefreshedLogin) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(u"a1"_s, u"r1"_s), kPersonalConfig);
    // Both nodes must be complete before the first switch, so a failure here ends the test instead
    // of causing misleading ones further down.
    ASSERT_TRUE(core.savePersonal(true).startsWith(u"已保存 Personal 登入"));
    ASSERT_TRUE(core.updateTarnKey(u"tk-1"_s, true).startsWith(u"已建立 Tarn 節點"));

    // Codex refreshed the login while Personal was in use.
    const QByteArray refreshed = test::chatgptLogin(u"a2"_s, u"r2-longer"_s);
    test::writeFile(home / u".codex/auth.json"_s, refreshed);

    const QString toTarn = core.switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(toTarn.startsWith(u"已切換到 Tarn API。請重新開啟 Codex。\n已驗證備份："_s))
        << toTarn.toStdString();
    // The node being left takes over the live login, replacing the a1/r1 that savePersonal stored.
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s), refreshed);
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s),
              test::readBytes(home / u".vantor/profiles/tarn/auth.json"_s));
    // The service is the node's; the user's own [features] table stays.
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s),
              (u"model_provider = \"custom\"\nmodel = \"gpt-5.6-luna\"\n"
               "model_reasoning_effort = \"high\"\ncli_auth_credentials_store = \"file\"\n"
               "[features]\nweb_search = true\n\n[model_providers.custom]\nname = \"Tarn API\"\n"
               "base_url = \""_s +
               tarnBaseURL() + u"\"\nrequires_openai_auth = true\nwire_api = \"responses\"\n"_s)
                  .toUtf8());
    // The file ends in a newline, the node's text does not. Recognising the node in use does not
    // depend on this file: other tests here never write it and still get the right answer.
    EXPECT_EQ(test::readBytes(home / u".vantor/active-profile"_s), "tarn\n");
    EXPECT_EQ(core.current().text(), u"tarn");
    // The backup holds the live files as they were before the switch.
    const QString backup = toTarn.section(u'\n', 1, 1).mid(u"已驗證備份："_s.size());
    // The path is the second line of the message with its label cut off. The live folder in a
    // backup holds copies of the files from .codex.
    EXPECT_EQ(test::readBytes(backup + u"/live/auth.json"_s), refreshed);

    const QString toPersonal = core.switchNode(NodeId::personal(), true);
    EXPECT_TRUE(toPersonal.startsWith(u"已切換到 Personal ChatGPT / Codex。請重新開啟 Codex。"_s));
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), refreshed);
    // Byte equality also shows that [features] was not added twice, although both the live file
    // and the saved Personal config contain it.
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s), kPersonalConfig);
    EXPECT_EQ(test::readBytes(home / u".vantor/active-profile"_s), "personal\n");
    EXPECT_EQ(core.current().text(), u"personal");
    // The lock is a folder that exists while an operation runs. If it stayed behind, the next
    // switch would be refused as in the "lock held" case below.
    EXPECT_FALSE(test::exists(home / u".vantor/gui.lock"_s));
}

// Covers both directions of one switch: a marker in the target node deletes the live file, and the
// live key flows back into the node being left.
TEST(SwitchNode, AbsenceMarkersRemoveLiveFilesAndTheLeftNodeIsRefreshed) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QByteArray login = test::chatgptLogin(u"a"_s, u"r"_s);
    // The missing config becomes config.toml.absent. The live config holds nothing but the
    // service, so there are no settings of the user to carry over either.
    saveNode(home, u"personal"_s, login, std::nullopt);
    saveNode(home, u"tarn"_s, tarnAuth(u"old"_s), tarnConfig());
    // The live key differs from the saved "old" one, which makes the write back into the tarn node
    // visible.
    test::writeLive(home, tarnAuth(u"rotated"_s), tarnConfig());

    core.switchNode(NodeId::personal(), true);
    EXPECT_FALSE(test::exists(home / u".codex/config.toml"_s));
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), login);
    // The key in use went back into the tarn node.
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/tarn/auth.json"_s), tarnAuth(u"rotated"_s));
    // Without config.toml Codex uses its own provider: Personal.
    EXPECT_EQ(core.current().text(), u"personal");
}

// These switches succeed, but what is live must not reach a saved node. Storing an unrecognised
// setup or a login that no longer works would destroy the good copy.
TEST(SwitchNode, SavesNothingFromAnUnrecognisedOrUnusableSetup) {
    struct Case {
        const char* name;
        QByteArray auth;
        QByteArray config;
    };
    // In the first two cases current() is not tarn, so the target is tarn. In the third the live
    // service is tarn with a key of three spaces, so the target is Personal and the blank key must
    // not replace "saved".
    const QList<Case> cases{
        {"a Codex profile makes the node unknown", test::chatgptLogin(u"a"_s, u"r"_s),
         "profile = \"work\"\n"_ba},
        {"a Personal login without refresh token", test::chatgptLogin(u"a"_s, QString()),
         "model = \"x\"\n"_ba},
        {"tarn in use with a blank key", tarnAuth(u"   "_s), tarnConfig()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        saveNode(home, u"personal"_s, test::chatgptLogin(u"saved"_s, u"saved"_s),
                 "model = \"o\"\n"_ba);
        saveNode(home, u"tarn"_s, tarnAuth(u"saved"_s), tarnConfig());
        test::writeLive(home, c.auth, c.config);
        // Covers the profiles folder alone, because a successful switch does change .codex and
        // adds a backup.
        const auto profilesBefore = test::treeState(home / u".vantor/profiles"_s);
        // Picks a node that is not in use. A switch to the current node returns early and would
        // leave the profiles unchanged for the wrong reason.
        const QString target = core.current().text() == u"tarn" ? u"personal"_s : u"tarn"_s;

        core.switchNode(NodeId::fromText(target), true);
        EXPECT_EQ(test::treeState(home / u".vantor/profiles"_s), profilesBefore);
        // Proves that the switch went through, so the unchanged profiles are not the result of a
        // refusal.
        EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s),
                  test::readBytes(home / (u".vantor/profiles/"_s + target + u"/auth.json"_s)));
    }
}

TEST(SwitchNode, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        QString id;
        bool codexClosed;
        bool lockHeld;
        QString message;
    };
    // The first case also targets the incomplete tarn node, yet expects the message about the
    // running program: that check comes before the node is examined. An invalid id gets the same
    // answer as an unknown one. The lock case targets the complete Personal node, so nothing but
    // the lock stands in its way.
    const QList<Case> cases{
        {"Codex running", u"tarn"_s, false, false,
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。"_s},
        {"no such node", u"node-0000"_s, true, false, u"找不到節點。"_s},
        {"invalid id", u"../x"_s, true, false, u"找不到節點。"_s},
        {"incomplete node", u"tarn"_s, true, false,
         u"此節點尚未保存完整設定。請先完成節點設定。"_s},
        {"lock held", u"personal"_s, true, true,
         u"另一項操作正在執行。若先前異常結束，請確認沒有操作後再移除空的 gui.lock 資料夾。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        saveNode(home, u"personal"_s, test::chatgptLogin(u"a"_s, u"r"_s), std::nullopt);
        // "tarn" has its key but no config.toml nor marker: incomplete.
        test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, tarnAuth(u"k"_s));
        test::writeLive(home, tarnAuth(u"live"_s), tarnConfig());
        if (c.lockHeld) {
            // Created before the snapshot, so the comparison also shows that a refused call leaves
            // a lock it did not take in place.
            test::makeFolder(home / u".vantor/gui.lock"_s);
        }
        const auto before = test::treeState(home.path());
        // The id is parsed inside the lambda, so a failure in fromText would be caught just like
        // one in switchNode.
        EXPECT_EQ(test::failureOf([&] { core.switchNode(NodeId::fromText(c.id), c.codexClosed); }),
                  c.message);
        // The snapshot spans the whole home, so a backup written before the refusal would show up
        // as well.
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

TEST(SwitchNode, RefusesANodeFileThatIsALink) {
    TempHome home;
    const SwitcherCore core(home.path());
    saveNode(home, u"tarn"_s, std::nullopt, tarnConfig());
    // A link would put whatever it points at into Codex's live login.
    test::writeFile(home / u"elsewhere.json"_s, tarnAuth(u"other"_s));
    // The folder already holds auth.json.absent from saveNode, so link and marker stand side by
    // side. The switch must refuse the link and not settle for the marker.
    test::makeSymlink(home / u"elsewhere.json"_s, home / u".vantor/profiles/tarn/auth.json"_s);
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);
    const auto before = test::treeState(home.path());
    EXPECT_EQ(test::failureOf([&] { core.switchNode(NodeId::tarn(), true); }),
              u"此操作不接受符號連結：auth.json");
    EXPECT_EQ(test::treeState(home.path()), before);
}

// Choosing the node already in use is answered with a normal result, not a failure. The equal
// snapshot also rules out a new active-profile file.
TEST(SwitchNode, ToTheCurrentNodeAnswersWithoutBackup) {
    TempHome home;
    const SwitcherCore core(home.path());
    saveNode(home, u"tarn"_s, tarnAuth(u"k"_s), tarnConfig());
    test::writeLive(home, tarnAuth(u"k"_s), tarnConfig());
    const auto before = test::treeState(home.path());
    EXPECT_EQ(core.switchNode(NodeId::tarn(), true),
              u"目前已使用此節點，未改寫設定，也未產生備份。");
    EXPECT_EQ(test::treeState(home.path()), before);
}

// A damaged node.json in node-1 stops a switch to tarn, although node-1 takes no part in it.
TEST(SwitchNode, BadInputStopsBeforeAnyChange) {
    struct Case {
        const char* name;
        // Runs on a home where the switch would otherwise work, so each case differs from a good
        // setup by a single file.
        std::function<void(const TempHome&)> spoil;
        QString messagePart;
    };
    const QList<Case> cases{
        {"broken node.json",
         [](const TempHome& home) {
             test::writeFile(home / u".vantor/profiles/node-1/node.json"_s,
                             "{\"id\": \"node-1\","_ba);
         },
         u"/.vantor/profiles/node-1/node.json: "_s},
        {"node.json missing a member",
         [](const TempHome& home) {
             test::writeFile(home / u".vantor/profiles/node-1/node.json"_s,
                             "{\"id\": \"node-1\"}"_ba);
         },
         u"/.vantor/profiles/node-1/node.json: member \"name\""_s},
        {"config.toml not UTF-8",
         [](const TempHome& home) {
             // The bytes FF and FE cannot occur in UTF-8. Such a file stops the switch, whereas
             // readable text that is not valid TOML falls back to the node's file, as a later test
             // shows.
             test::writeFile(home / u".codex/config.toml"_s, "model = \"\xff\xfe\"\n"_ba);
         },
         u"檔案不是有效的 UTF-8 文字："_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        saveNode(home, u"tarn"_s, tarnAuth(u"k"_s), tarnConfig());
        test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);
        c.spoil(home);
        const auto before = test::treeState(home.path());
        const QString message = test::failureOf([&] { core.switchNode(NodeId::tarn(), true); });
        // Just a part is compared, because these messages contain paths below the temporary home.
        EXPECT_TRUE(message.contains(c.messagePart)) << message.toStdString();
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

// Contains one entry of each kind that KeptSettings counts: an MCP server, a trusted project and
// one other setting.
const QByteArray kOwnSettings =
    "approval_policy = \"on-request\"\n\n[mcp_servers.docs]\ncommand = \"docs-mcp\"\n\n"
    "[projects.\"/home/user/work\"]\ntrust_level = \"trusted\"\n"_ba;

// What the user set up in Codex stays in both directions, the service follows the node, and each
// node's folder still keeps a whole file.
TEST(SwitchNode, TheUsersOwnSettingsStayInBothDirections) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"o3\"\n"_ba);
    core.savePersonal(true);
    core.updateTarnKey(u"tk-1"_s, true);
    // Added in Codex while Personal is in use.
    test::writeFile(home / u".codex/config.toml"_s, QByteArray("model = \"o3\"\n" + kOwnSettings));

    // The counts stand for MCP servers, projects and other settings, in that order. The model line
    // is left out, since it belongs to the node and not to the user.
    EXPECT_EQ(core.nodeParts().keptSettings(NodeId::tarn()), (config::KeptSettings{1, 1, 1}));
    EXPECT_EQ(Nodes::keptSettingsLine(core.nodeParts().keptSettings(NodeId::tarn())),
              u"將保留你的 Codex 設定：MCP 伺服器 1 個、信任的專案 1 個、其他設定 1 項。"_s);
    const QString toTarn = core.switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(toTarn.startsWith(u"已切換到 Tarn API。請重新開啟 Codex。\n已驗證備份："_s))
        << toTarn.toStdString();
    const QByteArray tarnNode = test::readBytes(home / u".vantor/profiles/tarn/config.toml"_s);
    // The user's settings go in just before the provider table. approval_policy is a top-level
    // key, and TOML would read it as part of that table if it came after the header.
    const qsizetype table = tarnNode.indexOf("\n[model_providers.custom]");
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s),
              QByteArray(tarnNode.first(table) + kOwnSettings + tarnNode.sliced(table)));
    EXPECT_EQ(core.current().text(), u"tarn");
    // The node left behind was saved whole.
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/config.toml"_s),
              QByteArray("model = \"o3\"\n" + kOwnSettings));

    // Removed while Tarn is in use: it must not come back from the Personal node's copy.
    QByteArray live = test::readBytes(home / u".codex/config.toml"_s);
    // One newline stays, so an empty line still precedes [mcp_servers.docs]. The same empty line
    // appears in the Personal config expected below.
    live.replace("approval_policy = \"on-request\"\n\n", "\n");
    test::writeFile(home / u".codex/config.toml"_s, live);
    core.switchNode(NodeId::personal(), true);
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s),
              "model = \"o3\"\n\n[mcp_servers.docs]\ncommand = \"docs-mcp\"\n\n"
              "[projects.\"/home/user/work\"]\ntrust_level = \"trusted\"\n");
    EXPECT_EQ(core.current().text(), u"personal");
    // Personal is in use now, so switching to it would rewrite nothing and there is nothing to
    // announce, even though the live file still holds the same tables.
    EXPECT_EQ(core.nodeParts().keptSettings(NodeId::personal()), config::KeptSettings{});
}

TEST(SwitchNode, AConfigThatIsNotTomlFallsBackToTheNodesWholeFile) {
    TempHome home;
    const SwitcherCore core(home.path());
    saveNode(home, u"tarn"_s, tarnAuth(u"saved"_s), tarnConfig());
    // The table header lacks its closing bracket, so the text is valid UTF-8 but not valid TOML.
    const QByteArray broken = "model = \"o3\"\n[mcp_servers.docs\ncommand = \"docs-mcp\"\n"_ba;
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), broken);

    // Asking for the counts must not fail on such a file; it reports zero of each kind.
    EXPECT_EQ(core.nodeParts().keptSettings(NodeId::tarn()), config::KeptSettings{});
    const QString result = core.switchNode(NodeId::tarn(), true);
    EXPECT_TRUE(
        result.startsWith(u"已切換到 Tarn API。請重新開啟 Codex。\n目前的 config.toml "
                          u"無法解析，已改用節點設定的完整檔案；原檔已在備份中。\n"
                          u"已驗證備份："_s))
        << result.toStdString();
    // Nothing of the live file is merged in: the node's config arrives byte for byte, and docs-mcp
    // survives in the backup alone.
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s), tarnConfig());
    // The warning about the unreadable config takes the second line, so the backup path moves to
    // the third, which has index 2.
    const QString backup = result.section(u'\n', 2, 2).mid(u"已驗證備份："_s.size());
    EXPECT_EQ(test::readBytes(backup + u"/live/config.toml"_s), broken);
}

TEST(KeptSettingsLine, NamesOnlyWhatIsKept) {
    // With nothing to keep, the result is empty rather than a heading with no items after it.
    EXPECT_EQ(Nodes::keptSettingsLine({}), QString());
    EXPECT_EQ(Nodes::keptSettingsLine({0, 3, 0}), u"將保留你的 Codex 設定：信任的專案 3 個。"_s);
    // A zero count drops out together with its separator: {12, 0, 2} names 12 servers and 2 other
    // settings and does not mention projects.
    EXPECT_EQ(Nodes::keptSettingsLine({12, 0, 2}),
              u"將保留你的 Codex 設定：MCP 伺服器 12 個、其他設定 2 項。"_s);
}

}  // namespace
}  // namespace vantor
