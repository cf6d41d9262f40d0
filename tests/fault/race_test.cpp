// Two vantorctl processes changing one home at once: the first waits right before it takes the
// lock (the injector delays its mkdir of gui.lock) while the second runs a whole change.
// Every decision the first took before the lock must be taken again under the lock.
#include "fault/fault_run.h"
#include "fault/home_checks.h"
#include "fault/scenarios.h"
#include "support/file_builders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace vantor::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Records a failure without ending the test, so the caller still reaches discard(). The failure
// carries this helper's line, which is why the race's name is part of the message.
void expectHeld(bool ok, const QString& race, const std::string& what) {
    if (!ok) {
        ADD_FAILURE() << race.toStdString() << ": " << what;
    }
}

// Starts `first` held before the lock, runs `second` to its end meanwhile, then lets `first` go.
std::pair<RunResult, RunResult> race(const RunPlace& place, const QStringList& first,
                                     const QByteArray& firstInput, const QStringList& second,
                                     const QByteArray& secondInput) {
    FaultPlan hold;
    hold.mode = u"delay"_s;
    hold.calls = u"mkdir"_s;
    hold.pathFragment = u"/.vantor/gui.lock"_s;
    // The second run has to fit into this time as a whole; a shorter hold would let the first run
    // take the lock in the middle of it.
    hold.delayMs = 6000;
    StartedRun held(place, first, firstInput, hold);
    QElapsedTimer waited;
    waited.start();
    // The report file is the sign that the first run has reached the delayed call. It must not
    // exist beforehand, which holds for a fresh Workbench::copy(). The 60 seconds only bound the
    // wait when the lock is never reached.
    while (!QFileInfo::exists(place.report) && waited.elapsed() < 60000) {
        QThread::msleep(20);
    }
    // An ASSERT cannot be used in a function that returns a value, so after this failure the
    // second run still goes ahead.
    EXPECT_TRUE(QFileInfo::exists(place.report)) << "the first run never reached the lock";
    RunPlace other = place;
    // Both runs share the home and the temporary folder, but the second gets its own report so
    // that the two do not mix.
    other.report = place.report + u".second"_s;
    const RunResult secondResult = runFaulted(other, second, secondInput, {});
    // The timer started before the first run reached the lock, so its start-up counts as well: 500
    // ms of start-up and 2000 ms for the second run give 2500, below 6000. A failure means that
    // the two changes may not have overlapped as intended.
    EXPECT_LT(waited.elapsed(), hold.delayMs) << "the second run took longer than the hold";
    return {held.wait(), secondResult};
}

class Races : public ::testing::Test {
protected:
    // Built anew for each test: Personal is live, the Tarn key, an added node and two skills are
    // stored.
    Workbench bench{scenarioNamed(u"SwitchToTarn"_s)};
};

TEST_F(Races, SwitchToTarnWhileTheKeyChangesKeepsTheNewKey) {
    ASSERT_TRUE(bench.ready());
    const RunPlace place = bench.copy();
    const auto [switched, keyed] = race(place, {u"switch"_s, u"tarn"_s, u"--yes"_s}, {},
                                        {u"tarn-key"_s, u"--yes"_s}, secrets::tarnKeyNew + '\n');
    EXPECT_EQ(keyed.exitCode, 0) << keyed.err.toStdString();
    // Either outcome is accepted for the held switch, done or refused; what counts is the key
    // found after switching back.
    EXPECT_TRUE(switched.exitCode == 0 || switched.exitCode == 1) << switched.err.toStdString();
    // Switching back saves the live login of the Tarn node into its folder.
    const RunResult back = runFaulted(place, {u"switch"_s, u"personal"_s, u"--yes"_s}, {}, {});
    EXPECT_EQ(back.exitCode, 0) << back.err.toStdString();
    // Had the held switch put the old key live from what it read before the lock, switching back
    // would have saved that old key over the new one here.
    const QByteArray stored = readBytes(place.home + u"/.vantor/profiles/tarn/auth.json"_s);
    expectHeld(stored.contains(secrets::tarnKeyNew), u"switch-and-key"_s,
               "the Tarn node lost the new key");
    discard(place);
}

