#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vantor::test {

/// What a finished program left behind.
struct ProgramResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

/// Runs `program` with `arguments` and `environment`, standard input from the null device (or
/// `input`), in `folder` (the test's own when empty), and waits for it (at most five minutes).
ProgramResult runProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const QByteArray& input = {}, const QString& folder = {});

}  // namespace vantor::test
