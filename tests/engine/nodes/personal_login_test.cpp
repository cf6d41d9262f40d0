/*
 * Covers the way to a saved Personal login. personalLoginConfig turns config text into one suited
 * to a ChatGPT login, preparePersonalLogin applies that to the live files after a backup, and
 * savePersonal stores the login as a node. The order is prepare, log in, save: saving straight
 * after a key login was removed finds nothing to store. The first is tested on plain strings, the
 * other two on a temporary home, where a refusal must leave the file tree as it was.
 */
#include "engine/nodes/node_fixtures.h"
#include "engine/switcher_core.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// Stands at the front of each rewritten config, even when the input was empty. It has to come
// first, because top-level TOML keys must precede any table.
const QString kHeader = u"model_provider = \"openai\"\ncli_auth_credentials_store = \"file\"\n"_s;
const QString kMultiLine =
    u"設定含多行 TOML 字串，無法安全自動準備 Personal。原設定未修改，請聯絡維護者協助。"_s;
const QString kForced =
    u"設定限制只能使用 API 登入（forced_login_method）。請先由設定管理者確認，不會自動移除此限制。"_s;
const QString kLoginIncomplete = u"登入檔格式不完整，原設定未修改，請聯絡維護者協助。"_s;
// One text for several causes: no login file, a key login, or a live config that belongs to
// another node.
const QString kNothingToSave =
    u"尚未找到可保存的個人登入。請按「設定 Personal」→「準備個人登入」，再開啟 Codex，以 ChatGPT "
    u"登入後按 ⌘Q，"
    "回來保存。若已登入仍無法保存，請在 Codex 登出後重新登入。登入可能儲存在鑰匙圈；本 App "
    "目前透過 auth.json "
    "切換。請勿傳送 auth.json 或 API Key。"_s;

// The rewrite drops certain top-level settings line by line, puts the header in front and leaves
// the remaining text as it is, comments and tables included.
TEST(PersonalLoginConfig, RewritesTheTopLevelOnly) {
    struct Case {
        const char* name;
        QString input;
        QString kept;  // what follows the header
    };
    // Keys match as a whole, quoted or not: "model" goes, while models, model-2 and model.sub
    // stay. In the CRLF case \r and \n each end a line, giving the model line, an empty line,
    // other = 1 and two empty ends; without the first, joining by \n yields "\nother = 1\n\n". The
    // forced login check looks at quoted values, so a bare api passes.
    const QList<Case> cases{
        {"removed settings, other setting and table kept",
         u"model_provider = \"custom\"\nmodel = \"gpt\"\nprofile = \"p\"\napproval_policy = "
         u"\"never\"\n\n"
         "[model_providers.custom]\nmodel = \"inner\"\nbase_url = \"https://x\"\n"_s,
         u"approval_policy = \"never\"\n\n[model_providers.custom]\nmodel = \"inner\"\nbase_url = \"https://x\"\n"_s},
        {"all eight settings, indented or not",
         u"model_provider = 'a'\n  model = "
         u"\"b\"\nmodel_reasoning_effort=\"high\"\nmodel_reasoning_summary = 1\n"
         "\tmodel_verbosity = \"low\"\nservice_tier = \"flex\"\nprofile = \"p\"\n"
         "cli_auth_credentials_store = \"keyring\"\nkeep = 1"_s,
         u"keep = 1"_s},
        {"quoted keys removed, look-alikes kept",
         u"\"model\" = \"a\"\n'service_tier' = 'b'\nmodels = 1\nmodel_x = 2\n\"model-2\" = "
         u"3\nmodel.sub = 4\n"
         "model2 = 5\n# model = \"c\"\n"_s,
         u"models = 1\nmodel_x = 2\n\"model-2\" = 3\nmodel.sub = 4\nmodel2 = 5\n# model = \"c\"\n"_s},
        {"only before the first table", u"[t]\nmodel = \"in table\"\n[[list]]\nprofile = \"x\""_s,
         u"[t]\nmodel = \"in table\"\n[[list]]\nprofile = \"x\""_s},
        {"CRLF text gains an empty line per pair", u"model = \"a\"\r\nother = 1\r\n"_s,
         u"\nother = 1\n\n"_s},
        {"missing file", QString(), QString()},
        {"forced ChatGPT login passes", u"forced_login_method = \"chatgpt\"\n"_s,
         u"forced_login_method = \"chatgpt\"\n"_s},
        {"bare value is not seen", u"forced_login_method = api\n"_s,
         u"forced_login_method = api\n"_s},
        {"forced method inside a table is not top level", u"[t]\nforced_login_method = \"api\"\n"_s,
         u"[t]\nforced_login_method = \"api\"\n"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SwitcherCore::personalLoginConfig(c.input), kHeader + c.kept);
    }
}

