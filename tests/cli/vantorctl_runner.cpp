/*
 * Sets up the environment for one run of vantorctl, starts it and returns its exit code and both
 * streams as text. The short overload fills a VantorctlRun and forwards to the full one.
 * addKeyNode instead uses the engine inside the test process, and a later run on the same home can
 * find the node there.
 */
#include "cli/vantorctl_runner.h"

#include "engine/switcher_core.h"
#include "support/program_run.h"

#include <QProcessEnvironment>

namespace vantor::test {

CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments,
                        const VantorctlRun& how) {
    QProcessEnvironment environment =
        how.bareEnvironment ? QProcessEnvironment() : QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.remove(QStringLiteral("CODEX_HOME"));
    // Without a value the variable stays unset; an empty string still sets it, to nothing.
    if (how.codexHome) {
        environment.insert(QStringLiteral("CODEX_HOME"), *how.codexHome);
    }
    if (!how.path.isEmpty()) {
        environment.insert(QStringLiteral("PATH"), how.path);
    }
    // Applied last, so an entry here overrides HOME, PATH or CODEX_HOME from above.
    for (auto it = how.variables.begin(); it != how.variables.end(); ++it) {
        environment.insert(it.key(), it.value());
    }
    const ProgramResult result =
        runProgram(how.program.isEmpty() ? QStringLiteral(VANTORCTL_PATH) : how.program, arguments,
                   environment, how.input, how.folder);
    return {result.exitCode, result.outText(), result.errText()};
}

CliOutcome runVantorctl(const TempHome& home, const QStringList& arguments, const QByteArray& input,
                        const std::optional<QString>& codexHome) {
    return runVantorctl(home, arguments, VantorctlRun{.input = input, .codexHome = codexHome});
}

QString addKeyNode(const TempHome& home, const QString& name) {
    const SwitcherCore core(home.path());
    core.addNode(name, QStringLiteral("https://lab.example.org/v1"), QStringLiteral("gpt-lab"),
                 QStringLiteral("sk-test-cli-0123"), QString());
    for (const Node& node : core.nodes()) {
        if (node.name == name) {
            return node.id.text();
        }
    }
    return {};
}

}  // namespace vantor::test
