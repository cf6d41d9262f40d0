// Vantor against the real Codex CLI, as a user runs it: the CLI pinned in cli/package-lock.json,
// installed into the build tree by install_codex_cli.sh, on a home folder of its own in the
// build tree, always in a network namespace of its own so that it reaches nothing.
#include "codex/terminal_session.h"
#include "platform/process_table.h"
#include "support/file_builders.h"
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kCodex = QStringLiteral(CODEX_CLI_DIR "/node_modules/.bin/codex");
const QString kSwitchRefusal = u"請先儲存工作，按 ⌘Q 完整結束 Codex，再切換節點。\n"_s;
const QString kDaemonLine =
    u"Codex 背景服務（app-server）仍在執行：請先執行 codex app-server daemon stop。\n"_s;

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A login as the CLI writes it after a ChatGPT sign-in: no auth_mode member, an id_token in
// JWT form (header and claims of an unsigned token; the CLI wants a third, non-empty part).
QByteArray chatgptLogin() {
    const QByteArray header = R"({"alg":"none","typ":"JWT"})";
    const QByteArray claims =
        R"({"email":"member@example.org","exp":4102444800,"https://api.openai.com/auth":)"
        R"({"chatgpt_account_id":"00000000-0000-4000-8000-0000000000e2","chatgpt_plan_type":"plus",)"
        R"("chatgpt_user_id":"user-e2e"}})";
    const QByteArray idToken = base64Url(header) + '.' + base64Url(claims) + '.' + base64Url("e2e");
    return R"({
  "OPENAI_API_KEY": null,
  "tokens": {
    "id_token": ")" +
           idToken + R"(",
    "access_token": "at-e2e-not-a-real-token",
    "refresh_token": "rt-e2e-not-a-real-token",
    "account_id": "00000000-0000-4000-8000-0000000000e2"
  },
  "last_refresh": "2026-12-01T00:00:00Z"
}
)";
}

// A switch's standard error after the line that tells which of the user's own settings stay:
// the interactive CLI writes settings of its own into config.toml (such as a [tui] table).
QString afterKeptLine(const QString& err) {
    return err.startsWith(u"將保留你的 Codex 設定："_s) ? err.section(u'\n', 1) : err;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(250ms);
    }
    return true;
}

class CodexCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(kCodex))
            << "the pinned Codex CLI is not installed; run the test codex_cli_install first";
        ASSERT_TRUE(home_.isValid());
        home_.setAutoRemove(true);
        unshare_ = QStandardPaths::findExecutable(u"unshare"_s);
        ASSERT_FALSE(unshare_.isEmpty()) << "unshare (util-linux) is missing";
        // The CLI runs only where it can reach no network.
        const auto probe = test::runProgram(unshare_, {u"-rn"_s, u"true"_s}, environment());
        ASSERT_EQ(probe.exitCode, 0)
            << "cannot make a network namespace with unshare -rn, so the Codex CLI is not run: "
            << probe.errText().toStdString();
    }

    void TearDown() override { endCodexProcesses(); }

    QString home() const { return home_.path(); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home());
        env.remove(u"CODEX_HOME"_s);
        env.remove(u"XDG_DATA_HOME"_s);
        env.remove(u"XDG_CONFIG_HOME"_s);
        env.remove(u"OPENAI_API_KEY"_s);
        return env;
    }

    test::ProgramResult codex(const QStringList& arguments) const {
        return test::runProgram(unshare_, QStringList{u"-rn"_s, kCodex} + arguments, environment());
    }

    test::ProgramResult vantorctl(const QStringList& arguments,
                                  const QByteArray& input = {}) const {
        return test::runProgram(QStringLiteral(VANTORCTL_PATH), arguments, environment(), input);
    }

    /// "login status" as the user would read it: what it printed, both streams.
    QString loginStatus() const {
        const auto result = codex({u"login"_s, u"status"_s});
        EXPECT_EQ(result.exitCode, 0) << result.errText().toStdString();
        EXPECT_FALSE(result.errText().contains(u"Error loading configuration"_s));
        return result.outText() + result.errText();
    }

    /// The CLI's processes for this home: every program started from it or naming it.
    QList<platform::UserProcess> processesOfThisHome() const {
        const QByteArray folder = QFile::encodeName(home());
        QList<platform::UserProcess> found;
        for (const platform::UserProcess& process : platform::ProcessTable().processes()) {
            const bool names = process.executable.value_or(QByteArray()).startsWith(folder) ||
                               std::any_of(process.arguments.begin(), process.arguments.end(),
                                           [&](const QByteArray& a) { return a.contains(folder); });
            if (names && process.pid != ::getpid()) {
                found.append(process);
            }
        }
        return found;
    }

    bool runs(const QByteArray& argument) const {
        const auto processes = processesOfThisHome();
        return std::any_of(processes.begin(), processes.end(), [&](const auto& process) {
            return process.arguments.contains(argument);
        });
    }

    /// For failure messages: this home's processes and the daemon's own log.
    QString describeProcesses() const {
        QString text;
        for (const auto& process : processesOfThisHome()) {
            text += QString::number(process.pid) + u' ' +
                    QString::fromUtf8(process.arguments.join(' ')) + u'\n';
        }
        QFile log(home() + u"/.codex/app-server-daemon/daemon.stderr.log"_s);
        if (log.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(log.readAll().right(3000));
        }
        return text;
    }

    // The daemon and its supervisor outlive everything the test started; they are found by
    // their command lines, which name this home, and ended by their ids.
    void endCodexProcesses() {
        for (const int signal : {SIGTERM, SIGKILL}) {
            for (const auto& process : processesOfThisHome()) {
                ::kill(process.pid, signal);
            }
            if (waitFor([&] { return processesOfThisHome().isEmpty(); }, 10s)) {
                break;
            }
        }
        EXPECT_TRUE(processesOfThisHome().isEmpty());
        // The daemon's sockets live outside the home, behind links in it.
        QDirIterator links(home() + u"/.codex"_s, QDir::System | QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (links.hasNext()) {
            const QFileInfo link(links.next());
            if (link.isSymLink() && link.fileName().endsWith(u".sock"_s)) {
                QFile::remove(link.symLinkTarget());
            }
        }
    }

    QTemporaryDir home_{QStringLiteral(CODEX_E2E_ROOT "/home-XXXXXX")};
    QString unshare_;
};

TEST_F(CodexCli, SwitchesWhatTheRealCliReadsAndRespectsItsProcesses) {
    const QString live = home() + u"/.codex/auth.json"_s;
    const QByteArray login = chatgptLogin();
    test::writeFile(live, login);
    ASSERT_TRUE(loginStatus().contains(u"Logged in using ChatGPT"_s))
        << "the CLI does not take the test's ChatGPT login";

    // A ChatGPT login as the CLI leaves it is saved as Personal.
    auto r = vantorctl({u"personal"_s, u"save"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    r = vantorctl({u"tarn-key"_s, u"--yes"_s}, "tk-e2e-0123456789\n");
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();

    r = vantorctl({u"switch"_s, u"tarn"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"API key configured"_s));

    r = vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"Logged in using ChatGPT"_s));
    EXPECT_EQ(test::readBytes(live), login);

    // An added node's settings load without a configuration error.
    r = vantorctl({u"add-node"_s, u"--name"_s, u"E2E 節點"_s, u"--base-url"_s,
                   u"https://llm.example.org/v1"_s, u"--model"_s, u"e2e-model"_s, u"--yes"_s},
                  "nk-e2e-0123456789\n");
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    QString added;
    for (const QJsonValue node :
         QJsonDocument::fromJson(vantorctl({u"nodes"_s, u"--json"_s}).out).array()) {
        if (node[u"name"_s] == u"E2E 節點"_s) {
            added = node[u"id"_s].toString();
        }
    }
    ASSERT_FALSE(added.isEmpty());
    r = vantorctl({u"switch"_s, added, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"API key configured"_s));

    // The interactive CLI, signed in with the Tarn Key (with the ChatGPT test login it waits
    // for the network that its namespace lacks and starts no daemon).
    r = vantorctl({u"switch"_s, u"tarn"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    {
        // While it runs in a terminal, every switch is refused.
        test::TerminalSession tui(unshare_, {u"-rn"_s, kCodex}, environment(), home());
        ASSERT_GT(tui.pid(), 0);
        ASSERT_TRUE(waitFor([&] { return !tui.shown().isEmpty(); }, 60s));
        r = vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(afterKeptLine(r.errText()), kSwitchRefusal);

        // It starts the app-server daemon, which stays when the CLI is quit (Ctrl-C twice).
        // Settled once its supervisor loop runs too: until then the daemon may still be
        // detaching from the CLI's process group.
        ASSERT_TRUE(
            waitFor([&] { return runs("--managed-daemon") && runs("pid-update-loop"); }, 180s))
            << "the CLI started no app-server daemon:\n"
            << describeProcesses().toStdString();
        std::this_thread::sleep_for(3s);
        ASSERT_TRUE(waitFor(
            [&] {
                tui.type("\x03");
                return tui.waitForExit(1s);
            },
            30s))
            << "the CLI did not quit";
    }
    ASSERT_TRUE(runs("--managed-daemon")) << "the daemon ended with the CLI:\n"
                                          << describeProcesses().toStdString();
    r = vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(afterKeptLine(r.errText()), kSwitchRefusal + kDaemonLine);

    // Stopped as the line tells; the supervisor loop may stay, and blocks nothing.
    const auto stop = codex({u"app-server"_s, u"daemon"_s, u"stop"_s});
    EXPECT_EQ(stop.exitCode, 0) << stop.errText().toStdString();
    ASSERT_TRUE(waitFor([&] { return !runs("--managed-daemon"); }, 60s))
        << "the daemon did not stop: " << stop.outText().toStdString() << '\n'
        << describeProcesses().toStdString();
    std::cout << "supervisor loop after daemon stop: "
              << (runs("pid-update-loop") ? "still running" : "ended") << '\n';
    r = vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
    EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"Logged in using ChatGPT"_s));
    EXPECT_EQ(test::readBytes(live), login);
}