// Searches the text instead of parsing it, so it relies on exactly one space after the colon. The
// closing quote keeps a node named "Dup2" from counting as "Dup".
int nodesNamed(const QString& home, const QByteArray& name) {
    int count = 0;
    QDirIterator it(home + u"/.vantor/profiles"_s, {u"node.json"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (readBytes(it.next()).contains(QByteArray("\"name\": \"" + name + '"'))) {
            ++count;
        }
    }
    return count;
}

TEST_F(Races, TwoNodesOfOneNameAreRefused) {
    ASSERT_TRUE(bench.ready());
    const RunPlace place = bench.copy();
    const QStringList add{
        u"add-node"_s, u"--name"_s, u"Dup"_s,  u"--base-url"_s, u"https://api.example.com/v1"_s,
        u"--model"_s,  u"m"_s,      u"--yes"_s};
    // Same arguments, different keys: the second run adds its node while the first waits, so the
    // first must find the name taken once it holds the lock.
    const auto [first, second] =
        race(place, add, secrets::nodeKeyNew + '\n', add, secrets::nodeKey + '\n');
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    expectHeld(nodesNamed(place.home, "Dup") == 1 && first.exitCode == 1, u"two-nodes-one-name"_s,
               "nodes named Dup: " + std::to_string(nodesNamed(place.home, "Dup")));
    discard(place);
}

TEST_F(Races, TwoSkillsOfOneNameAreRefused) {
    ASSERT_TRUE(bench.ready());
    // The source folders are dup-a and dup-b, but both SKILL.md files say "dup", so both installs
    // aim at .agents/skills/dup. side.txt tells afterwards whose files are there.
    for (const char* side : {"a", "b"}) {
        const QString folder = bench.sources() + u"/dup-"_s + QLatin1String(side);
        writeText(folder + u"/SKILL.md"_s, u"---\nname: dup\ndescription: d\n---\n"_s);
        writeText(folder + u"/side.txt"_s, QLatin1String(side));
    }
    const RunPlace place = bench.copy();
    const auto install = [&](const char* side) {
        return QStringList{u"skill"_s, u"install"_s, u"--folder"_s,
                           bench.sources() + u"/dup-"_s + QLatin1String(side), u"--yes"_s};
    };
    const auto [first, second] = race(place, install("a"), {}, install("b"), {});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    const QByteArray installed = readBytes(place.home + u"/.agents/skills/dup/side.txt"_s);
    expectHeld(installed == "b" && first.exitCode == 1, u"two-skills-one-name"_s,
               "the first install replaced the second one's skill");
    discard(place);
}

// Codex writes a ChatGPT login while `personal prepare` waits for the lock: what the
// preparation decides is read under the lock, so the new login stays live.
TEST(LoginRace, ALoginWrittenWhilePrepareWaitsForTheLockStaysLive) {
    Workbench bench(scenarioNamed(u"PersonalPrepare"_s));
    ASSERT_TRUE(bench.ready());
    const RunPlace place = bench.copy();
    FaultPlan hold;
    hold.mode = u"delay"_s;
    hold.calls = u"mkdir"_s;
    hold.pathFragment = u"/.vantor/gui.lock"_s;
    hold.delayMs = 1500;
    StartedRun prepare(place, {u"personal"_s, u"prepare"_s, u"--yes"_s}, {}, hold);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(place.report) && waited.elapsed() < 60000) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(QFileInfo::exists(place.report)) << "the preparation never reached the lock";
    // The login is written about 700 ms into a hold of 1500 ms, which leaves roughly 800 ms before
    // the preparation goes on to the lock. Raising this sleep requires a longer hold.
    QThread::msleep(700);
    const QByteArray login = R"({"auth_mode": "chatgpt", "tokens": {"access_token": ")" +
                             secrets::chatgptRefreshed + R"(", "refresh_token": "r"}})";
    const QString auth = place.home + u"/.codex/auth.json"_s;
    writeFile(auth, login);
    const RunResult result = prepare.wait();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(readBytes(auth), login) << "the login written before the lock was removed";
    discard(place);
}

// Another program makes an empty folder in the Trash under the very name that a backup is
// about to take there: the backup moves under another name and the folder stays as it was.
TEST(TrashRace, AFolderMadeMeanwhileUnderTheSameNameIsNotReplaced) {
    Workbench bench(scenarioNamed(u"BackupsClean"_s));
    ASSERT_TRUE(bench.ready());
    const RunPlace place = bench.copy();
    const QString backups = place.home + u"/.vantor/backups/"_s;
    // The scenario's legacy backups are dated 20200110 to 20200121, one for each day, so this
    // pattern finds exactly one folder, the oldest.
    const QStringList oldest = QDir(backups).entryList({u"v2-20200110-*"_s}, QDir::Dirs);
    ASSERT_EQ(oldest.size(), 1);
    FaultPlan hold;
    hold.mode = u"delay"_s;
    hold.calls = u"rename"_s;
    hold.pathFragment = u"/.vantor/backups/"_s + oldest.first() + u'$';
    hold.delayMs = 1500;
    StartedRun clean(place, {u"backups"_s, u"clean"_s, u"--include-legacy"_s, u"--yes"_s}, {},
                     hold);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(place.report) && waited.elapsed() < 60000) {
        QThread::msleep(10);
    }
    ASSERT_TRUE(QFileInfo::exists(place.report)) << "the move never started";
    const QString made = place.home + u"/.local/share/Trash/files/"_s + oldest.first();
    // The folder is left empty on purpose: a plain POSIX rename of a folder silently replaces an
    // empty one at the target but fails on one with contents.
    ASSERT_TRUE(QDir().mkpath(made));
    const RunResult result = clean.wait();
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(QDir(made).isEmpty()) << "the folder made meanwhile was replaced";
    // The backup must have arrived whole under the next free name, the original one with ".2"
    // added.
    EXPECT_TRUE(QFileInfo::exists(made + u".2/SHA256.json"_s));
    QList<Violation> found;
    // Also looks into the Trash: an information file for a name that has nothing under files would
    // be reported.
    checkNoStrays(place.home, place.temp, found);
    for (const Violation& violation : found) {
        ADD_FAILURE() << violation.kind.toStdString() << " " << violation.detail.toStdString();
    }
    discard(place);
}

}  // namespace
}  // namespace vantor::test
