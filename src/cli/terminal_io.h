#pragma once

#include <QString>

namespace vantor::cli {

/// Writes UTF-8 text to standard output or standard error, unbuffered by Qt.
void printOut(const QString& text);
void printErr(const QString& text);

/// Whether standard input is a terminal.
bool inputIsTerminal();

/// Asks `question` + " [y/N] " on standard error. With `assumeYes` it answers yes at once;
/// without a terminal, or when the answer is not yes, it throws a UsageError (exit status 2).
void confirmOrRefuse(const QString& question, bool assumeYes);

/// Reads one line from standard input with the final line break removed. On a terminal the
/// prompt goes to standard error and echo is off. The text is never echoed or logged.
QString readSecretLine(const QString& prompt);

}  // namespace vantor::cli
