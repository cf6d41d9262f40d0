/*
 * Runs a program to its end with the given input and collects its output; failing to start or
 * finish is recorded as a test failure.
 */
#include "support/cli_runner.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace vantor::test {

RunResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start();
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.write(input);
    // Signals the end of input, without which a program reading to the end would wait.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        ADD_FAILURE() << "did not finish: " << program.toStdString();
    }
    // A crash is reported as -1.
    return RunResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                     QString::fromUtf8(process.readAllStandardOutput()),
                     QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace vantor::test
