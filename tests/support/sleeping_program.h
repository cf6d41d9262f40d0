#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vantor::test {

/// A real process that only waits, started from a copy of a program named `name` (for example
/// "codex") with `arguments` after it. Ended when the object goes.
class SleepingProgram {
public:
    explicit SleepingProgram(const QString& name,
                             const QStringList& arguments = {QStringLiteral("120")});
    ~SleepingProgram();
    SleepingProgram(const SleepingProgram&) = delete;
    SleepingProgram& operator=(const SleepingProgram&) = delete;

    qint64 pid() const { return process_.processId(); }
    void stop();

private:
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace vantor::test
