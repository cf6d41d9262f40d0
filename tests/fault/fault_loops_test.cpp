// Loops in the manner of SQLite's I/O-error tests: every changing vantorctl command is run with
// its Nth system call below the home folder failing, for N = 1, 2, 3, … until a run no longer
// reaches the fault; after every run the home folder must keep Vantor's promises.
//
// VANTOR_FAULT_LOOP_LIMIT caps N (0: no cap; CI uses the default below); scripts/fault-injection.sh
// runs the whole loops.
#include "fault/fault_run.h"
#include "fault/home_checks.h"
#include "fault/scenarios.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <csignal>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr int kDefaultLimit = 12;

int loopLimit() {
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("VANTOR_FAULT_LOOP_LIMIT", &ok);
    return ok ? limit : kDefaultLimit;
}

// Faults that the loops still find, by scenario and kind. Each is reported, not failed; the list
// shrinks as the faults are mended. VANTOR_FAULT_STRICT=1 fails them too.
const QMap<QString, QSet<QString>>& knownFaults() {
    static const QMap<QString, QSet<QString>> known = {};
    return known;
}

bool strict() {
    return qEnvironmentVariableIntValue("VANTOR_FAULT_STRICT") == 1;
}

// Placeholders in a scenario's arguments: the added node's id and the skill sources.
QStringList resolve(const QStringList& arguments, const QString& home, const QString& sources) {
    QStringList resolved;
    for (const QString& argument : arguments) {
        if (argument == u"NODE") {
            const QStringList nodes =
                QDir(home + u"/.vantor/profiles"_s)
                    .entryList({u"node-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
            resolved.append(nodes.value(0));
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
    int known = 0;
};

class FaultLoop : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void report(const QString& where, const QList<Violation>& found) {
        const Scenario& scenario = scenarioNamed(QString::fromStdString(std::get<0>(GetParam())));
        for (const Violation& violation : found) {
            const bool known = knownFaults().value(scenario.name).contains(violation.kind);
            if (known && !strict()) {
                ++totals.known;
                if (!reportedKinds.contains(violation.kind)) {
                    reportedKinds.insert(violation.kind);
                    std::printf("known fault %s at %s: %s\n", qPrintable(violation.kind),
                                qPrintable(where), qPrintable(violation.detail));
                }
                continue;
            }
            ++totals.violations;
            ADD_FAILURE() << where.toStdString() << ": " << violation.kind.toStdString() << " "
                          << violation.detail.toStdString();
        }
    }

    Totals totals;
    QSet<QString> reportedKinds;
};

// The checks after one run of a scenario from the state `before`.
QList<Violation> check(const Scenario& scenario, const RunPlace& place, const RunResult& result,
                       const LivePair& before, const LivePair& cleanAfter, bool lockBefore) {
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
        if (!lockBefore && QFileInfo::exists(place.home + u"/.vantor/gui.lock"_s)) {
            found.append({u"lock-left"_s, result.err.section(u'\n', 0, 0)});
        }
    }
    checkFilesWhole(place.home, found);
    const LivePair live = livePair(place.home);
    if (live != before && live != cleanAfter && !nodePairs(place.home).contains(live)) {
        found.append({u"mixed-live-pair"_s, result.err.section(u'\n', 0, 0)});
    }
    for (const QByteArray& secret : scenario.kept(killed ? 1 : result.exitCode)) {
        if (!secretKept(place.home, secret)) {
            found.append({u"secret-lost"_s,
                          u"a secret of the prepared home (%1 characters)"_s.arg(secret.size())});
        }
    }
    return found;
}

TEST_P(FaultLoop, EveryCallFailingInTurn) {
    const Scenario& scenario = scenarioNamed(QString::fromStdString(std::get<0>(GetParam())));
    const QString mode = QString::fromStdString(std::get<1>(GetParam()));
    Workbench bench(scenario);
    ASSERT_TRUE(bench.ready());

    // A clean run gives the state a successful command leaves.
    RunPlace clean = bench.copy();
    const QStringList arguments = resolve(scenario.arguments, clean.home, bench.sources());
    const RunResult cleanResult = runFaulted(clean, arguments, scenario.input, {});
    ASSERT_EQ(cleanResult.exitCode, 0) << cleanResult.err.toStdString();
    const LivePair cleanAfter = livePair(clean.home);
    // A second run shows whether the command repeats cleanly or refuses a repetition.
    const RunResult repeated = runFaulted(clean, arguments, scenario.input, {});
    const QString repeatRefusal =
        repeated.exitCode == 0 ? QString() : repeated.err.section(u'\n', 0, 0);
    discard(clean);

    const int limit = loopLimit();
    for (int n = 1; limit == 0 || n <= limit; ++n) {
        RunPlace place = bench.copy();
        const LivePair before = livePair(place.home);
        const bool lockBefore = QFileInfo::exists(place.home + u"/.vantor/gui.lock"_s);
        FaultPlan plan;
        plan.mode = mode == u"eio" ? u"once"_s : mode == u"full" ? u"full"_s : u"kill"_s;
        plan.error = mode == u"full" ? u"ENOSPC"_s : u"EIO"_s;
        plan.at = n;
        const RunResult result = runFaulted(place, arguments, scenario.input, plan);
        ++totals.runs;
        const QString where =
            u"%1 %2 N=%3 (%4)"_s.arg(scenario.name, mode).arg(n).arg(result.faultCall);
        if (!result.faultReached) {
            EXPECT_EQ(result.exitCode, 0) << where.toStdString() << result.err.toStdString();
            discard(place);
            std::printf("%s %s: %d runs, %d faults hit, %d violations, %d known\n",
                        qPrintable(scenario.name), qPrintable(mode), totals.runs, totals.faultsHit,
                        totals.violations, totals.known);
            return;
        }
        ++totals.faultsHit;
        QList<Violation> found = check(scenario, place, result, before, cleanAfter, lockBefore);
        const bool killed = result.signal == SIGKILL;
        if (!killed) {
            checkNoStrays(place.home, place.temp, found);
        }
        if (killed || result.exitCode != 0) {
            if (killed) {
                QDir(place.home).rmdir(u".vantor/gui.lock"_s);
            }
            // A plain re-run succeeds (or refuses only as a repetition does, after a kill that
            // came once the change was complete), and cleans up after a killed run.
            const RunResult again = runFaulted(place, arguments, scenario.input, {});
            const bool repetition = killed && again.exitCode == 1 && !repeatRefusal.isEmpty() &&
                                    again.err.section(u'\n', 0, 0) == repeatRefusal;
            if (again.exitCode != 0 && !repetition) {
                found.append({killed || repeatRefusal.isEmpty() ||
                                      again.err.section(u'\n', 0, 0) != repeatRefusal
                                  ? u"rerun-fails"_s
                                  : u"partial-change"_s,
                              again.err.section(u'\n', 0, 0)});
            }
            if (killed) {
                checkNoStrays(place.home, place.temp, found);
            }
        }
        report(where, found);
        discard(place);
    }
    std::printf("%s %s: stopped at the limit; %d runs, %d faults hit, %d violations, %d known\n",
                qPrintable(scenario.name), qPrintable(mode), totals.runs, totals.faultsHit,
                totals.violations, totals.known);
}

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
