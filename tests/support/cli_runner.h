#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vantor::test {

/// What one run of a command-line program gave.
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs `program` with `arguments` in the current environment (so with the test's HOME),
/// feeding `input` on standard input, which is then closed (so it is never a terminal).
RunResult runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {});

}  // namespace vantor::test
