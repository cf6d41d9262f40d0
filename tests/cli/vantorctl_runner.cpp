#include "cli/vantorctl_runner.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>

namespace vantor::test {

CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments,
                        const QByteArray& input) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VANTORCTL_PATH), arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << "vantorctl did not start";
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "vantorctl did not finish normally";
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace vantor::test
