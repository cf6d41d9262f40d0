#pragma once

#include <QStringList>

namespace TarnAPI {

/// Runs one command line (the arguments after the program name) and returns the exit status.
/// Results go to standard output; a failure is one "Error: " line on standard error.
int run(const QStringList& arguments);

}  // namespace TarnAPI