TEST(PersonalLoginConfig, RefusesWhatItCannotRewriteSafely) {
    struct Case {
        const char* name;
        QString input;
        QString message;
    };
    // In the first input the line model = "x" is text inside a string, which a line-by-line
    // rewrite would delete as if it were a setting. Triple quotes are therefore refused wherever
    // they appear, even inside a table or closed on the same line. For the forced login both api
    // and apikey count, with either kind of quote and with a comment after the value.
    const QList<Case> cases{
        {"basic multi-line string", u"instructions = \"\"\"\nmodel = \"x\"\n\"\"\"\n"_s,
         kMultiLine},
        {"literal multi-line string", u"[t]\nnote = '''a'''\n"_s, kMultiLine},
        {"forced API login", u"forced_login_method = \"api\"\n"_s, kForced},
        {"forced API login in single quotes", u"forced_login_method = 'apikey' # managed\n"_s,
         kForced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::failureOf([&] { SwitcherCore::personalLoginConfig(c.input); }), c.message);
    }
}

TEST(PreparePersonalLogin, RewritesConfigAndRemovesAKeyLogin) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QByteArray tarnKey = R"({"auth_mode": "apikey", "OPENAI_API_KEY": "k"})"_ba;
    // The tarn node gets a key but neither a config nor a marker. Preparing does not need that
    // node to be complete and must leave its key alone.
    test::writeFile(home / u".vantor/profiles/tarn/auth.json"_s, tarnKey);
    test::writeLive(home, tarnKey,
                    "model_provider = \"custom\"\nmodel = \"m\"\n\n[model_providers.custom]\n"_ba);

    const QString result = core.preparePersonalLogin(true);
    EXPECT_TRUE(result.startsWith(
        u"已備份並準備 Personal 登入。Tarn 已保存的 Key 保留。\n1. 開啟 Codex，選擇使用 ChatGPT "
        u"登入自己的帳號。"
        "若已顯示登入但仍無法保存，請登出後重新登入。\n2. 登入後按 ⌘Q 完整結束 Codex。\n3. 回本 "
        "App 按「保存 "
        "Personal」，完成後才可來回切換。\n登入資料將以檔案方式保存在本機 auth.json，請勿分享該檔案。\n已驗證備份："_s))
        << result.toStdString();
    // model_provider and model are gone, while the empty line and the table after them stay, hence
    // the newline in front of the table.
    EXPECT_EQ(test::liveConfig(home), kHeader + u"\n[model_providers.custom]\n"_s);
    // A key login cannot serve as Personal, so it is removed and the user has to log in. The copy
    // in the tarn node keeps the key.
    EXPECT_FALSE(test::exists(home / u".codex/auth.json"_s));
    // Personal is marked as active here although no Personal node has been saved yet.
    EXPECT_EQ(test::readBytes(home / u".vantor/active-profile"_s), "personal\n");
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/tarn/auth.json"_s), tarnKey);
    EXPECT_EQ(core.current().text(), u"personal");

    // Saving before logging in finds nothing to save.
    EXPECT_EQ(test::failureOf([&] { core.savePersonal(true); }), kNothingToSave);
}

// A ChatGPT login with a refresh token is kept byte for byte, so the user need not log in again. A
// missing config counts as empty text and becomes the header alone.
TEST(PreparePersonalLogin, KeepsAUsableChatGPTLoginAndHandlesAMissingConfig) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QByteArray login = test::chatgptLogin(u"a"_s, u"r"_s);
    test::writeLive(home, login, std::nullopt);
    core.preparePersonalLogin(true);
    EXPECT_EQ(test::liveConfig(home), kHeader);
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), login);
}

