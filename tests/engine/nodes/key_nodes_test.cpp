/*
 * Checks how SwitcherCore validates user input and writes keys and nodes to disk, with a TempHome
 * standing in for the user's home folder. The first two tests call the static text helpers
 * directly; the others call updateTarnKey or addNode and then read back the files under
 * .vantor/profiles and .codex. Refusals are checked by comparing a test::treeState snapshot taken
 * before the call with one taken after it, so the snapshot has to follow all setup. Successful
 * calls are matched on the start of their message, because the text goes on after the backup
 * label.
 */
#include "engine/nodes/node_fixtures.h"
#include "engine/switcher_core.h"
#include "service_origin.h"
#include "support/file_builders.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::TempHome;

// updateTarnKey answers a malformed key with this text. addNode reports the same kind of key
// problem with kBadInput, which covers the whole form, so the two are not interchangeable in the
// tables below.
const QString kBadKey = u"Key 不可為空或包含空白／控制字元。"_s;
const QString kBadInput = u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。"_s;

// A file that is not a JSON object comes back as an empty object, since Qt gives a null document
// on a parse error. Broken output therefore shows up as a failed comparison in the caller.
QJsonObject readObject(const QString& path) {
    return QJsonDocument::fromJson(test::readBytes(path)).object();
}

TEST(Toml, EscapesQuotesBackslashesAndControlCharacters) {
    const QList<std::pair<QString, QString>> cases{
        {u"plain"_s, u"\"plain\""_s},
        {QString(), u"\"\""_s},
        {u"say \"hi\""_s, u"\"say \\\"hi\\\"\""_s},
        {u"C:\\dir"_s, u"\"C:\\\\dir\""_s},
        {u"\b\t\n\f\r"_s, u"\"\\b\\t\\n\\f\\r\""_s},
        {u"a\u0001b\u001fc\u007fd"_s, u"\"a\\u0001b\\u001Fc\\u007Fd\""_s},
        {QString(QChar(0)), u"\"\\u0000\""_s},
        {u"https://x/v1 節點 é\u2028"_s, u"\"https://x/v1 節點 é\u2028\""_s},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(SwitcherCore::toml(input), expected) << input.toStdString();
    }
}

