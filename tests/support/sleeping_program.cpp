/*
 * Copies an idle program under the wanted name into a temporary folder and runs it from there, so
 * the process carries that name, until stop() or the destructor kills it.
 */
#include "support/sleeping_program.h"

#include <gtest/gtest.h>
#include <QFile>

namespace vantor::test {

SleepingProgram::SleepingProgram(const QString& name, const QStringList& arguments) {
    const QString program = dir_.path() + u'/' + name;
    EXPECT_TRUE(QFile::copy(QStringLiteral(IDLE_PROGRAM), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    process_.start(program, arguments);
    EXPECT_TRUE(process_.waitForStarted());
}

SleepingProgram::~SleepingProgram() {
    stop();
}

void SleepingProgram::stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Waits so that the killed child is reaped, not left as a zombie.
        process_.waitForFinished();
    }
}

}  // namespace vantor::test
