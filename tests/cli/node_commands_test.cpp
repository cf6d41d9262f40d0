#include "cli/vantorctl_runner.h"
#include "support/file_builders.h"
#include "support/qt_printers.h"
#include "support/sleeping_program.h"
#include "support/temp_home.h"
#include "support/tree_state.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::CliOutcome;
using test::runVantorctl;
using test::TempHome;

const QString kTarnKey = u"tk-SECRET-7f3a9c"_s;
const QString kNodeKey = u"sk-SECRET-0b1d2e"_s;

QByteArray chatgptLogin(const char* token) {
    return QByteArray(R"({"auth_mode": "chatgpt", "tokens": {"access_token": ")") + token +
           R"(", "refresh_token": "r"}})";
}

// The files below `root` whose bytes contain `secret`.
QStringList filesHolding(const QString& root, const QString& secret) {
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (test::readBytes(file).contains(secret.toUtf8())) {
            found.append(file.mid(root.size() + 1));
        }
    }
    return found;
}

void expectSecretsHidden(const CliOutcome& outcome) {
    for (const QString& secret : {kTarnKey, kNodeKey}) {
        EXPECT_FALSE(outcome.out.contains(secret)) << outcome.out;
        EXPECT_FALSE(outcome.err.contains(secret)) << outcome.err;
    }
}

TEST(NodeCommands, SetUpAndSwitchEveryKindOfNodeOnAFreshHome) {
    TempHome home;
    const QStringList yes{u"--yes"_s};
    QList<CliOutcome> outcomes;
    const auto run = [&](const QStringList& arguments, const QByteArray& input = {}) {
        outcomes.append(runVantorctl(home, arguments, input));
        return outcomes.last();
    };

    CliOutcome r = run({u"personal"_s, u"prepare"_s, u"-y"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith(u"已備份並準備 Personal 登入。"_s));
    EXPECT_TRUE(r.out.endsWith(u"\n沒有需要清理的備份。\n"_s)) << r.out;
    EXPECT_EQ(r.err, QString());

    // The user logs in inside Codex, which writes its login file.
    test::writeFile(home / u".codex/auth.json"_s, chatgptLogin("first"));
    r = run({u"personal"_s, u"save"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith(u"已保存 Personal 登入，可繼續設定 Tarn Key。\n已驗證備份："_s))
        << r.out;

    r = run({u"tarn-key"_s, u"--yes"_s}, kTarnKey.toUtf8() + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith(u"已建立 Tarn 節點。尚未切換；可選擇 Tarn 後重新開啟 Codex。\n"_s))
        << r.out;

    r = run(
        {u"add-node"_s, u"--name"_s, u"Lab"_s, u"--base-url"_s, u"https://api.example.com/v1/"_s,
         u"--model"_s, u"lab-model"_s, u"--website=https://usage.example.com"_s, u"-y"_s},
        kNodeKey.toUtf8() + "\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith(u"已新增 Lab，尚未切換。目前設定不變。\n"_s)) << r.out;

    r = run({u"nodes"_s, u"--json"_s});
    const QJsonArray nodes = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(nodes.size(), 3);
    const QString labId = nodes[2].toObject().value(u"id").toString();
    EXPECT_EQ(nodes[2].toObject().value(u"website"), u"https://usage.example.com"_s);
    EXPECT_TRUE(nodes[2].toObject().value(u"ready").toBool());

    for (const QString& id : {u"tarn"_s, labId, u"personal"_s, labId}) {
        r = run(QStringList{u"switch"_s, id} + yes);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out.startsWith(u"已切換到 "_s)) << r.out;
        EXPECT_EQ(r.err, QString());  // nothing of the user's own to keep, so no line about it
        EXPECT_EQ(run({u"current"_s}).out, id + u'\n');
    }
    r = run({u"switch"_s, labId, u"--yes"_s});
    EXPECT_EQ(r.out, u"目前已使用此節點，未改寫設定，也未產生備份。\n");
    EXPECT_EQ(QJsonDocument::fromJson(test::readBytes(home / u".codex/auth.json"_s))
                  .object()
                  .value(u"OPENAI_API_KEY"),
              kNodeKey);
    EXPECT_EQ(test::readBytes(home / u".vantor/profiles/personal/auth.json"_s),
              chatgptLogin("first"));

    // The keys never reach any output, and on disk only the auth.json files hold them
    // (node folders, the live file and the verified copies in backups).
    for (const CliOutcome& outcome : std::as_const(outcomes)) {
        expectSecretsHidden(outcome);
    }
    for (const QString& secret : {kTarnKey, kNodeKey}) {
        for (const QString& file : filesHolding(home.path(), secret)) {
            EXPECT_TRUE(file.endsWith(u"/auth.json"_s)) << file;
            EXPECT_EQ(test::modeOf(home / file), 0600u) << file;
        }
    }
}

enum class Shown { expected, ended, quiet };

// Reads what the program shows on its terminal until `expected` appears, the program has
// ended, or it has been quiet for ten seconds.
Shown readUntil(int terminal, QByteArray& shown, const QByteArray& expected) {
    while (!shown.contains(expected)) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0) {
            return Shown::quiet;
        }
        char buffer[512];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) {
            return Shown::ended;
        }
        shown.append(buffer, n);
    }
    return Shown::expected;
}

