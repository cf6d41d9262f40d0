#pragma once

class QProcess;

namespace vantor::test {

/// Ends a program that the test started: SIGTERM, and SIGKILL when it has not gone within ten
/// seconds; returns once it has ended. Nothing to do when it is not running.
void endProcess(QProcess& process);

}  // namespace vantor::test
