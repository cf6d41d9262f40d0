/*
 * Runs one git command to its end in a closed environment and returns its combined output, or
 * throws. The calling thread blocks in a polling loop that escalates by the clock: a termination
 * signal at the limit, then a kill after the grace period. Signals go to the whole process group,
 * so git's helpers end with it.
 */
#include "engine/skills/git_runner.h"

#include "base/switcher_failure.h"
#include "engine/skills/skill_texts.h"

#include <signal.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace vantor {
namespace {

// Nothing is inherited: no credential prompt, no system or user configuration, no hooks and
// no local-file transport.
QProcessEnvironment gitEnvironment() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    environment.insert(QStringLiteral("HOME"), QDir::homePath());
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    // Git reads just this many KEY/VALUE pairs, numbered from 0; another pair below needs a higher
    // count.
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("2"));
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("core.hooksPath"));
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("/dev/null"));
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_1"), QStringLiteral("protocol.file.allow"));
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_1"), QStringLiteral("never"));
    return environment;
}

}  // namespace

QString GitRunner::run(const QStringList& arguments) const {
    const GitSettings& settings = settings_;
    QProcess process;
    process.setProgram(settings.program);
    process.setArguments(arguments);
    process.setProcessEnvironment(gitEnvironment());
    // Error output is merged in, so a warning from a successful run becomes part of the returned
    // text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // git starts helpers of its own (remote-https); its own process group lets the time limit
    // end all of them together.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    // A program that cannot be started reports the system's reason instead of the general download
    // message.
    if (!process.waitForStarted(-1)) {
        throw SwitcherFailure(process.errorString());
    }
    // The child leads its own group, so its process id is also the group id. It is kept here
    // because QProcess reports 0 once the process has ended.
    const pid_t group = pid_t(process.processId());

    QElapsedTimer clock;
    clock.start();
    const qint64 limit = settings.limit.count();
    // With the defaults, SIGTERM goes out at 60000 ms and SIGKILL at 65000 ms.
    const qint64 killAt = limit + settings.grace.count();
    bool terminated = false;
    bool killed = false;
    while (process.state() != QProcess::NotRunning) {
        const qint64 now = clock.elapsed();
        if (!terminated && now >= limit) {
            ::kill(-group, SIGTERM);
            terminated = true;
        } else if (terminated && !killed && now >= killAt) {
            ::kill(-group, SIGKILL);
            killed = true;
        }
        // Sleeps until the next deadline but at most a second: at 59700 ms of a 60000 ms limit it
        // waits 300 ms. The lower bound of 1 matters because a negative timeout would wait
        // forever.
        const qint64 next = !terminated ? limit : !killed ? killAt : now + 1000;
        process.waitForFinished(int(std::clamp<qint64>(next - now, 1, 1000)));
    }
    if (terminated && !killed) {
        // Helpers that outlived git itself must not keep running after the limit.
        ::kill(-group, SIGKILL);
    }
    const QByteArray output = process.readAll();
    // A run that reached the limit fails even if git then exits with status 0.
    if (terminated || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        throw SwitcherFailure(skills::texts::gitFailed);
    }
    return QString::fromUtf8(output).trimmed();
}

}  // namespace vantor
