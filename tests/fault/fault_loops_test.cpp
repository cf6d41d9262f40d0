// Loops in the manner of SQLite's I/O-error tests: every changing vantorctl command is run with
// its Nth system call below the home folder failing, for N = 1, 2, 3, … until a run no longer
// reaches the fault; after every run the home folder must keep Vantor's promises.
//
// In CI every N up to VANTOR_FAULT_LOOP_LIMIT runs, and beyond it every
// VANTOR_FAULT_LOOP_STRIDE-th N, so that the change itself is reached too; a limit of 0 runs every
// N (scripts/fault-injection.sh). VANTOR_FAULT_LOOP_FROM starts a loop at a later N, to look at one
// failing run.
#include "engine/nodes/config_composition.h"
#include "fault/fault_run.h"
#include "fault/home_checks.h"
#include "fault/scenarios.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <csignal>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kDefaultLimit = 12;
constexpr int kDefaultStride = 16;

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The next N after `n`.
int nextN(int n) {
    const int limit = setting("VANTOR_FAULT_LOOP_LIMIT", kDefaultLimit);
    const int stride = setting("VANTOR_FAULT_LOOP_STRIDE", kDefaultStride);
    if (limit == 0 || n < limit) {
        return n + 1;
    }
    return stride > 0 ? n + stride : 0;
}

// The backup that the last guarded operation of the prepared home took, or with `oldestNode`
// the first node backup that holds files (taken before any node was saved), by the time its
// record holds (folder names tie within one second).
QString recordedBackup(const QString& home, bool oldestNode) {
    const QString records = home + u"/.vantor/backup-status"_s;
    QString found;
    double foundTime = 0;
    for (const QString& name : QDir(records).entryList({u"v2-*.json"_s}, QDir::Files)) {
        QFile file(records + u'/' + name);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonDocument record = QJsonDocument::fromJson(file.readAll());
        const double time = record[u"createdAt"_s].toDouble(-1);
        if (oldestNode) {
            QFile manifest(home + u"/.vantor/backups/"_s + name.chopped(5) + u"/SHA256.json"_s);
            if (record[u"kind"_s].toString() != u"node" || !manifest.open(QIODevice::ReadOnly) ||
                QJsonDocument::fromJson(manifest.readAll()).object().isEmpty()) {
                continue;
            }
        }
        if (found.isEmpty() || (oldestNode ? time < foundTime : time > foundTime)) {
            foundTime = time;
            found = name.chopped(5);
        }
    }
    return found;
}