TEST(PreparePersonalLogin, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        bool codexClosed;
        std::optional<QByteArray> auth;
        std::optional<QByteArray> config;
        bool personalSaved;
        QString messagePart;
    };
    const QByteArray login = test::chatgptLogin(u"a"_s, u"r"_s);
    // Each case has one obstacle and is otherwise usable. Valid JSON that is not an object counts
    // as an incomplete login, while text that is not JSON fails with the path of the file. In the
    // last case C3 opens a two-byte UTF-8 sequence, but 28 cannot continue it.
    const QList<Case> cases{
        {"Codex running", false, login, "model = \"x\"\n"_ba, false,
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再準備個人登入。"_s},
        {"Personal already saved", true, login, "model = \"x\"\n"_ba, true,
         u"已有 Personal 設定，請使用「切換」；不會覆蓋已保存的個人登入。"_s},
        {"multi-line string", true, login, "x = '''\n'''\n"_ba, false, kMultiLine},
        {"forced API login", true, login, "forced_login_method = \"api\"\n"_ba, false, kForced},
        {"auth.json not an object", true, "[1, 2]"_ba, std::nullopt, false, kLoginIncomplete},
        {"ChatGPT login without refresh token", true, test::chatgptLogin(u"a"_s, QString()),
         std::nullopt, false, kLoginIncomplete},
        {"auth.json not JSON", true, "auth_mode=chatgpt"_ba, std::nullopt, false,
         u"/.codex/auth.json: "_s},
        {"config.toml not UTF-8", true, login, "name = \"\xc3\x28\"\n"_ba, false,
         u"檔案不是有效的 UTF-8 文字："_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        test::writeLive(home, c.auth, c.config);
        // The login and the config marker together make the Personal node complete, which is what
        // blocks preparing it again.
        if (c.personalSaved) {
            test::writeFile(home / u".vantor/profiles/personal/auth.json"_s, login);
            test::writeFile(home / u".vantor/profiles/personal/config.toml.absent"_s, {});
        }
        const auto before = test::treeState(home.path());
        const QString message = test::failureOf([&] { core.preparePersonalLogin(c.codexClosed); });
        EXPECT_TRUE(message.contains(c.messagePart)) << message.toStdString();
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

// Rewriting a linked config would either change the file it points to or replace the link with a
// plain file, so the call refuses before doing anything.
TEST(PreparePersonalLogin, RefusesALinkedLiveConfig) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeFile(home / u"dotfiles/config.toml"_s, "model = \"x\"\n"_ba);
    // The config is left out here to keep its path free for the link.
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), std::nullopt);
    test::makeSymlink(home / u"dotfiles/config.toml"_s, home / u".codex/config.toml"_s);
    const auto before = test::treeState(home.path());
    EXPECT_EQ(test::failureOf([&] { core.preparePersonalLogin(true); }),
              u"此操作不接受符號連結：config.toml");
    EXPECT_EQ(test::treeState(home.path()), before);
}

TEST(SavePersonal, RefusesWithoutAUsableLoginInUse) {
    struct Case {
        const char* name;
        bool codexClosed;
        QByteArray auth;
        QByteArray config;
        QString message;
    };
    // In the second case the login itself is usable, but the custom provider means that Personal
    // is not in use. Saving it would tie that config to the Personal node.
    const QList<Case> cases{
        {"Codex running", false, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba,
         u"請先在 Codex 登入 Personal，然後按 ⌘Q 完整結束程式，再保存。"_s},
        {"another node in use", true, test::chatgptLogin(u"a"_s, u"r"_s),
         "model_provider = \"custom\"\n"_ba, kNothingToSave},
        {"a key login", true, R"({"auth_mode": "apikey", "OPENAI_API_KEY": "k"})"_ba,
         "model = \"x\"\n"_ba, kNothingToSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        test::writeLive(home, c.auth, c.config);
        const auto before = test::treeState(home.path());
        EXPECT_EQ(test::failureOf([&] { core.savePersonal(c.codexClosed); }), c.message);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

TEST(SavePersonal, SavesOnceAndNeverOverwrites) {
    TempHome home;
    const SwitcherCore core(home.path());
    const QByteArray first = test::chatgptLogin(u"a1"_s, u"r1"_s);
    test::writeLive(home, first, std::nullopt);
    EXPECT_TRUE(core.savePersonal(true).startsWith(
        u"已保存 Personal 登入，可繼續設定 Tarn Key。\n已驗證備份："_s));
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s), first);
    // The live config is missing, and the node records this as a marker so that it still counts as
    // complete.
    EXPECT_TRUE(test::exists(home / u".vantor/profiles/personal/config.toml.absent"_s));
    // Saving does not select a node; active-profile is written by preparing and by switching.
    EXPECT_FALSE(test::exists(home / u".vantor/active-profile"_s));
    ASSERT_EQ(test::backupCount(home), 1);

    // The live login changes after the save. A second save must still keep a1/r1, because newer
    // tokens enter the node during a switch.
    test::writeFile(home / u".codex/auth.json"_s, test::chatgptLogin(u"a2"_s, u"r2"_s));
    // This is a normal answer, not a failure, and it comes without a second backup.
    EXPECT_EQ(core.savePersonal(true),
              u"Personal 已保存，未覆蓋既有設定。切換時會保存目前登入的更新。");
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s), first);
    EXPECT_EQ(test::backupCount(home), 1);
}

}  // namespace
}  // namespace vantor