// The check is stricter than URL parsing alone. An upper-case scheme is refused, and so is a bare
// trailing "?" with nothing after it, or a space at either end. Port 99999 fails because ports end
// at 65535, while 8443 and a bracketed IPv6 host pass.
TEST(ValidHTTPS, AcceptsOnlyPlainHttpsAddresses) {
    const QList<std::pair<QString, bool>> cases{
        {u"https://api.example.com/v1"_s, true},
        {u"https://api.example.com:8443/openai/v1/"_s, true},
        {u"https://[::1]:8443/v1"_s, true},
        {u"https://example.com"_s, true},
        {u"http://api.example.com/v1"_s, false},
        {u"HTTPS://api.example.com/v1"_s, false},
        {u"https://api.example.com/v1?x=1"_s, false},
        {u"https://api.example.com/v1?"_s, false},
        {u"https://api.example.com/v1#top"_s, false},
        {u"https://user@api.example.com/v1"_s, false},
        {u"https://user:pw@api.example.com/v1"_s, false},
        {u"https://:pw@api.example.com/v1"_s, false},
        {u"https:///v1"_s, false},
        {u"https:api.example.com"_s, false},
        {u" https://api.example.com"_s, false},
        {u"https://api.example.com/v1 "_s, false},
        {u"https://api.example.com/a b"_s, false},
        {u"https://api.example.com:99999/"_s, false},
        {u"not a url"_s, false},
        {QString(), false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(SwitcherCore::validHTTPS(text), valid) << text.toStdString();
    }
}

// Two calls cover both paths: the first creates the node and needs Codex closed, the second finds
// the node present but not in use and accepts false for that flag.
TEST(UpdateTarnKey, CreatesTheNodeThenReplacesOnlyTheKey) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);

    EXPECT_TRUE(
        core.updateTarnKey(u"tk-first"_s, true)
            .startsWith(
                u"已建立 Tarn 節點。尚未切換；可選擇 Tarn 後重新開啟 Codex。\n已驗證備份："_s));
    const QString config = home / u".vantor/profiles/tarn/config.toml"_s;
    // Compared as one whole string, so a changed key order, blank line or quote fails here. The
    // base URL comes from tarnBaseURL() because the service origin is defined elsewhere.
    EXPECT_EQ(
        QString::fromUtf8(test::readBytes(config)),
        u"model_provider = \"custom\"\nmodel = \"gpt-5.6-luna\"\nmodel_reasoning_effort = "
        u"\"high\"\n"
        "cli_auth_credentials_store = \"file\"\n\n[model_providers.custom]\nname = \"Tarn API\"\n"
        "base_url = \""_s +
            tarnBaseURL() + u"\"\nrequires_openai_auth = true\nwire_api = \"responses\"\n"_s);
    const QJsonObject auth = readObject(home / u".vantor/profiles/tarn/auth.json"_s);
    EXPECT_EQ(auth, (QJsonObject{{u"auth_mode"_s, u"apikey"_s},
                                 {u"OPENAI_API_KEY"_s, u"tk-first"_s},
                                 {u"OPENAI_BASE_URL"_s, tarnBaseURL()}}));
    // The unsaved ChatGPT login in use was kept as the Personal node first.
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s),
              test::chatgptLogin(u"a"_s, u"r"_s));
    // Creating the node must leave the live login alone; a change here would mean the call had
    // also switched.
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), test::chatgptLogin(u"a"_s, u"r"_s));

    // The node exists and is not in use: Codex may keep running.
    test::writeFile(config, "model = \"refreshed by a switch\"\n"_ba);
    const auto liveBefore = test::treeState(home / u".codex"_s);
    EXPECT_TRUE(
        core.updateTarnKey(u"tk-second"_s, false).startsWith(u"已更新 Tarn Key。\n已驗證備份："_s));
    EXPECT_EQ(readObject(home / u".vantor/profiles/tarn/auth.json"_s).value(u"OPENAI_API_KEY"),
              u"tk-second"_s);
    EXPECT_EQ(test::readBytes(config), "model = \"refreshed by a switch\"\n");
    EXPECT_EQ(test::treeState(home / u".codex"_s), liveBefore);
}

// Once Tarn is the current node its key exists twice, in the profile and in .codex, and an update
// has to change both. That is why the Codex-closed flag matters here although the node already
// exists.
TEST(UpdateTarnKey, InUseReplacesTheLiveKeyAndNeedsCodexClosed) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, std::nullopt, std::nullopt);
    // The order matters: this call creates the profile files that switchNode then puts in place.
    core.updateTarnKey(u"tk-1"_s, true);
    core.switchNode(NodeId::tarn(), true);
    ASSERT_EQ(core.current().text(), u"tarn");

    const auto before = test::treeState(home.path());
    // The same flag value was accepted in the previous test. What differs is that Tarn is now in
    // use, so the refusal depends on the current node and not just on whether the node exists.
    EXPECT_EQ(test::failureOf([&] { core.updateTarnKey(u"tk-2"_s, false); }),
              u"首次設定或目前使用 Tarn 時，請先按 ⌘Q 完整結束 Codex，再設定 Key。");
    EXPECT_EQ(test::treeState(home.path()), before);

    core.updateTarnKey(u"tk-2"_s, true);
    EXPECT_EQ(readObject(home / u".codex/auth.json"_s).value(u"OPENAI_API_KEY"), u"tk-2"_s);
    // Byte equality, not just an equal key: the live login and the stored one must not drift apart
    // in formatting or in other members.
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s),
              test::readBytes(home / u".vantor/profiles/tarn/auth.json"_s));
}

