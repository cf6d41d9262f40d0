#include "cli/vantorctl_runner.h"

#include "support/program_run.h"

#include <QProcessEnvironment>

namespace vantor::test {

CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments, const QByteArray& input,
                        const std::optional<QString>& codexHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.remove(QStringLiteral("CODEX_HOME"));
    if (codexHome) {
        environment.insert(QStringLiteral("CODEX_HOME"), *codexHome);
    }
    const ProgramResult result =
        runProgram(QStringLiteral(VANTORCTL_PATH), arguments, environment, input);
    return {result.exitCode, result.outText(), result.errText()};
}

}  // namespace vantor::test
