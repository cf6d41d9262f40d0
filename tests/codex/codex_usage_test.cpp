// vantorctl usage, sessions and resume against session logs that the real Codex CLI wrote: two
// key nodes, each with its own local Responses stand-in (responses_server) that reports usage
// figures chosen here, one conversation on each node and a resumed one. Codex and the stand-ins
// always run together in a network namespace of their own, so nothing leaves the machine.
#include "engine/nodes/node.h"
#include "engine/switcher_core.h"
#include "platform/process_table.h"
#include "support/file_builders.h"
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <QDate>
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
#include <thread>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

const QString kCodex = QStringLiteral(CODEX_CLI_DIR "/node_modules/.bin/codex");

/// What a stand-in reports for one turn, in the order responses_server takes them.
struct Figures {
    qint64 input = 0;
    qint64 cached = 0;
    qint64 output = 0;
    qint64 reasoning = 0;

    qint64 total() const { return input + output; }
    QString argument() const {
        return u"%1,%2,%3,%4,%5"_s.arg(input).arg(cached).arg(output).arg(reasoning).arg(total());
    }
    Figures operator+(const Figures& o) const {
        return {input + o.input, cached + o.cached, output + o.output, reasoning + o.reasoning};
    }
};

// Each node's stand-in listens on a fixed port: every step has a fresh namespace, where all
// ports are free.
struct KeyNode {
    QString id;
    QString name;
    QString server;  ///< the stand-in's name in the request log
    int port;
    QString baseURL() const { return u"http://127.0.0.1:%1/v1"_s.arg(port); }
};

const KeyNode kNodeA{u"node-00000000-0000-4000-8000-00000000000a"_s, u"E2E 節點 A"_s, u"A"_s,
                     18081};
const KeyNode kNodeB{u"node-00000000-0000-4000-8000-00000000000b"_s, u"E2E 節點 B"_s, u"B"_s,
                     18082};

// Figures that no real turn uses: a turn sent to the wrong stand-in shows in the sums too.
const Figures kStray{90000, 0, 9, 0};

// One step: loopback up, both stand-ins started and ready, then the command (codex) after the
// script's own arguments; the stand-ins are stopped whatever the command did. The rate-limit
// headers are sent by both: key providers' logs carry them too, yet they are no plan limits.
//   sh -c SCRIPT sh IP SERVER FOLDER PORT_A TURN_A PORT_B TURN_B COMMAND...
const QString kStepScript =
    uR"sh(set -eu
ip=$1 server=$2 folder=$3 port_a=$4 turn_a=$5 port_b=$6 turn_b=$7
shift 7
"$ip" link set lo up
rm -f "$folder/ready-a" "$folder/ready-b"
"$server" --name A --port "$port_a" --turn "$turn_a" --log "$folder/requests.log" \
    --ready "$folder/ready-a" --lifetime 300 \
    --header x-codex-primary-used-percent:37.5 --header x-codex-primary-window-minutes:300 \
    --header x-codex-primary-reset-at:1767225600 --header x-codex-secondary-used-percent:61 \
    --header x-codex-secondary-window-minutes:10080 --header x-codex-secondary-reset-at:1767830400 &
a=$!
"$server" --name B --port "$port_b" --turn "$turn_b" --log "$folder/requests.log" \
    --ready "$folder/ready-b" --lifetime 300 \
    --header x-codex-primary-used-percent:5 --header x-codex-primary-window-minutes:300 \
    --header x-codex-primary-reset-at:1767225600 &
b=$!
tries=0
while [ ! -e "$folder/ready-a" ] || [ ! -e "$folder/ready-b" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 400 ]; then
        kill "$a" "$b" 2>/dev/null || true
        echo "the Responses stand-ins did not start" >&2
        exit 97
    fi
    sleep 0.05
done
status=0
"$@" </dev/null || status=$?
kill "$a" "$b" 2>/dev/null || true
wait
exit "$status"
)sh"_s;