// The user's own Codex settings stay when the service changes: an MCP server added with the
// CLI's own command and a trusted project (which Codex writes into config.toml; the CLI has no
// command that lists it), across a switch to an API-key node and back.
TEST_F(CodexCli, KeepsTheUsersOwnSettingsAcrossSwitches) {
    const QString live = home() + u"/.codex/auth.json"_s;
    const QString config = home() + u"/.codex/config.toml"_s;
    const QByteArray login = chatgptLogin();
    test::writeFile(live, login);
    auto r = vantorctl({u"personal"_s, u"save"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    r = vantorctl({u"tarn-key"_s, u"--yes"_s}, "tk-e2e-0123456789\n");
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();

    const auto added = codex({u"mcp"_s, u"add"_s, u"docs"_s, u"--"_s, u"docs-mcp"_s});
    ASSERT_EQ(added.exitCode, 0) << added.errText().toStdString();
    const QString project = home() + u"/projects/site"_s;
    ASSERT_TRUE(QDir().mkpath(project));
    const QByteArray trusted =
        "[projects.\"" + project.toUtf8() + "\"]\ntrust_level = \"trusted\"\n";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n" + trusted);
    file.close();

    const auto mcpServers = [&] {
        const auto listed = codex({u"mcp"_s, u"list"_s});
        EXPECT_EQ(listed.exitCode, 0) << listed.errText().toStdString();
        return listed.outText();
    };
    ASSERT_TRUE(mcpServers().contains(u"docs-mcp"_s)) << "the CLI did not add the MCP server";

    r = vantorctl({u"switch"_s, u"tarn"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(
        r.errText().startsWith(u"將保留你的 Codex 設定：MCP 伺服器 1 個、信任的專案 1 個"_s))
        << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"API key configured"_s));
    EXPECT_TRUE(mcpServers().contains(u"docs-mcp"_s));
    EXPECT_TRUE(test::readBytes(config).contains(trusted)) << test::readBytes(config).toStdString();

    r = vantorctl({u"switch"_s, u"personal"_s, u"--yes"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_TRUE(loginStatus().contains(u"Logged in using ChatGPT"_s));
    EXPECT_EQ(test::readBytes(live), login);
    EXPECT_TRUE(mcpServers().contains(u"docs-mcp"_s));
    EXPECT_TRUE(test::readBytes(config).contains(trusted)) << test::readBytes(config).toStdString();
}

}  // namespace
}  // namespace vantor