// What vantorctl showed on a terminal of its own and how it ended (-1: killed or signalled).
struct TerminalRun {
    QByteArray shown;
    int exitCode = -1;
};

// Runs vantorctl on a terminal of its own and types `answer` once `question` shows.
TerminalRun runOnTerminal(const QStringList& arguments, const QByteArray& question,
                          const QByteArray& answer) {
    QList<QByteArray> words{"vantorctl"_ba};
    for (const QString& argument : arguments) {
        words.append(argument.toUtf8());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return {};
    }
    if (pid == 0) {
        ::unsetenv("CODEX_HOME");
        ::execv(VANTORCTL_PATH, argv.data());
        ::_exit(127);
    }
    TerminalRun run;
    if (readUntil(terminal, run.shown, question) == Shown::expected) {
        EXPECT_EQ(::write(terminal, answer.constData(), size_t(answer.size())), answer.size());
    }
    if (readUntil(terminal, run.shown, "\x01"_ba) == Shown::quiet) {
        ::kill(pid, SIGKILL);  // waiting for input that nobody gives
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(NodeCommands, AKeyTypedOnATerminalIsNeverShown) {
    TempHome home;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(VANTORCTL_PATH, "vantorctl", "tarn-key", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Each answer is typed as soon as its prompt shows, as a quick user or a paste would.
    QByteArray shown;
    const bool asked = readUntil(terminal, shown, "[y/N] "_ba) == Shown::expected;
    if (asked) {
        EXPECT_EQ(::write(terminal, "y\n", 2), 2);
    }
    const bool prompted =
        asked && readUntil(terminal, shown, u"Tarn Key："_s.toUtf8()) == Shown::expected;
    if (prompted) {
        const QByteArray typed = kTarnKey.toUtf8() + '\n';
        EXPECT_EQ(::write(terminal, typed.constData(), size_t(typed.size())), typed.size());
    }
    if (readUntil(terminal, shown, "\x01"_ba) == Shown::quiet) {
        ::kill(pid, SIGKILL);  // still waiting for input that it lost
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);

    EXPECT_TRUE(prompted);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(shown.contains(u"已建立 Tarn 節點。"_s.toUtf8()));
    EXPECT_FALSE(shown.contains(kTarnKey.toUtf8()));  // the screen never showed the key
    EXPECT_EQ(QJsonDocument::fromJson(test::readBytes(home / u".vantor/profiles/tarn/auth.json"_s))
                  .object()
                  .value(u"OPENAI_API_KEY"),
              kTarnKey);
}

TEST(NodeCommands, InterruptingTheKeyPromptGivesTheTerminalItsEchoBack) {
    TempHome home;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(VANTORCTL_PATH, "vantorctl", "tarn-key", "--yes", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    QByteArray shown;
    if (readUntil(terminal, shown, u"Tarn Key："_s.toUtf8()) == Shown::expected) {
        EXPECT_EQ(::write(terminal, "\x03", 1), 1);  // Ctrl-C
    }
    if (readUntil(terminal, shown, "\x01"_ba) == Shown::quiet) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    termios after{};
    ASSERT_EQ(::tcgetattr(terminal, &after), 0);
    ::close(terminal);

    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    EXPECT_FALSE(test::exists(home / u".vantor"_s));
}

TEST(NodeCommands, RefusalsPrintTheMessageAndChangeNothing) {
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
        int exitCode;
        QString err;  // the whole text of a failed operation, else its start
    };
    const QList<Case> cases{
        {"no confirmation without a terminal",
         {u"switch"_s, u"tarn"_s},
         {},
         2,
         u"標準輸入不是終端機，無法確認；若確定要執行，請加上 --yes。"_s},
        {"key without confirmation",
         {u"tarn-key"_s},
         kTarnKey.toUtf8() + '\n',
         2,
         u"標準輸入不是終端機，無法確認；若確定要執行，請加上 --yes。"_s},
        {"key with a trailing space",
         {u"tarn-key"_s, u"--yes"_s},
         kTarnKey.toUtf8() + " \n",
         1,
         u"Key 不可為空或包含空白／控制字元。\n"_s},
        {"empty key",
         {u"tarn-key"_s, u"--yes"_s},
         "\n",
         1,
         u"Key 不可為空或包含空白／控制字元。\n"_s},
        {"node key with a tab",
         {u"add-node"_s, u"--name"_s, u"N"_s, u"--base-url"_s, u"https://a.example/v1"_s,
          u"--model"_s, u"m"_s, u"--yes"_s},
         kNodeKey.toUtf8() + "\t\n",
         1,
         u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。\n"_s},
        {"node name taken",
         {u"add-node"_s, u"--name"_s, u"TARN API"_s, u"--base-url"_s, u"https://a.example/v1"_s,
          u"--model"_s, u"m"_s, u"--yes"_s},
         kNodeKey.toUtf8(),
         1,
         u"節點名稱已存在。\n"_s},
        {"key given as an argument",
         {u"add-node"_s, u"--name"_s, u"N"_s, u"--base-url"_s, u"https://a.example/v1"_s,
          u"--model"_s, u"m"_s, u"--key="_s + kNodeKey, u"--yes"_s},
         {},
         2,
         u"未知的選項：--key\n"_s},
        {"missing option",
         {u"add-node"_s, u"--name"_s, u"N"_s, u"--model"_s, u"m"_s, u"--yes"_s},
         {},
         2,
         u"缺少選項：--base-url\n"_s},
        {"switch without an id", {u"switch"_s, u"--yes"_s}, {}, 2, u"缺少參數。\n"_s},
        {"switch with two ids",
         {u"switch"_s, u"tarn"_s, u"personal"_s, u"--yes"_s},
         {},
         2,
         u"多餘的參數：personal\n"_s},
        {"unknown node", {u"switch"_s, u"node-x"_s, u"--yes"_s}, {}, 1, u"找不到節點。\n"_s},
        {"incomplete node",
         {u"switch"_s, u"tarn"_s, u"--yes"_s},
         {},
         1,
         u"此節點尚未保存完整設定。請先完成節點設定。\n"_s},
        {"save while another node is set",
         {u"personal"_s, u"save"_s, u"--yes"_s},
         {},
         1,
         u"尚未找到可保存的個人登入。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        test::writeFile(home / u".codex/config.toml"_s, "model_provider = \"other\"\n"_ba);
        test::writeFile(home / u".codex/auth.json"_s, chatgptLogin("a"));
        const auto before = test::treeState(home.path());
        const CliOutcome r = runVantorctl(home, c.arguments, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, QString());
        if (c.exitCode == 1 && c.err.endsWith(u'\n')) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_TRUE(r.err.startsWith(c.err)) << r.err;  // usage errors add a hint
        }
        expectSecretsHidden(r);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

// Settings of the user's own in the live config.toml: one MCP server, two trusted projects, a
// top-level key and a table of Codex's own.
const QByteArray kOwnTables =
    "[mcp_servers.docs]\ncommand = \"docs-mcp\"\n\n"
    "[projects.\"/work/a\"]\ntrust_level = \"trusted\"\n\n"
    "[projects.\"/work/b\"]\ntrust_level = \"trusted\"\n\n"
    "[tui]\nnotifications = true\n";
const QString kKeptLine =
    u"將保留你的 Codex 設定：MCP 伺服器 1 個、信任的專案 2 個、其他設定 2 項。"_s;

TEST(NodeCommands, ASwitchTellsWhatOfTheUsersOwnSettingsStays) {
    TempHome home;
    const QString liveConfig = home / u".codex/config.toml"_s;
    test::writeFile(liveConfig, "approval_policy = \"on-request\"\n\n" + kOwnTables);
    test::writeFile(home / u".codex/auth.json"_s, chatgptLogin("a"));
    ASSERT_EQ(runVantorctl(home, {u"personal"_s, u"save"_s, u"--yes"_s}).exitCode, 0);
    ASSERT_EQ(runVantorctl(home, {u"tarn-key"_s, u"--yes"_s}, kTarnKey.toUtf8()).exitCode, 0);
    const auto before = test::treeState(home.path());

    // Told before the question, also when the question cannot be asked.
    CliOutcome r = runVantorctl(home, {u"switch"_s, u"tarn"_s});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(kKeptLine + u"\n標準輸入不是終端機，無法確認；"_s)) << r.err;
    EXPECT_EQ(test::treeState(home.path()), before);

    // With --yes the line goes to standard error; standard output is the result alone.
    r = runVantorctl(home, {u"switch"_s, u"tarn"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, kKeptLine + u'\n');
    EXPECT_TRUE(r.out.startsWith(u"已切換到 Tarn API。請重新開啟 Codex。\n"_s)) << r.out;
    EXPECT_TRUE(test::readBytes(liveConfig).contains(kOwnTables));

    // On a terminal the line comes before the question.
    const TerminalRun back = runOnTerminal({u"switch"_s, u"personal"_s}, "[y/N] "_ba, "y\n"_ba);
    EXPECT_EQ(back.exitCode, 0) << back.shown.toStdString();
    const qsizetype line = back.shown.indexOf(QByteArray(kKeptLine.toUtf8() + "\r\n"));
    EXPECT_GE(line, 0) << back.shown.toStdString();
    EXPECT_LT(line, back.shown.indexOf(u"備份並切換？ [y/N] "_s.toUtf8()));
    EXPECT_TRUE(test::readBytes(liveConfig).contains(kOwnTables));

    // Nothing to switch, nothing to tell.
    r = runVantorctl(home, {u"switch"_s, u"personal"_s, u"--yes"_s});
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, u"目前已使用此節點，未改寫設定，也未產生備份。\n"_s);
}

// A live setup of the user's own: a provider that no node stands for, with its API key.
const QByteArray kLabConfig =
    "model_provider = \"lab\"\nmodel = \"lab-model\"\n\n"
    "[model_providers.lab]\nname = \"Lab\"\n"
    "base_url = \"https://llm.example.org/v1\"\nwire_api = \"responses\"\n\n"
    "[mcp_servers.docs]\ncommand = \"docs-mcp\"\n";

QByteArray apiKeyLogin() {
    return R"({"OPENAI_API_KEY": ")" + kNodeKey.toUtf8() + R"("})";
}

TEST(NodeCommands, AddNodeFromTheLiveSetupAsksButReadsNoKey) {
    TempHome home;
    test::writeFile(home / u".codex/config.toml"_s, kLabConfig);
    test::writeFile(home / u".codex/auth.json"_s, apiKeyLogin());

    const TerminalRun added = runOnTerminal({u"add-node"_s, u"--from-live"_s, u"--name"_s, u"Lab"_s,
                                             u"--website"_s, u"https://usage.example.org"_s},
                                            "[y/N] "_ba, "y\n"_ba);
    EXPECT_EQ(added.exitCode, 0) << added.shown.toStdString();
    EXPECT_TRUE(added.shown.contains(u"備份並保存？ [y/N] "_s.toUtf8()));
    EXPECT_FALSE(added.shown.contains(u"API Key："_s.toUtf8()));  // no prompt: the key is live
    EXPECT_TRUE(added.shown.contains(u"已新增 Lab，尚未切換。目前設定不變。"_s.toUtf8()))
        << added.shown.toStdString();
    EXPECT_FALSE(added.shown.contains(kNodeKey.toUtf8()));
    EXPECT_EQ(test::readBytes(home / u".codex/config.toml"_s), kLabConfig);
    EXPECT_EQ(test::readBytes(home / u".codex/auth.json"_s), apiKeyLogin());

    const CliOutcome listed = runVantorctl(home, {u"nodes"_s, u"--json"_s});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const QJsonArray nodes = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(nodes.size(), 3);
    const QJsonObject lab = nodes[2].toObject();
    EXPECT_EQ(lab.value(u"name"), u"Lab"_s);
    EXPECT_EQ(lab.value(u"baseURL"), u"https://llm.example.org/v1"_s);
    EXPECT_EQ(lab.value(u"model"), u"lab-model"_s);
    EXPECT_EQ(lab.value(u"website"), u"https://usage.example.org"_s);
    EXPECT_TRUE(lab.value(u"ready").toBool());
    const CliOutcome table = runVantorctl(home, {u"nodes"_s});
    EXPECT_TRUE(table.out.contains(u"Lab"_s)) << table.out;
    for (const CliOutcome& outcome : {listed, table}) {
        expectSecretsHidden(outcome);
    }
    // The node holds the live key, in an owner-only login file like every copy of it.
    const QString labId = lab.value(u"id").toString();
    EXPECT_EQ(QJsonDocument::fromJson(
                  test::readBytes(home / (u".vantor/profiles/"_s + labId + u"/auth.json"_s)))
                  .object()
                  .value(u"OPENAI_API_KEY"),
              kNodeKey);
    for (const QString& file : filesHolding(home.path(), kNodeKey)) {
        EXPECT_TRUE(file.endsWith(u"/auth.json"_s)) << file;
        if (file != u".codex/auth.json"_s) {  // the live one is the test's own
            EXPECT_EQ(test::modeOf(home / file), 0600u) << file;
        }
    }
}

TEST(NodeCommands, AddNodeFromLiveRefusesWhatANodeCannotHold) {
    const auto lab = [](const QByteArray& providerLines) {
        return "model_provider = \"lab\"\nmodel = \"lab-model\"\n\n[model_providers.lab]\n" +
               providerLines;
    };
    const QByteArray https = "base_url = \"https://llm.example.org/v1\"\n";
    const QStringList fromLive{u"add-node"_s, u"--from-live"_s, u"--yes"_s};
    const QStringList named = fromLive + QStringList{u"--name"_s, u"Lab"_s};
    const QString unsupported = u"目前設定使用了新節點無法保存的欄位："_s;
    struct Case {
        const char* name;
        QByteArray config;
        QByteArray auth;  // none: no login file
        QStringList arguments;
        int exitCode;
        QString err;  // the whole text of a failed operation, else its start
    };
    const QList<Case> cases{
        {"no provider table", "model_provider = \"lab\"\nmodel = \"lab-model\"\n", apiKeyLogin(),
         named, 1, u"目前設定沒有可用的服務網址。\n"_s},
        {"a plain http address", lab("base_url = \"http://llm.example.org/v1\"\n"), apiKeyLogin(),
         named, 1, u"目前設定沒有可用的服務網址。\n"_s},
        {"a profile may choose another provider", "profile = \"work\"\n" + lab(https),
         apiKeyLogin(), named, 1, u"目前設定沒有可用的服務網址。\n"_s},
        {"a ChatGPT login", lab(https), chatgptLogin("a"), named, 1, u"目前設定沒有 API Key。\n"_s},
        {"no login file", lab(https), {}, named, 1, u"目前設定沒有 API Key。\n"_s},
        {"wire_api other than responses", lab(https + "wire_api = \"chat\"\n"), apiKeyLogin(),
         named, 1, unsupported + u"wire_api\n"_s},
        {"env_key", lab(https + "env_key = \"LAB_KEY\"\n"), apiKeyLogin(), named, 1,
         unsupported + u"env_key\n"_s},
        {"http_headers", lab(https + "http_headers = { \"X-Team\" = \"t\" }\n"), apiKeyLogin(),
         named, 1, unsupported + u"http_headers\n"_s},
        {"env_http_headers", lab(https + "env_http_headers = { \"X-Team\" = \"TEAM\" }\n"),
         apiKeyLogin(), named, 1, unsupported + u"env_http_headers\n"_s},
        {"query_params", lab(https + "[model_providers.lab.query_params]\napi-version = \"1\"\n"),
         apiKeyLogin(), named, 1, unsupported + u"query_params\n"_s},
        {"already a node (Personal: OpenAI's own provider)", "model = \"gpt-5\"\n", apiKeyLogin(),
         named, 1, u"目前已使用此節點，未改寫設定，也未產生備份。\n"_s},
        {"name taken", lab(https), apiKeyLogin(),
         fromLive + QStringList{u"--name"_s, u"TARN API"_s}, 1, u"節點名稱已存在。\n"_s},
        {"no model chosen", "model_provider = \"lab\"\n\n[model_providers.lab]\n" + https,
         apiKeyLogin(), named, 1,
         u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。\n"_s},
        {"an address given too", lab(https), apiKeyLogin(),
         named + QStringList{u"--base-url"_s, u"https://other.example/v1"_s}, 2,
         u"--from-live 不能與 --base-url、--model 一起使用：服務網址與模型取自目前設定。\n"_s},
        {"a model given too", lab(https), apiKeyLogin(), named + QStringList{u"--model=m"_s}, 2,
         u"--from-live 不能與 --base-url、--model 一起使用：服務網址與模型取自目前設定。\n"_s},
        {"no name", lab(https), apiKeyLogin(), fromLive, 2, u"缺少選項：--name\n"_s},
        {"no confirmation without a terminal",
         lab(https),
         apiKeyLogin(),
         {u"add-node"_s, u"--from-live"_s, u"--name"_s, u"Lab"_s},
         2,
         u"標準輸入不是終端機，無法確認；若確定要執行，請加上 --yes。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        test::writeFile(home / u".codex/config.toml"_s, c.config);
        if (!c.auth.isEmpty()) {
            test::writeFile(home / u".codex/auth.json"_s, c.auth);
        }
        const auto before = test::treeState(home.path());
        const CliOutcome r = runVantorctl(home, c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, QString());
        if (c.exitCode == 1) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_TRUE(r.err.startsWith(c.err)) << r.err;  // usage errors add a hint
        }
        expectSecretsHidden(r);
        EXPECT_EQ(test::treeState(home.path()), before);
    }
}

TEST(NodeCommands, RefuseToReplaceLiveFilesWhileCodexRuns) {
    TempHome home;
    test::writeFile(home / u".codex/auth.json"_s, chatgptLogin("a"));
    ASSERT_EQ(runVantorctl(home, {u"tarn-key"_s, u"--yes"_s}, kTarnKey.toUtf8()).exitCode, 0);
    const auto before = test::treeState(home.path());

    test::SleepingProgram codex(u"codex"_s);
    struct Case {
        QStringList arguments;
        QString err;
    };
    const QList<Case> cases{
        {{u"switch"_s, u"tarn"_s, u"--yes"_s},
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。\n"_s},
        {{u"personal"_s, u"prepare"_s, u"--yes"_s},
         u"請先儲存工作，按 ⌘Q 完整結束 Codex，再準備個人登入。\n"_s},
        {{u"personal"_s, u"save"_s, u"--yes"_s},
         u"請先在 Codex 登入 Personal，然後按 ⌘Q 完整結束程式，再保存。\n"_s},
    };
    for (const Case& c : cases) {
        const CliOutcome r = runVantorctl(home, c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, QString());
    }
    EXPECT_EQ(test::treeState(home.path()), before);

    // A key change for a tarn node that is not in use does not need Codex closed.
    const CliOutcome r = runVantorctl(home, {u"tarn-key"_s, u"--yes"_s}, "tk-other\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.startsWith(u"已更新 Tarn Key。\n"_s));
}

TEST(NodeCommands, ARefusalWhileOnlyCodexsDaemonRunsNamesTheDaemon) {
    TempHome home;
    test::writeFile(home / u".codex/auth.json"_s, chatgptLogin("a"));
    ASSERT_EQ(runVantorctl(home, {u"personal"_s, u"save"_s, u"--yes"_s}).exitCode, 0);
    ASSERT_EQ(runVantorctl(home, {u"tarn-key"_s, u"--yes"_s}, kTarnKey.toUtf8()).exitCode, 0);
    const QString daemonLine =
        u"Codex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。\n"_s;
    // A backup whose restore changes the live files: the one taken when switching back.
    ASSERT_EQ(runVantorctl(home, {u"switch"_s, u"tarn"_s, u"--yes"_s}).exitCode, 0);
    ASSERT_EQ(runVantorctl(home, {u"switch"_s, u"personal"_s, u"--yes"_s}).exitCode, 0);
    const QString onTarn =
        QJsonDocument::fromJson(runVantorctl(home, {u"backups"_s, u"--json"_s}).out.toUtf8())
            .array()
            .first()[u"id"_s]
            .toString();
    // A home without the Tarn node, whose first key needs Codex closed.
    TempHome fresh;
    test::writeFile(fresh / u".codex/auth.json"_s, chatgptLogin("b"));
    ASSERT_EQ(runVantorctl(fresh, {u"personal"_s, u"save"_s, u"--yes"_s}).exitCode, 0);

    test::SleepingProgram supervisor(u"codex"_s,
                                     {u"app-server"_s, u"daemon"_s, u"pid-update-loop"_s});
    {
        test::SleepingProgram daemon(u"codex"_s,
                                     {u"app-server"_s, u"--listen"_s, u"unix://"_s,
                                      u"--analytics-default-enabled"_s, u"--managed-daemon"_s});
        const auto before = test::treeState(home.path());
        const CliOutcome refused = runVantorctl(home, {u"switch"_s, u"tarn"_s, u"--yes"_s});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err,
                  u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。\n"_s + daemonLine);
        EXPECT_EQ(refused.out, QString());
        EXPECT_EQ(test::treeState(home.path()), before);

        // Every refusal because Codex runs gets the line, a restore's and a first key's too.
        const CliOutcome restore =
            runVantorctl(home, {u"backups"_s, u"restore"_s, onTarn, u"--yes"_s});
        EXPECT_EQ(restore.exitCode, 1);
        // After the preview, which goes to standard error first.
        EXPECT_TRUE(restore.err.endsWith(u"\n請先儲存工作，按 ⌘Q 完整結束 Codex，再還原備份。\n"_s +
                                         daemonLine))
            << restore.err.toStdString();
        const CliOutcome firstKey =
            runVantorctl(fresh, {u"tarn-key"_s, u"--yes"_s}, kTarnKey.toUtf8());
        EXPECT_EQ(
            firstKey.err,
            u"首次設定或目前使用 Tarn 時，請先按 ⌘Q 完整結束 Codex，再設定 Key。\n"_s + daemonLine);
        EXPECT_EQ(test::treeState(home.path()), before);

        // Failures for other reasons keep the engine's message alone.
        const CliOutcome invalid =
            runVantorctl(home, {u"tarn-key"_s, u"--yes"_s}, "has space\n"_ba);
        EXPECT_EQ(invalid.exitCode, 1);
        EXPECT_EQ(invalid.err, u"Key 不可為空或包含空白／控制字元。\n"_s);

        // With a Codex session beside it, the refusal is the engine's alone.
        test::SleepingProgram tui(u"codex"_s, {});
        EXPECT_EQ(runVantorctl(home, {u"switch"_s, u"tarn"_s, u"--yes"_s}).err,
                  u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。\n"_s);
    }

    // Once the daemon has stopped, its supervisor loop alone blocks nothing.
    const CliOutcome switched = runVantorctl(home, {u"switch"_s, u"tarn"_s, u"--yes"_s});
    EXPECT_EQ(switched.exitCode, 0) << switched.err;
    EXPECT_EQ(switched.err, QString());
}

TEST(NodeCommands, WarnWhenCodexReadsAnotherFolder) {
    TempHome home;
    test::makeFolder(home / u".codex"_s);
    test::makeSymlink(home / u".codex"_s, home / u"codex-link"_s);
    const QString other = home / u"elsewhere"_s;
    const QString warning = u"注意：環境變數 CODEX_HOME 指向 "_s + other +
                            u"，Codex 會從該資料夾讀取設定；Vantor 管理的是 "_s +
                            (home / u".codex"_s) + u"，切換節點不會改變 Codex 讀取的設定。\n"_s;
    const CliOutcome plainStatus = runVantorctl(home, {u"status"_s});
    ASSERT_EQ(plainStatus.exitCode, 0);

    struct Case {
        const char* name;
        std::optional<QString> codexHome;
        bool warns;
    };
    const QList<Case> cases{
        {"unset", std::nullopt, false},
        {"empty", QString(), false},
        {"the managed folder", home / u".codex"_s, false},
        {"the managed folder with a final slash", home / u".codex/"_s, false},
        {"a link to the managed folder", home / u"codex-link"_s, false},
        {"another folder", other, true},
        {"another folder not cleaned", home / u"./elsewhere/"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = c.warns ? warning : QString();
        // Reading the status warns; stdout stays the same for scripts.
        const CliOutcome status = runVantorctl(home, {u"status"_s}, {}, c.codexHome);
        EXPECT_EQ(status.exitCode, 0);
        EXPECT_EQ(status.out, plainStatus.out);
        EXPECT_EQ(status.err, expected);
        // Every changing command warns before its own outcome, which stays as it was.
        const CliOutcome add =
            runVantorctl(home,
                         {u"add-node"_s, u"--name"_s, u"X"_s, u"--base-url"_s,
                          u"http://plain.example"_s, u"--model"_s, u"m"_s, u"--yes"_s},
                         "k\n"_ba, c.codexHome);
        EXPECT_EQ(add.exitCode, 1);
        EXPECT_EQ(
            add.err,
            expected + u"請填寫名稱、HTTPS Base URL、模型與不含空白的 Key。額度網站可留空。\n"_s);
        // Other reading commands do not.
        EXPECT_EQ(runVantorctl(home, {u"current"_s}, {}, c.codexHome).err, QString());
    }
}

}  // namespace
}  // namespace vantor