QJsonObject parseObject(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

// The five numbers of one figure object of vantorctl usage --json, against a turn sum.
void expectFigures(const QJsonValue& actual, const Figures& expected, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(actual.isObject()) << "not an object";
    EXPECT_EQ(actual[u"input"_s].toInteger(-1), expected.input);
    EXPECT_EQ(actual[u"cachedInput"_s].toInteger(-1), expected.cached);
    EXPECT_EQ(actual[u"output"_s].toInteger(-1), expected.output);
    EXPECT_EQ(actual[u"reasoning"_s].toInteger(-1), expected.reasoning);
    EXPECT_EQ(actual[u"total"_s].toInteger(-1), expected.total());
}

class CodexUsage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(kCodex))
            << "the pinned Codex CLI is not installed; run the test codex_cli_install first";
        ASSERT_TRUE(home_.isValid());
        unshare_ = QStandardPaths::findExecutable(u"unshare"_s);
        ASSERT_FALSE(unshare_.isEmpty()) << "unshare (util-linux) is missing";
        ip_ = QStandardPaths::findExecutable(u"ip"_s);
        if (ip_.isEmpty()) {
            ip_ = QStandardPaths::findExecutable(u"ip"_s, {u"/usr/sbin"_s, u"/sbin"_s});
        }
        ASSERT_FALSE(ip_.isEmpty()) << "ip (iproute2) is missing";
        const auto probe = test::runProgram(
            unshare_, {u"-rn"_s, ip_, u"link"_s, u"set"_s, u"lo"_s, u"up"_s}, environment());
        ASSERT_EQ(probe.exitCode, 0)
            << "cannot make a network namespace with its own loopback (unshare -rn), so the "
               "Codex CLI is not run: "
            << probe.errText().toStdString();
        test::makeFolder(work());
        test::makeFolder(servers());
    }

    void TearDown() override { endProcessesOfThisHome(); }

    QString home() const { return home_.path(); }
    QString work() const { return home() + u"/work"_s; }
    QString servers() const { return home() + u"/servers"_s; }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home());
        env.insert(u"XDG_CACHE_HOME"_s, home() + u"/.cache"_s);
        for (const QString& name : {u"CODEX_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s,
                                    u"OPENAI_API_KEY"_s, u"OPENAI_BASE_URL"_s}) {
            env.remove(name);
        }
        return env;
    }

    /// A key node as vantorctl add-node saves one, but with the stand-in's plain-HTTP address,
    /// which add-node rightly refuses. The key stays in the owner-only auth.json.
    void writeKeyNode(const KeyNode& node) const {
        const QString folder = home() + u"/.vantor/profiles/"_s + node.id;
        const Node entry{NodeId::fromText(node.id), node.name, node.baseURL(), u"e2e-model"_s,
                         QString()};
        test::writeFile(folder + u"/node.json"_s, SwitcherCore::encode(entry.toJson()));
        test::writeText(folder + u"/config.toml"_s,
                        u"model_provider = \"%1\"\nmodel = \"e2e-model\"\n\n"
                        "[model_providers.%1]\nname = \"%2\"\nbase_url = \"%3\"\n"
                        "requires_openai_auth = true\nwire_api = \"responses\"\n"_s.arg(
                            node.id, node.name, node.baseURL()));
        const QString key = u"nk-e2e-"_s + node.server.toLower() + u"-0123456789"_s;
        QFile auth(folder + u"/auth.json"_s);
        // Owner-only before the key is written.
        ASSERT_TRUE(auth.open(QIODevice::WriteOnly) &&
                    auth.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        auth.write(SwitcherCore::encode(QJsonObject{{u"auth_mode"_s, u"apikey"_s},
                                                    {u"OPENAI_API_KEY"_s, key},
                                                    {u"OPENAI_BASE_URL"_s, node.baseURL()}}));
    }

    test::ProgramResult vantorctl(const QStringList& arguments) const {
        return test::runProgram(QStringLiteral(VANTORCTL_PATH), arguments, environment());
    }

    void switchTo(const KeyNode& node) const {
        const auto r = vantorctl({u"switch"_s, node.id, u"--yes"_s});
        ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    }

    /// codex with `arguments` in a fresh namespace beside both stand-ins, which report
    /// `a` and `b` for their turns.
    test::ProgramResult codexStep(const Figures& a, const Figures& b,
                                  const QStringList& arguments) const {
        return test::runProgram(
            unshare_,
            QStringList{u"-rn"_s, u"sh"_s, u"-c"_s, kStepScript, u"sh"_s, ip_,
                        QStringLiteral(RESPONSES_SERVER_PATH), servers(),
                        QString::number(kNodeA.port), a.argument(), QString::number(kNodeB.port),
                        b.argument(), kCodex, u"exec"_s, u"--skip-git-repo-check"_s, u"-C"_s,
                        work()} +
                arguments,
            environment());
    }

    /// The turns the stand-ins answered, in order, as "server: last user text".
    QStringList answeredTurns() const {
        QStringList turns;
        for (const QByteArray& line : test::readBytes(servers() + u"/requests.log"_s).split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            if (request.contains(u"turn"_s)) {
                turns.append(request[u"server"_s].toString() + u": "_s +
                             request[u"lastUserText"_s].toString());
            }
        }
        return turns;
    }

    /// The one conversation that Codex logged so far, by its id.
    QString onlySessionId() const {
        QStringList files;
        QDirIterator it(home() + u"/.codex/sessions"_s, {u"rollout-*.jsonl"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        const QByteArray first = test::readBytes(files.value(0)).split('\n').value(0);
        return QJsonDocument::fromJson(first)[u"payload"_s][u"id"_s].toString();
    }

    QJsonObject usage() const {
        const auto r = vantorctl({u"usage"_s, u"--json"_s});
        EXPECT_EQ(r.exitCode, 0) << r.errText().toStdString();
        return parseObject(r.out);
    }

    /// Checks one usage report: every catalogue node in order, A and B with exactly their
    /// stand-ins' sums on today's date (when the run stayed within one day), nothing else.
    void expectUsage(const QJsonObject& report, const Figures& a, const Figures& b,
                     bool sameDay) const {
        const QJsonArray nodes = report[u"nodes"_s].toArray();
        QStringList ids;
        for (const QJsonValue node : nodes) {
            ids.append(node[u"id"_s].toString());
        }
        ASSERT_EQ(ids, (QStringList{NodeId::personal().text(), NodeId::tarn().text(), kNodeA.id,
                                    kNodeB.id}));
        const Figures expected[] = {{}, {}, a, b};
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const QJsonValue node = nodes[i];
            const std::string id = ids[i].toStdString();
            expectFigures(node[u"period"_s], expected[i], id + " period");
            // Every day of the period is listed, zeros included; only today has turns.
            const QJsonArray days = node[u"days"_s].toArray();
            ASSERT_FALSE(days.isEmpty()) << id;
            for (qsizetype d = 0; d + 1 < days.size(); ++d) {
                expectFigures(days[d], {}, id + " " + days[d][u"date"_s].toString().toStdString());
            }
            if (sameDay) {
                EXPECT_EQ(days.last()[u"date"_s].toString(),
                          QDate::currentDate().toString(u"yyyy-MM-dd"_s));
                expectFigures(days.last(), expected[i], id + " last day");
                expectFigures(node[u"today"_s], expected[i], id + " today");
                expectFigures(node[u"week"_s], expected[i], id + " week");
            }
        }
        EXPECT_EQ(nodes[2][u"name"_s].toString(), kNodeA.name);
        EXPECT_EQ(report[u"others"_s].toArray(), QJsonArray());
        // Rate limits that key providers' logs carry are not the ChatGPT plan's.
        EXPECT_TRUE(report[u"planLimits"_s].isNull())
            << QJsonDocument(report[u"planLimits"_s].toObject()).toJson().toStdString();
        EXPECT_EQ(report[u"skippedLines"_s].toInteger(-1), 0);
    }

    /// Programs this test started that might outlive it: found by their command lines, which
    /// name this home, and ended by their ids.
    void endProcessesOfThisHome() const {
        const QByteArray folder = QFile::encodeName(home());
        for (const int signal : {SIGTERM, SIGKILL}) {
            bool found = false;
            for (const auto& process : platform::ProcessTable().processes()) {
                const bool names =
                    std::any_of(process.arguments.begin(), process.arguments.end(),
                                [&](const QByteArray& a) { return a.contains(folder); });
                if (names && process.pid != ::getpid()) {
                    ::kill(process.pid, signal);
                    found = true;
                }
            }
            if (!found) {
                return;
            }
            std::this_thread::sleep_for(1s);
        }
    }

    QTemporaryDir home_{QStringLiteral(CODEX_E2E_ROOT "/usage-XXXXXX")};
    QString unshare_;
    QString ip_;
};

TEST_F(CodexUsage, SumsEachNodesTurnsFromTheRealCliLogsAndCountsAResumedTurnOnce) {
    const QDate startDay = QDate::currentDate();
    writeKeyNode(kNodeA);
    writeKeyNode(kNodeB);
    const Figures first{1201, 301, 457, 123};
    const Figures onB{803, 0, 211, 59};
    const Figures resumed{2113, 1536, 331, 7};

    switchTo(kNodeA);
    auto r = codexStep(first, kStray, {u"hello A"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    const QString conversationA = onlySessionId();
    ASSERT_FALSE(conversationA.isEmpty());

    switchTo(kNodeB);
    r = codexStep(kStray, onB, {u"hello B"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    ASSERT_EQ(answeredTurns(), (QStringList{u"A: hello A"_s, u"B: hello B"_s}));

    // Read once before the resume, so that the second reading starts from what the first one
    // kept and has to notice the lines appended to A's log.
    expectUsage(usage(), first, onB, QDate::currentDate() == startDay);

    switchTo(kNodeA);
    r = codexStep(resumed, kStray, {u"resume"_s, conversationA, u"again"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    ASSERT_EQ(answeredTurns(), (QStringList{u"A: hello A"_s, u"B: hello B"_s, u"A: again"_s}));

    // The resumed turn is appended to A's first log: both of A's turns, each once.
    expectUsage(usage(), first + resumed, onB, QDate::currentDate() == startDay);
}

// After a switch Codex strands the other node's conversation; vantorctl resume switches back
// to its node, and the real CLI then resumes it against that node's service.
TEST_F(CodexUsage, AConversationStrandedByASwitchIsResumedOnItsNode) {
    writeKeyNode(kNodeA);
    writeKeyNode(kNodeB);
    const Figures turn{1000, 0, 100, 0};
    switchTo(kNodeA);
    auto r = codexStep(turn, kStray, {u"hello A"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    const QString conversationA = onlySessionId();
    switchTo(kNodeB);
    r = codexStep(kStray, turn, {u"hello B"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();

    // Both conversations, each with its node.
    r = vantorctl({u"sessions"_s, u"--json"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    const QJsonArray listed = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(listed.size(), 2) << r.out.constData();
    EXPECT_EQ(listed[0][u"node"_s].toString(), kNodeB.id);
    EXPECT_EQ(listed[0][u"title"_s].toString(), u"hello B"_s);
    EXPECT_EQ(listed[1][u"id"_s].toString(), conversationA);
    EXPECT_EQ(listed[1][u"node"_s].toString(), kNodeA.id);
    EXPECT_EQ(listed[1][u"folder"_s].toString(), work());

    // The fault: on B, Codex refuses A's conversation.
    r = codexStep(kStray, kStray, {u"resume"_s, conversationA, u"again"_s});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.errText().contains(u"no longer configured"_s)) << r.errText().toStdString();

    r = vantorctl({u"resume"_s, conversationA, u"--yes"_s, u"--print"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(r.outText(), u"cd "_s + work() + u" && codex resume "_s + conversationA + u'\n');
    EXPECT_EQ(SwitcherCore(home()).current().text(), kNodeA.id);

    r = codexStep(turn, kStray, {u"resume"_s, conversationA, u"again"_s});
    ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
    EXPECT_EQ(answeredTurns(), (QStringList{u"A: hello A"_s, u"B: hello B"_s, u"A: again"_s}));
}

}  // namespace
}  // namespace vantor
