#include "cli/vantorctl_runner.h"

#include "support/program_run.h"

#include <QProcessEnvironment>

namespace vantor::test {

namespace {

QProcessEnvironment environmentFor(const TempHome& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.remove(QStringLiteral("CODEX_HOME"));
    return environment;
}

CliOutcome run(const QStringList& arguments, const QProcessEnvironment& environment,
               const QByteArray& input) {
    const ProgramResult result =
        runProgram(QStringLiteral(VANTORCTL_PATH), arguments, environment, input);
    return {result.exitCode, result.outText(), result.errText()};
}

}  // namespace

CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments, const QByteArray& input,
                        const std::optional<QString>& codexHome) {
    QProcessEnvironment environment = environmentFor(home);
    if (codexHome) {
        environment.insert(QStringLiteral("CODEX_HOME"), *codexHome);
    }
    return run(arguments, environment, input);
}

CliOutcome runVantorctlOnPath(const TempHome& home, const QStringList& arguments,
                              const QString& path) {
    QProcessEnvironment environment = environmentFor(home);
    environment.insert(QStringLiteral("PATH"), path);
    return run(arguments, environment, {});
}

}  // namespace vantor::test
