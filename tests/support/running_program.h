#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vantor::test {

/// A program that runs beside the test (a tray, a window) with its standard output read line by
/// line; ended with SIGTERM when the object goes, killed if it lingers.
class RunningProgram {
public:
    RunningProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return started_; }
    qint64 pid() const { return process_.processId(); }
    /// Runs the event loop until it wrote the line `line` (at most `milliseconds`).
    bool waitForLine(const QString& line, int milliseconds = 20000);
    /// The lines of standard output so far.
    const QStringList& lines();
    /// Its standard error so far, for a failing test to show.
    QString errors();
    /// Runs the event loop until it has ended by itself (at most `milliseconds`); whether it
    /// did, with exit code 0.
    bool waitForExit(int milliseconds = 20000);
    /// SIGTERM, then waits for it to end; whether it ended by itself with exit code 0.
    bool stop();

private:
    void read();

    QProcess process_;
    QStringList lines_;
    QByteArray partial_;
    QByteArray errors_;
    bool started_ = false;
};

}  // namespace vantor::test
