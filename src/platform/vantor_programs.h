#pragma once

#include <sys/types.h>
#include <unistd.h>
#include <QString>
#include <functional>

namespace vantor::platform {

/// Whether another Vantor program of the user runs: the window ("vantor") or a second
/// "vantorctl", recognised in a /proc tree by the file name of the executable (or, when its exe
/// link is hidden, by the process name). Process `self` is never counted. Throws
/// std::system_error when the process list itself cannot be read. A window for which
/// `idleWindow` answers true is not counted (vantorctl asks it over the session bus). `procRoot`
/// and `uid` exist for tests.
bool otherVantorProgramRuns(const QString& procRoot = QStringLiteral("/proc"),
                            uid_t uid = ::getuid(), pid_t self = ::getpid(),
                            const std::function<bool(pid_t)>& idleWindow = {});

}  // namespace vantor::platform
