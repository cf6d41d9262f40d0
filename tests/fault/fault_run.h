#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantor::test {

/// How the injector treats the matching calls of one run (see fault_inject.c).
struct FaultPlan {
    QString mode;  ///< "once", "full", "kill", "delay" or empty for none
    int at = 0;    ///< N, counted from 1
    QString error = QStringLiteral("EIO");
    QString calls;         ///< call families; empty for all
    QString pathFragment;  ///< only calls on paths containing this text count
    int delayMs = 0;
};

/// One finished run of vantorctl.
struct RunResult {
    int exitCode = -1;
    int signal = 0;  ///< the signal that ended the program, 0 when it exited
    bool faultReached = false;
    QString faultCall;  ///< "CALL PATH" of the failed call
    QString out;
    QString err;
};

/// The work folder of one run: `home`, its own temporary folder, and the injector's report.
struct RunPlace {
    QString home;
    QString temp;
    QString report;
};

/// Starts vantorctl with `arguments`, `input` on standard input and the injector set up by
/// `plan`, in a private process namespace when the system offers one (so that a Codex the
/// developer runs does not make every change refuse), and waits for it.
RunResult runFaulted(const RunPlace& place, const QStringList& arguments, const QByteArray& input,
                     const FaultPlan& plan, const QString& workingFolder = {});

/// A started run that the caller waits for, for races.
class StartedRun {
public:
    StartedRun(const RunPlace& place, const QStringList& arguments, const QByteArray& input,
               const FaultPlan& plan);
    ~StartedRun();
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;
    RunResult wait();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace vantor::test
