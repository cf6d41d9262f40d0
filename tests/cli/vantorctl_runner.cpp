#include "cli/vantorctl_runner.h"

#include "engine/switcher_core.h"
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

QString addKeyNode(const TempHome& home, const QString& name) {
    const SwitcherCore core(home.path());
    core.addNode(name, QStringLiteral("https://lab.example.org/v1"), QStringLiteral("gpt-lab"),
                 QStringLiteral("sk-test-cli-0123"), QString());
    for (const Node& node : core.nodes()) {
        if (node.name == name) {
            return node.id;
        }
    }
    return {};
}

CliOutcome runVantorctlOnPath(const TempHome& home, const QStringList& arguments,
                              const QString& path) {
    QProcessEnvironment environment = environmentFor(home);
    environment.insert(QStringLiteral("PATH"), path);
    return run(arguments, environment, {});
}

}  // namespace vantor::test
