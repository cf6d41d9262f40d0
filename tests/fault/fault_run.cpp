/*
 * Runs vantorctl as a child process, optionally with a fault injector preloaded, and turns its end
 * into a RunResult. The start step clears the old report, prepares the environment and launches a
 * command line of wrappers around the program; the finish step waits, decodes the exit status and
 * reads the injector's report. Both steps must get the same RunPlace, since the report path is
 * what links them. One entry point does both in a single call, while StartedRun keeps the process
 * between them so that runs can overlap.
 */
#include "fault/fault_run.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace vantor::test {
namespace {

bool privateNamespaces() {
    // The static makes the probe run once per test process, and later calls reuse its answer.
    // Running a harmless command with the same options shows whether the system permits them; a
    // missing unshare also gives false, because waitForFinished fails.
    static const bool available = [] {
        QProcess probe;
        probe.start(
            QStringLiteral("unshare"),
            {QStringLiteral("-rpf"), QStringLiteral("--mount-proc"), QStringLiteral("true")});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }();
    return available;
}

// The injector's settings go on the command line of env, inside the namespace, so that only
// vantorctl loads the library. A shell between keeps vantorctl from being the namespace's
// first process, which could not be killed from inside.
QStringList commandLine(const RunPlace& place, const QStringList& arguments,
                        const FaultPlan& plan) {
    QStringList line;
    if (privateNamespaces()) {
        line << QStringLiteral("unshare") << QStringLiteral("-rpf")
             << QStringLiteral("--mount-proc");
    }
    // The second sh becomes $0, so "$@" begins at env. The trailing exit keeps the shell waiting
    // as the parent and passes on 128 plus the signal number when the program is killed, which
    // finish relies on.
    line << QStringLiteral("sh") << QStringLiteral("-c") << QStringLiteral("\"$@\"; exit $?")
         << QStringLiteral("sh") << QStringLiteral("env");
    if (!plan.mode.isEmpty()) {
        line << QStringLiteral("LD_PRELOAD=" FAULT_INJECTOR)
             << QStringLiteral("VANTOR_FAULT_MODE=") + plan.mode
             << QStringLiteral("VANTOR_FAULT_AT=") + QString::number(plan.at)
             << QStringLiteral("VANTOR_FAULT_ERRNO=") + plan.error
             << QStringLiteral("VANTOR_FAULT_CALLS=") + plan.calls
             << QStringLiteral("VANTOR_FAULT_PATH=") +
                    (plan.pathFragment.isEmpty() ? place.home : plan.pathFragment)
             << QStringLiteral("VANTOR_FAULT_DELAY_MS=") + QString::number(plan.delayMs)
             << QStringLiteral("VANTOR_FAULT_REPORT=") + place.report;
    }
    line << QStringLiteral(VANTORCTL_PATH) << arguments;
    return line;
}

void start(QProcess& process, const RunPlace& place, const QStringList& arguments,
           const QByteArray& input, const FaultPlan& plan, const QString& workingFolder) {
    // A report left from an earlier run would otherwise be read by finish as a hit of this one.
    QFile::remove(place.report);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), place.home);
    environment.insert(QStringLiteral("TMPDIR"), place.temp);
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("CODEX_HOME"));
    // An inherited preload would reach the wrappers too, and even runs whose plan has an empty
    // mode.
    environment.remove(QStringLiteral("LD_PRELOAD"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder.isEmpty() ? place.home : workingFolder);
    // Must be set before the process starts. A program that reads its input then meets end of file
    // at once instead of waiting on an open pipe.
    if (input.isEmpty()) {
        process.setStandardInputFile(QProcess::nullDevice());
    }
    const QStringList line = commandLine(place, arguments, plan);
    process.start(line.first(), line.mid(1));
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start vantorctl";
        return;
    }
    if (!input.isEmpty()) {
        process.write(input);
        process.waitForBytesWritten();  // no event loop runs while a started run waits
        // Without this a program reading to end of file would never return.
        process.closeWriteChannel();
    }
}

RunResult finish(QProcess& process, const RunPlace& place) {
    // After two minutes the run is killed and the test marked as failed, yet a result is still
    // built from whatever was printed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "vantorctl did not finish";
    }
    RunResult result;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // For example, SIGKILL arrives as 137 and gives signal 9, with exitCode left at -1. If the
    // outermost process itself is killed, 255 stands in and gives signal 127.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 255;
    if (code > 128) {
        result.signal = code - 128;
    } else {
        result.exitCode = code;
    }
    QFile report(place.report);
    if (report.open(QIODevice::ReadOnly)) {
        const QByteArray line = report.readLine().trimmed();
        // A line "hit open /a" sets faultReached and leaves "open /a", as the prefix is four
        // characters long. With no report file both fields keep their defaults.
        result.faultReached = line.startsWith("hit ");
        result.faultCall = QString::fromUtf8(line.mid(4));
    }
    return result;
}

}  // namespace

RunResult runFaulted(const RunPlace& place, const QStringList& arguments, const QByteArray& input,
                     const FaultPlan& plan, const QString& workingFolder) {
    QProcess process;
    start(process, place, arguments, input, plan, workingFolder);
    return finish(process, place);
}

// The place is copied because wait needs the report path after the constructor's arguments are
// gone.
struct StartedRun::Impl {
    QProcess process;
    RunPlace place;
};

StartedRun::StartedRun(const RunPlace& place, const QStringList& arguments, const QByteArray& input,
                       const FaultPlan& plan)
    : impl_(new Impl) {
    impl_->place = place;
    start(impl_->process, place, arguments, input, plan, {});
}

// Destroying a QProcess that still runs kills it and blocks until it ends, so a run may be dropped
// without waiting.
StartedRun::~StartedRun() {
    delete impl_;
}

// Meant for one call per run: a second finds no running process, which finish records as a test
// failure, and the output has already been read.
RunResult StartedRun::wait() {
    return finish(impl_->process, impl_->place);
}

}  // namespace vantor::test
