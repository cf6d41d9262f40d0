/*
 * Stops a child process politely first, then by force; the second wait also reaps the killed
 * process.
 */
#include "support/process_end.h"

#include <QProcess>

namespace vantor::test {

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

}  // namespace vantor::test
