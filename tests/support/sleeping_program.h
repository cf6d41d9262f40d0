#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vantor::test {

/// A real process started from a copy of sleep, so that its executable carries `name` (for
/// example "codex"). Ended when the object goes.
class SleepingProgram {
public:
    explicit SleepingProgram(const QString& name);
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
