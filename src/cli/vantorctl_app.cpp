#include "cli/vantorctl_app.h"
#include "cli/options.h"

#include "base/switcher_failure.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/terminal_io.h"
#include "engine/switcher_core.h"
#include "platform/codex_home.h"
#include "vantor_version.h"

#include <algorithm>

namespace vantor::cli {

QList<Command> allCommands() {
    QList<Command> commands = readingCommands();
    commands += backupCommands();
    commands += nodeCommands();
    commands += skillCommands();
    commands += serviceCommands();
    commands += lockCommands();
    commands += recoverCommands();
    commands += historyCommands();
    commands += resumeCommands();
    // Longer command names first, so that "backups clean" wins over "backups".
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) {
        return a.words.size() > b.words.size();
    });
    return commands;
}

namespace {

// The first match wins, which relies on the sorted list. The pointer refers into that list, so the
// caller must keep the list alive while using it.
const Command* findCommand(const QList<Command>& commands, const QStringList& words) {
    for (const Command& command : commands) {
        if (words.size() >= command.words.size() && words.mid(0, command.words.size()) == command.words) {
            return &command;
        }
    }
    return nullptr;
}

// Every command that changes files takes --yes; those, status and usage warn when Codex
// reads another folder than the one Vantor manages.
void warnAboutCodexHome(const Command& command) {
    if (command.options.contains(options::yes) ||
        command.words == QStringList{QStringLiteral("status")} ||
        command.words == QStringList{QStringLiteral("usage")}) {
        if (const auto warning = platform::codexHomeWarning(SwitcherCore::defaultHome())) {
            printErr(*warning + u'\n');
        }
    }
}

int usageFailure(const QString& message) {
    printErr(message + texts::seeHelp + u'\n');
    return 2;
}

}  // namespace

int run(const QStringList& arguments) {
    CommandLine line;
    try {
        line = parseCommandLine(arguments);
    } catch (const UsageError& error) {
        return usageFailure(error.message);
    }
    if (line.has(options::version)) {
        printOut(QStringLiteral("vantorctl ") + kVersion + u'\n');
        return 0;
    }
    // Tested before the lookup, so "skill install --help" prints the usage and installs nothing.
    if (line.words.isEmpty() || line.words.first() == u"help" || line.has(options::help)) {
        printOut(texts::usage + u'\n');
        return 0;
    }

    const QList<Command> commands = allCommands();
    const Command* command = findCommand(commands, line.words);
    if (command == nullptr) {
        return usageFailure(texts::unknownCommand + line.words.join(u' '));
    }
    const QStringList rest = line.words.mid(command->words.size());
    try {
        allowOnly(line, command->options);
        // Together the two tests leave exactly the declared number of words, which lets the skill
        // update handler take its first argument unchecked.
        if (rest.size() > command->arguments) {
            throw UsageError{texts::extraArguments + rest.mid(command->arguments).join(u' ')};
        }
        if (rest.size() < command->arguments) {
            throw UsageError{texts::missingArguments};
        }
        // Placed after the checks, so a wrong call shows only its usage error, and before the
        // handler, so the warning precedes any question.
        warnAboutCodexHome(*command);
        const QString result = command->handler(line, rest);
        printOut(result + u'\n');
        return 0;
    } catch (const UsageError& error) {
        // A confirmation refused inside a handler also lands here, which gives it status 2 instead
        // of 1.
        return usageFailure(error.message);
    } catch (const std::exception& error) {
        printErr(describe(error) + u'\n');
        return 1;
    }
}

}  // namespace vantor::cli
