/*
 * Runs a program to its end and collects its exit code and output, reporting a failed start or a
 * timeout as a non-fatal test failure.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <QProcess>

namespace vantor::test {

ProgramResult runProgram(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, const QByteArray& input,
                         const QString& folder) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    if (input.isEmpty()) {
        process.setStandardInputFile(QProcess::nullDevice());
    }
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    if (!input.isEmpty()) {
        process.write(input);
        // Without the close, a program that reads to end of file would wait until the limit.
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(5 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    // A killed or crashed program gives -1, since exitCode() means nothing then; what it printed
    // is still returned.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace vantor::test
