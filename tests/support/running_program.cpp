/*
 * Keeps a program running beside the test and gathers its output. Each query first calls read(),
 * which drains the pipes into the stored lines and errors.
 */
#include "support/running_program.h"

#include "support/event_loop.h"
#include "support/process_end.h"

namespace vantor::test {

RunningProgram::RunningProgram(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start(program, arguments);
    started_ = process_.waitForStarted(10000);
}

RunningProgram::~RunningProgram() {
    stop();
}

bool RunningProgram::waitForLine(const QString& line, int milliseconds) {
    return waitUntil(
        [&] {
            read();
            // Lines are kept, so one written before this call also matches; only whole lines equal
            // to `line` count.
            return lines_.contains(line);
        },
        milliseconds);
}

const QStringList& RunningProgram::lines() {
    read();
    return lines_;
}

QString RunningProgram::errors() {
    read();
    return QString::fromUtf8(errors_);
}

bool RunningProgram::waitForExit(int milliseconds) {
    const bool ended =
        waitUntil([&] { return process_.state() == QProcess::NotRunning; }, milliseconds);
    // Picks up what the program wrote just before it ended.
    read();
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool RunningProgram::stop() {
    endProcess(process_);
    read();
    // A program that SIGTERM kills outright gives false; it must handle the signal and exit with
    // 0.
    return started_ && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void RunningProgram::read() {
    partial_ += process_.readAllStandardOutput();
    errors_ += process_.readAllStandardError();
    // "a\nb" yields the line "a" and keeps "b" until its newline arrives.
    for (qsizetype end; (end = partial_.indexOf('\n')) >= 0;) {
        lines_.append(QString::fromUtf8(partial_.left(end)));
        partial_.remove(0, end + 1);
    }
}

}  // namespace vantor::test
