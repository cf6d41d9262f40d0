#pragma once

#include "cli/command_line.h"

#include <QString>
#include <functional>

namespace vantor::cli {

/// One command: the words that name it, how many further words it takes, the options it
/// accepts and what it does. A handler returns the text for standard output.
struct Command {
    QStringList words;
    int arguments = 0;
    QSet<QString> options;
    std::function<QString(const CommandLine&, const QStringList& arguments)> handler;
};

QList<Command> readingCommands();
QList<Command> backupCommands();
QList<Command> nodeCommands();
QList<Command> skillCommands();
QList<Command> serviceCommands();
QList<Command> lockCommands();
QList<Command> recoverCommands();
QList<Command> historyCommands();
QList<Command> resumeCommands();

/// Every command, longer command names first; the command-line parser and the shell
/// completion both read this table.
QList<Command> allCommands();

}  // namespace vantor::cli