// Each case gets a fresh home, so a file left by one refusal cannot hide or cause a difference in
// the next.
TEST(UpdateTarnKey, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        QString key;
        bool codexClosed;
        QString message;
    };
    // The first eight keys are malformed and come with the flag set to true, so the key alone
    // explains the refusal. The last case turns this round: a well-formed key with the flag false.
    const QList<Case> cases{
        {"empty", QString(), true, kBadKey},
        {"trailing space", u"tk-1 "_s, true, kBadKey},
        {"zero-width space", u"tk\u200B1"_s, true, kBadKey},
        {"no-break space", u"tk\u00A01"_s, true, kBadKey},
        {"tab", u"tk\t1"_s, true, kBadKey},
        {"line break", u"tk-1\n"_s, true, kBadKey},
        {"control character", u"tk\u00011"_s, true, kBadKey},
        {"delete", u"tk\u007F1"_s, true, kBadKey},
        {"first setup while Codex runs", u"tk-1"_s, false,
         u"首次設定或目前使用 Tarn 時，請先按 ⌘Q 完整結束 Codex，再設定 Key。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);
        // Taken over the whole home and not just .codex, so a half-made profile or a leftover
        // backup would count as a change too.
        const auto before = test::treeState(home.path());
        EXPECT_EQ(test::failureOf([&] { core.updateTarnKey(c.key, c.codexClosed); }), c.message);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

// Messages are filled from templates: a name with place markers of its own comes out as typed.
TEST(AddNode, NameWithPercentSignsComesOutAsTyped) {
    // With chained QString::arg calls, the %1 brought in by the name would be taken as the next
    // marker and replaced by the following argument, such as the backup path. The expected text
    // holds both markers and the lone percent sign untouched.
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);
    const QString result = core.addNode(u"50%1 %2 100%"_s, u"https://api.example.com/v1"_s, u"m"_s,
                                        u"sk-key"_s, QString());
    EXPECT_TRUE(result.startsWith(u"已新增 50%1 %2 100%，尚未切換。目前設定不變。\n"_s))
        << result.toStdString();
}

// Feeds in untidy but acceptable input and checks what is normalised. The name loses its outer
// whitespace and newline, and both trailing slashes of the URL go. The key is stored exactly as
// given: U+200B and U+007F are accepted here, although updateTarnKey refuses them.
TEST(AddNode, WritesTheNodeFolderWithoutSwitching) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeLive(home, test::chatgptLogin(u"a"_s, u"r"_s), "model = \"x\"\n"_ba);
    const auto liveBefore = test::treeState(home / u".codex"_s);

    const QString result =
        core.addNode(u"  My \"Lab\" 節點 \n"_s, u"https://api.example.com/v1//"_s,
                     u"model with spaces"_s, u"sk-\u200Bzero\u007F"_s, QString());
    EXPECT_TRUE(
        result.startsWith(u"已新增 My \"Lab\" 節點，尚未切換。目前設定不變。\n已驗證備份："_s))
        << result.toStdString();

    const QList<Node> nodes = core.nodes();
    // Two built-in nodes come first, so the added one is at index 2. This has to be an ASSERT,
    // because the next line indexes the list.
    ASSERT_EQ(nodes.size(), 3);
    const Node node = nodes[2];
    // The id is "node-" followed by a lower-case UUID without braces. It is generated during the
    // call, so the test takes it from the listing and builds the later paths and expected texts
    // from it.
    EXPECT_TRUE(
        QRegularExpression(u"^node-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s)
            .match(node.id.text())
            .hasMatch())
        << node.id.text().toStdString();
    EXPECT_EQ(node, (Node{node.id, u"My \"Lab\" 節點"_s, u"https://api.example.com/v1"_s,
                          u"model with spaces"_s, QString()}));
    const QString folder = home / (u".vantor/profiles/"_s + node.id.text());
    EXPECT_EQ(test::entries(folder),
              (QStringList{u"auth.json"_s, u"config.toml"_s, u"node.json"_s}));
    EXPECT_EQ(readObject(folder + u"/auth.json"_s),
              (QJsonObject{{u"auth_mode"_s, u"apikey"_s},
                           {u"OPENAI_API_KEY"_s, u"sk-\u200Bzero\u007F"_s},
                           {u"OPENAI_BASE_URL"_s, u"https://api.example.com/v1"_s}}));
    // The id, not the display name, names the provider table. The name appears just as a value,
    // with its quotes escaped.
    EXPECT_EQ(QString::fromUtf8(test::readBytes(folder + u"/config.toml"_s)),
              u"model_provider = \""_s + node.id.text() +
                  u"\"\nmodel = \"model with spaces\"\n\n[model_providers."_s + node.id.text() +
                  u"]\nname = \"My \\\"Lab\\\" 節點\"\nbase_url = \"https://api.example.com/v1\"\n"
                  "requires_openai_auth = true\nwire_api = \"responses\"\n"_s);
    // The folder holds an API key, so no one but its owner may enter or list it.
    EXPECT_EQ(test::modeOf(folder), 0700u);
    EXPECT_EQ(test::treeState(home / u".codex"_s), liveBefore);
    EXPECT_EQ(core.current().text(), u"personal");

    // Once switched to, the node is recognised by its provider table.
    core.switchNode(node.id, true);
    EXPECT_EQ(core.current(), node.id);
}

// Every case starts from a valid set of fields and breaks one, so the message can be tied to that
// field. Name clashes get their own message and are found after trimming and without regard to
// case: " LAB ONE " collides with "Lab one".
TEST(AddNode, RefusesBadInputAndTakenNames) {
    struct Case {
        const char* name;
        QString nodeName;
        QString url;
        QString model;
        QString key;
        QString website;
        QString message;
    };
    const QString url = u"https://api.example.com/v1"_s;
    // The letter e plus a combining acute accent: two UTF-16 units that show as one character.
    // Repeated 81 times it is 162 units but 81 characters, one over the limit of 80.
    const QString decomposedE = u"e\u0301"_s;
    const QList<Case> cases{
        {"empty name", QString(), url, u"m"_s, u"k"_s, QString(), kBadInput},
        {"name of spaces", u" \t "_s, url, u"m"_s, u"k"_s, QString(), kBadInput},
        {"name of 81 characters", QString(81, u'n'), url, u"m"_s, u"k"_s, QString(), kBadInput},
        {"name of 81 accented characters", decomposedE.repeated(81), url, u"m"_s, u"k"_s, QString(),
         kBadInput},
        {"empty model", u"n"_s, url, QString(), u"k"_s, QString(), kBadInput},
        {"model of 121 characters", u"n"_s, url, QString(121, u'm'), u"k"_s, QString(), kBadInput},
        {"plain HTTP", u"n"_s, u"http://api.example.com/v1"_s, u"m"_s, u"k"_s, QString(),
         kBadInput},
        {"website not HTTPS", u"n"_s, url, u"m"_s, u"k"_s, u"http://usage.example.com"_s,
         kBadInput},
        {"website with a query", u"n"_s, url, u"m"_s, u"k"_s, u"https://usage.example.com/?u=1"_s,
         kBadInput},
        {"empty key", u"n"_s, url, u"m"_s, QString(), QString(), kBadInput},
        {"key with trailing space", u"n"_s, url, u"m"_s, u"k "_s, QString(), kBadInput},
        {"key with CRLF", u"n"_s, url, u"m"_s, u"k\r\n"_s, QString(), kBadInput},
        {"key with a control character", u"n"_s, url, u"m"_s, u"k\u001b"_s, QString(), kBadInput},
        {"model with a line feed", u"n"_s, url, u"m\nx"_s, u"k"_s, QString(), kBadInput},
        {"model with a line separator", u"n"_s, url, u"m\u2028x"_s, u"k"_s, QString(), kBadInput},
        {"built-in name in other case", u"tarn api"_s, url, u"m"_s, u"k"_s, QString(),
         u"節點名稱已存在。"_s},
        {"added name in other case, with spaces", u" LAB ONE "_s, url, u"m"_s, u"k"_s, QString(),
         u"節點名稱已存在。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const SwitcherCore core(home.path());
        // Gives the last case a name to collide with. It runs before the snapshot, so its files
        // belong to the expected state.
        core.addNode(u"Lab one"_s, url, u"m"_s, u"k"_s, QString());
        const auto before = test::treeState(home.path());
        EXPECT_EQ(
            test::failureOf([&] { core.addNode(c.nodeName, c.url, c.model, c.key, c.website); }),
            c.message);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
    // Lengths count characters as the user sees them.
    TempHome home;
    const SwitcherCore core(home.path());
    // The accepted side of both limits: 80 visible characters in 160 UTF-16 units for the name,
    // and 120 for the model. Counting units would refuse this name. An empty string from failureOf
    // means the call did not fail.
    EXPECT_EQ(test::failureOf([&] {
                  core.addNode(decomposedE.repeated(80), url, QString(120, u'm'), u"k"_s, url);
              }),
              QString());
}

// Provokes a real write error halfway through adding a node, after the backup is made, to check
// that the partly written folder is removed and the backup is kept.
TEST(AddNode, FailureInsideTheChangeLeavesNoNodeFolder) {
    TempHome home;
    const SwitcherCore core(home.path());
    // node.json is the only file that carries the website: make it the one write that fails.
    const QString website = u"https://usage.example.com/"_s + QString(6000, u'w');

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, write() returns an error instead, and addNode can report it.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Just the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString message = test::failureOf(
        [&] { core.addNode(u"Big"_s, u"https://api.example.com/v1"_s, u"m"_s, u"k"_s, website); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Comes after the limit is restored and before the checks, so the test runner's own output is
    // not subject to either setting.
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_TRUE(message.contains(u"/node.json: "_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"\n已驗證備份："_s));
    EXPECT_TRUE(message.endsWith(u"\n失敗備份會保留，不會自動清理或還原。"_s));
    // The profiles folder is still there but empty, so no hidden staging folder remains either if
    // entries lists those; the node count and the lock file are checked separately.
    EXPECT_EQ(test::entries(home / u".vantor/profiles"_s), QStringList());
    EXPECT_EQ(core.nodes().size(), 2);
    EXPECT_FALSE(test::exists(home / u".vantor/gui.lock"_s));
}

// The leftover folder's name starts with a dot, not "node-", so the listing passes over it. Adding
// a node must still work beside it, taking the count from two to three.
TEST(AddNode, HiddenLeftoversAreNotNodes) {
    TempHome home;
    const SwitcherCore core(home.path());
    // What a crash in the middle of adding a node leaves behind.
    test::writeFile(home / u".vantor/profiles/.staging-node-1/auth.json"_s, "{}"_ba);
    EXPECT_EQ(core.nodes().size(), 2);
    core.addNode(u"n"_s, u"https://api.example.com/v1"_s, u"m"_s, u"k"_s, QString());
    EXPECT_EQ(core.nodes().size(), 3);
}

// A node that cannot be read blocks adding another one. The error names the broken file, and the
// equal snapshots show that the call stopped before writing a backup or a new folder.
TEST(AddNode, BrokenNodeJsonStopsBeforeAnyChange) {
    TempHome home;
    const SwitcherCore core(home.path());
    test::writeFile(home / u".vantor/profiles/node-x/node.json"_s, "not json"_ba);
    const auto before = test::treeState(home.path());
    const QString message = test::failureOf(
        [&] { core.addNode(u"n"_s, u"https://api.example.com/v1"_s, u"m"_s, u"k"_s, QString()); });
    EXPECT_TRUE(message.startsWith(home / u".vantor/profiles/node-x/node.json: "_s))
        << message.toStdString();
    EXPECT_EQ(test::treeState(home.path()), before);
}

}  // namespace
}  // namespace vantor