// Placeholders in a scenario's arguments: the added node's id, the newest backup and the skill
// sources.
QStringList resolve(const QStringList& arguments, const QString& home, const QString& sources) {
    QStringList resolved;
    for (const QString& argument : arguments) {
        if (argument == u"NODE") {
            const QStringList nodes =
                QDir(home + u"/.vantor/profiles"_s)
                    .entryList({u"node-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
            resolved.append(nodes.value(0));
        } else if (argument == u"BACKUP") {
            resolved.append(recordedBackup(home, false));
        } else if (argument == u"FIRST_NODE_BACKUP") {
            resolved.append(recordedBackup(home, true));
        } else if (argument.startsWith(u"SOURCES/")) {
            resolved.append(sources + argument.mid(7));
        } else {
            resolved.append(argument);
        }
    }
    return resolved;
}

struct Totals {
    int runs = 0;
    int faultsHit = 0;
    int violations = 0;
};

class FaultLoop : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void report(const QString& where, const QList<Violation>& found) {
        for (const Violation& violation : found) {
            ++totals.violations;
            ADD_FAILURE() << where.toStdString() << ": " << violation.kind.toStdString() << " "
                          << violation.detail.toStdString();
        }
    }

    Totals totals;
};

// The live pair after a run: the one before it, the one a clean run leaves, or, where a
// command puts a node's files in place as they are, one node's pair. A switch keeps the user's
// own settings in config.toml, so after it a node's bare pair is no outcome but a loss.
void checkLivePair(const QString& home, const LivePair& before, const LivePair& cleanAfter,
                   bool switching, const RunResult& result, QList<Violation>& found) {
    const LivePair live = livePair(home);
    if (live != before && live != cleanAfter && (switching || !nodePairs(home).contains(live))) {
        found.append({u"mixed-live-pair"_s, result.err.section(u'\n', 0, 0)});
    }
}

std::optional<QByteArray> fileIfPresent(const QString& path) {
    return QFileInfo::exists(path) ? std::optional<QByteArray>(readBytes(path)) : std::nullopt;
}

// What a switch to `node` must leave live in `home`: the node's login, and config.toml with the
// node's service around the user's own settings of the live file.
LivePair switchedPair(const QString& home, const QString& node) {
    const QString folder = home + u"/.vantor/profiles/"_s + node;
    const config::Composition config = config::compose(
        fileIfPresent(home + u"/.codex/config.toml"_s), fileIfPresent(folder + u"/config.toml"_s));
    EXPECT_EQ(config.outcome, config::Composition::Outcome::composed)
        << "the switch does not start with settings of the user's own";
    EXPECT_FALSE(config.kept.empty());
    return {readBytes(folder + u"/auth.json"_s), config.text.value_or(QByteArray())};
}

// A change that always runs as a guarded operation, whatever the home holds.
RunResult runProbeChange(const RunPlace& place) {
    return runFaulted(place,
                      {u"add-node"_s, u"--name"_s, u"Probe"_s, u"--base-url"_s,
                       u"https://probe.example.com/v1"_s, u"--model"_s, u"p1"_s, u"--yes"_s},
                      QByteArrayLiteral("sk-probe-0000\n"), {});
}

// The checks after one run of a scenario from the state `before`.
QList<Violation> check(const Scenario& scenario, const RunPlace& place, const RunResult& result,
                       const LivePair& before, const LivePair& cleanAfter, bool switching,
                       bool lockBefore, const QStringList& skillsBefore) {
    QList<Violation> found;
    const bool killed = result.signal == SIGKILL;
    if (result.signal != 0 && !killed) {
        found.append({u"crash"_s, u"signal %1"_s.arg(result.signal)});
    }
    if (!killed) {
        if (result.exitCode != 0 && result.exitCode != 1) {
            found.append({u"exit-status"_s, QString::number(result.exitCode) + u' ' + result.err});
        }
        if (result.exitCode == 1 && (result.err.trimmed().isEmpty() || !result.out.isEmpty())) {
            found.append({u"empty-message"_s, result.err});
        }
        // A lock whose own removal failed stays; `vantorctl unlock` is the remedy.
        const bool releaseFailed = result.faultCall.startsWith(u"rmdir "_s) &&
                                   result.faultCall.endsWith(u"/.vantor/gui.lock"_s);
        if (!lockBefore && !releaseFailed &&
            QFileInfo::exists(place.home + u"/.vantor/gui.lock"_s)) {
            found.append({u"lock-left"_s, result.err.section(u'\n', 0, 0)});
        }
    }
    checkFilesWhole(place.home, found);
    // Two files cannot be replaced in one step: after a kill the pair is checked once the next
    // change has put back what the killed one left half done.
    if (!killed) {
        checkLivePair(place.home, before, cleanAfter, switching, result, found);
    }
    // A folder moved aside by a replacement that was killed is still listed, and the next
    // operation on that skill puts it back.
    const QString skills = place.home + u"/.agents/skills/"_s;
    for (const QString& skill : skillsBefore) {
        if (!QFileInfo::exists(skills + skill + u"/SKILL.md"_s) &&
            !(killed && QFileInfo::exists(skills + u".vantor-aside-"_s + skill + u"/SKILL.md"_s))) {
            found.append({u"skill-lost"_s, skill});
        }
    }
    for (const QByteArray& secret : scenario.kept(killed ? -1 : result.exitCode)) {
        if (!secretKept(place.home, secret)) {
            found.append({u"secret-lost"_s,
                          u"a secret of the prepared home (%1 characters)"_s.arg(secret.size())});
        }
    }
    return found;
}

// One scenario on its workbench: what a clean run leaves, and one faulted run with every check.
class Trial {
public:
    explicit Trial(const Scenario& scenario) : scenario_(scenario), bench_(scenario) {
        if (!bench_.ready()) {
            return;
        }
        // A clean run gives the state a successful command leaves; a second one shows whether
        // the command repeats cleanly or refuses a repetition.
        RunPlace clean = bench_.copy();
        arguments_ = resolve(scenario.arguments, clean.home, bench_.sources());
        switching_ = arguments_.value(0) == u"switch";
        const std::optional<LivePair> switched =
            switching_ ? std::optional(switchedPair(clean.home, arguments_.value(1)))
                       : std::nullopt;
        const RunResult first = runFaulted(clean, arguments_, scenario.input, {});
        EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
        cleanAfter_ = livePair(clean.home);
        if (switched) {
            EXPECT_TRUE(cleanAfter_ == *switched)
                << "a clean switch left another live pair; config.toml:\n"
                << cleanAfter_.config.toStdString() << "\nexpected:\n"
                << switched->config.toStdString();
        }
        const RunResult repeated = runFaulted(clean, arguments_, scenario.input, {});
        repeatRefusal_ = repeated.exitCode == 0 ? QString() : repeated.err.section(u'\n', 0, 0);
        discard(clean);
        ready_ = first.exitCode == 0;
    }
    bool ready() const { return ready_; }
    Workbench& bench() { return bench_; }

    /// Runs the command under `plan` on a fresh copy and checks everything afterwards.
    std::pair<RunResult, QList<Violation>> run(const FaultPlan& plan) {
        RunPlace place = bench_.copy();
        const LivePair before = livePair(place.home);
        const bool lockBefore = QFileInfo::exists(place.home + u"/.vantor/gui.lock"_s);
        const QStringList skillsBefore =
            QDir(place.home + u"/.agents/skills"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const RunResult result = runFaulted(place, arguments_, scenario_.input, plan);
        if (!result.faultReached) {
            discard(place);
            return {result, {}};
        }
        QList<Violation> found = check(scenario_, place, result, before, cleanAfter_, switching_,
                                       lockBefore, skillsBefore);
        const bool killed = result.signal == SIGKILL;
        if (!killed) {
            checkNoStrays(place.home, place.temp, found);
        }
        // A failed change is undone whole and leaves no journal, unless its own undo could not
        // finish (a full disk cannot make a removed folder again), which its message says.
        if (!killed && result.exitCode == 1 &&
            !result.err.contains(u"有上次中斷的變更尚未處理"_s)) {
            checkNoJournal(place.home, found);
        }
        if (!killed) {
            checkProgramsExecutable(place.home, found);
        }
        if (!killed && result.exitCode == 0) {
            // A reported success is final: the next change keeps all of it. A lock whose own
            // removal failed is what `vantorctl unlock` removes first.
            if (!lockBefore) {
                QDir(place.home).rmdir(u".vantor/gui.lock"_s);
            }
            const QMap<QString, QByteArray> done = guardedFiles(place.home);
            const RunResult probe = runProbeChange(place);
            if (probe.exitCode != 0) {
                found.append({u"rerun-fails"_s, probe.err.section(u'\n', 0, 0)});
            }
            const QMap<QString, QByteArray> later = guardedFiles(place.home);
            for (auto it = done.begin(); it != done.end(); ++it) {
                if (later.value(it.key()) != it.value()) {
                    found.append({u"success-undone"_s, it.key()});
                }
            }
        }
        if (killed || result.exitCode != 0) {
            if (killed) {
                QDir(place.home).rmdir(u".vantor/gui.lock"_s);
            }
            // A plain re-run succeeds (or refuses only as a repetition does, after a kill that
            // came once the change was complete), and cleans up after a killed run.
            const RunResult again = runFaulted(place, arguments_, scenario_.input, {});
            const QString refusal = again.err.section(u'\n', 0, 0);
            const bool repeatsRefusal = !repeatRefusal_.isEmpty() && refusal == repeatRefusal_;
            if (again.exitCode != 0 && !(killed && repeatsRefusal)) {
                // A failed run whose change stayed is refused like a repetition.
                found.append({!killed && repeatsRefusal ? u"partial-change"_s : u"rerun-fails"_s,
                              again.err.trimmed()});
            }
            if (killed) {
                // A re-run that refuses or finds nothing to do takes no lock and leaves the
                // clean-up to the next change.
                const RunResult probe = runProbeChange(place);
                if (probe.exitCode != 0) {
                    found.append({u"rerun-fails"_s, probe.err.section(u'\n', 0, 0)});
                }
                checkLivePair(place.home, before, cleanAfter_, switching_, again, found);
                checkNoStrays(place.home, place.temp, found);
                checkNoJournal(place.home, found);
                checkProgramsExecutable(place.home, found);
            }
        }
        discard(place);
        return {result, found};
    }

private:
    const Scenario& scenario_;
    Workbench bench_;
    QStringList arguments_;
    bool switching_ = false;
    LivePair cleanAfter_;
    QString repeatRefusal_;
    bool ready_ = false;
};

TEST_P(FaultLoop, EveryCallFailingInTurn) {
    const Scenario& scenario = scenarioNamed(QString::fromStdString(std::get<0>(GetParam())));
    const QString mode = QString::fromStdString(std::get<1>(GetParam()));
    Trial trial(scenario);
    ASSERT_TRUE(trial.ready());
    for (int n = std::max(1, setting("VANTOR_FAULT_LOOP_FROM", 1)); n > 0; n = nextN(n)) {
        FaultPlan plan;
        plan.mode = mode == u"eio" ? u"once"_s : mode == u"full" ? u"full"_s : u"kill"_s;
        plan.error = mode == u"full" ? u"ENOSPC"_s : u"EIO"_s;
        plan.at = n;
        const auto [result, found] = trial.run(plan);
        ++totals.runs;
        if (!result.faultReached) {
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
            std::printf("%s %s: %d runs, %d faults hit, %d violations\n", qPrintable(scenario.name),
                        qPrintable(mode), totals.runs, totals.faultsHit, totals.violations);
            return;
        }
        ++totals.faultsHit;
        report(u"%1 %2 N=%3 (%4)"_s.arg(scenario.name, mode).arg(n).arg(result.faultCall), found);
    }
    std::printf("%s %s: stopped at the limit; %d runs, %d faults hit, %d violations\n",
                qPrintable(scenario.name), qPrintable(mode), totals.runs, totals.faultsHit,
                totals.violations);
}

// The faults found by probing, each pinned to the calls that show it; every N of the matching
// calls runs in turn.
struct Reproduction {
    const char* name;
    const char* fault;  ///< the fault's short name
    const char* scenario;
    const char* mode;
    const char* calls;
    const char* path;
};

void PrintTo(const Reproduction& row, std::ostream* out) {
    *out << row.name;
}

const Reproduction kReproductions[] = {
    {"UnreadableLiveLoginIsNoAbsence", "read-error-as-absent", "SwitchToTarn", "once", "open",
     "/.codex/auth.json"},
    {"RepairWhoseRenameFailsKeepsTheSkill", "delete-then-rename", "SkillTarnRepair", "once",
     "rename", "/.agents/skills/"},
    {"UpdateWhoseRenameFailsKeepsTheSkill", "delete-then-rename", "SkillUpdate", "once", "rename",
     "/.agents/skills/"},
    {"SwitchFailingBetweenTheLiveFilesPutsBackThePair", "partial-change", "SwitchToTarn", "once",
     "rename", "/.codex/"},
    {"AddNodeFailingPartWayLeavesNoNode", "partial-change", "AddNode", "once", "fsync",
     "/.vantor/profiles"},
    {"InstallWhoseReceiptFailsLeavesNoSkill", "partial-change", "SkillInstallFromFolder", "once",
     "rename", "/skill-receipts/"},
    {"KilledWriteInANodeFolderBlocksNothing", "stale-temporary", "SwitchToTarn", "kill", "write",
     "/profiles/personal/"},
    {"KilledInstallLeavesNoIncomingFolder", "stale-temporary", "SkillInstallFromFolder", "kill",
     "write", "/.agents/skills/.incoming-"},
    {"KilledStagingLeavesNoStageFolder", "stale-temporary", "SkillInstallFromFolder", "kill",
     "write", "/SwitcherStage-"},
    {"SwitchKilledBetweenTheLiveFilesIsPutBack", "partial-change", "SwitchToTarn", "kill", "rename",
     "/.codex/"},
    {"UpdateKilledWhileReplacingKeepsSkillAndReceipt", "partial-change", "SkillUpdate", "kill",
     "rename", "/.agents/skills/"},
    {"KilledTrashingLeavesNoOrphanInfo", "stale-temporary", "BackupsClean", "kill", "rename",
     "/.vantor/backups/"},
    {"ShippedInstallKilledAroundItsReceiptIsRedone", "partial-change", "SkillTarn", "kill", "fsync",
     "/.vantor/skill-receipts"},
    {"CleanKilledWritingTheLastInfoLeavesNoOrphan", "stale-temporary", "BackupsClean", "kill",
     "write", "/Trash/info/"},
};

class ReproducedFault : public ::testing::TestWithParam<Reproduction> {};

// Runs the calls that `plan` matches failing in turn, N = 1, 2, 3, …, until a run no longer
// reaches the fault, and reports every broken promise; returns how many runs reached it.
int everyMatchingCall(Trial& trial, FaultPlan plan, const std::string& label) {
    int hits = 0;
    for (plan.at = 1;; ++plan.at) {
        const auto [result, found] = trial.run(plan);
        if (!result.faultReached) {
            return hits;
        }
        ++hits;
        for (const Violation& violation : found) {
            ADD_FAILURE() << label << " N=" << plan.at << " (" << result.faultCall.toStdString()
                          << "): exit " << result.exitCode << ", " << violation.kind.toStdString()
                          << " " << violation.detail.toStdString();
        }
    }
}

TEST_P(ReproducedFault, KeepsEveryPromise) {
    const Reproduction& row = GetParam();
    Trial trial(scenarioNamed(QString::fromLatin1(row.scenario)));
    ASSERT_TRUE(trial.ready());
    FaultPlan plan;
    plan.mode = QString::fromLatin1(row.mode);
    plan.calls = QString::fromLatin1(row.calls);
    plan.pathFragment = QString::fromLatin1(row.path);
    EXPECT_GT(everyMatchingCall(trial, plan, row.fault), 0)
        << "the calls of this fault were never reached";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReproducedFault, ::testing::ValuesIn(kReproductions),
                         [](const auto& param) { return std::string(param.param.name); });

// Somebody writes after a change was killed, before the next change: Codex refreshing its
// login, the user editing a file. The next change must neither overwrite nor lose what was
// written: it stays live or is held by a backup.
struct LaterWrite {
    const char* name;
    const char* scenario;
    /// Writes into the home after the kill; returns the bytes that must survive (or none).
    QByteArray (*write)(const QString& home);
};

void PrintTo(const LaterWrite& row, std::ostream* out) {
    *out << row.name;
}

QByteArray appendTo(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        file.close();
    }
    bytes += text;
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return bytes;
}

const LaterWrite kLaterWrites[] = {
    {"CodexRefreshedTheLogin", "SwitchToTarn",
     [](const QString& home) {
         const QByteArray login =
             R"({"auth_mode": "chatgpt", "tokens": {"access_token": "late-SECRET-4a4b", "refresh_token": "r9"}})";
         QFile file(home + u"/.codex/auth.json"_s);
         file.open(QIODevice::WriteOnly | QIODevice::Truncate);
         file.write(login);
         return login;
     }},
    {"TheUserEditedTheSettings", "SwitchToPersonal",
     [](const QString& home) {
         return appendTo(home + u"/.codex/config.toml"_s, "# edited after the kill\n");
     }},
    {"TheUserRemovedANodeFolder", "SwitchToAddedNode",
     [](const QString& home) {
         for (const QString& node :
              QDir(home + u"/.vantor/profiles"_s).entryList({u"node-*"_s}, QDir::Dirs)) {
             QDir(home + u"/.vantor/profiles/"_s + node).removeRecursively();
         }
         return QByteArray();
     }},
    {"ASkillFileEdited", "SkillUpdate",
     [](const QString& home) {
         return appendTo(home + u"/.agents/skills/demo-skill/notes.txt"_s,
                         "edited after the kill\n");
     }},
};

class KilledThenWritten : public ::testing::TestWithParam<LaterWrite> {};

TEST_P(KilledThenWritten, TheNextChangeKeepsWhatWasWritten) {
    const LaterWrite& row = GetParam();
    const Scenario& scenario = scenarioNamed(QString::fromLatin1(row.scenario));
    Workbench bench(scenario);
    ASSERT_TRUE(bench.ready());
    int hits = 0;
    for (int n = std::max(1, setting("VANTOR_FAULT_LOOP_FROM", 1)); n > 0; n = nextN(n)) {
        RunPlace place = bench.copy();
        FaultPlan plan;
        plan.mode = u"kill"_s;
        plan.at = n;
        const RunResult killed = runFaulted(
            place, resolve(scenario.arguments, place.home, bench.sources()), scenario.input, plan);
        if (!killed.faultReached) {
            discard(place);
            break;
        }
        ++hits;
        const QByteArray written = row.write(place.home);
        QDir(place.home).rmdir(u".vantor/gui.lock"_s);
        const RunResult next = runProbeChange(place);
        QList<Violation> found;
        if (next.exitCode != 0) {
            found.append({u"rerun-fails"_s, next.err.section(u'\n', 0, 0)});
        }
        if (!written.isEmpty() && !heldAnywhere(place.home, written)) {
            found.append({u"later-write-lost"_s, QString::fromLatin1(row.name)});
        }
        const RunResult listing = runFaulted(place, {u"nodes"_s, u"--json"_s}, {}, {});
        if (listing.exitCode != 0) {
            found.append({u"reading-fails"_s, listing.err.section(u'\n', 0, 0)});
        }
        checkFilesWhole(place.home, found);
        checkNoStrays(place.home, place.temp, found);
        checkNoJournal(place.home, found);
        for (const Violation& violation : found) {
            ADD_FAILURE() << row.name << " N=" << n << " (" << killed.faultCall.toStdString()
                          << "): " << violation.kind.toStdString() << " "
                          << violation.detail.toStdString();
        }
        discard(place);
    }
    EXPECT_GT(hits, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, KilledThenWritten, ::testing::ValuesIn(kLaterWrites),
                         [](const auto& row) { return std::string(row.param.name); });

// The step that closes a change's journal failing, in every changing command: the command
// fails and undoes itself, or it succeeds and stays done (see Trial::run).
struct ClosingFault {
    const char* calls;
    const char* path;
    const char* error;
};

void PrintTo(const ClosingFault& fault, std::ostream* out) {
    *out << fault.calls << ' ' << fault.path << ' ' << fault.error;
}

class ClosingStepFails : public ::testing::TestWithParam<std::tuple<std::string, ClosingFault>> {};

TEST_P(ClosingStepFails, ExitsZeroOnlyWhenTheChangeIsFinal) {
    const auto& [name, fault] = GetParam();
    Trial trial(scenarioNamed(QString::fromStdString(name)));
    ASSERT_TRUE(trial.ready());
    FaultPlan plan;
    plan.mode = u"once"_s;
    plan.calls = QString::fromLatin1(fault.calls);
    plan.pathFragment = QString::fromLatin1(fault.path);
    plan.error = QString::fromLatin1(fault.error);
    EXPECT_GT(everyMatchingCall(trial, plan, name), 0) << "the closing step was never reached";
}

const ClosingFault kClosingFaults[] = {
    {"rename", "/.vantor/change-journal$", "EIO"},
    {"rename", "/.vantor/change-journal$", "ENOSPC"},
    {"fsync", "/.vantor$", "EIO"},
};

INSTANTIATE_TEST_SUITE_P(
    Faults, ClosingStepFails,
    ::testing::Combine(::testing::Values("SwitchToTarn", "PersonalPrepare", "PersonalSave",
                                         "TarnKey", "AddNode", "SkillInstallFromFolder",
                                         "SkillUpdate", "SkillTarnRepair", "SettingsSet",
                                         "BackupsRestore", "BackupsRestoreRemovingNodes",
                                         "BackupsRestoreSkillProgram"),
                       ::testing::ValuesIn(kClosingFaults)),
    [](const auto& row) {
        const ClosingFault& fault = std::get<1>(row.param);
        return std::get<0>(row.param) + '_' + fault.calls + '_' + fault.error;
    });

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    for (const Scenario& scenario : scenarios()) {
        names.push_back(scenario.name.toStdString());
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultLoop,
                         ::testing::Combine(::testing::ValuesIn(scenarioNames()),
                                            ::testing::Values("eio", "full", "kill")),
                         [](const auto& param) {
                             return std::get<0>(param.param) + '_' + std::get<1>(param.param);
                         });

}  // namespace
}  // namespace vantor::test
