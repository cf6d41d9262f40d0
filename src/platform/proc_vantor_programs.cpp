/*
 * Tells whether another vantorctl or vantor process of the user runs, leaving out the caller
 * itself and windows that report being idle.
 */
#include "platform/vantor_programs.h"

#include "platform/process_table.h"

namespace vantor::platform {

bool otherVantorProgramRuns(const QString& procRoot, uid_t uid, pid_t self,
                            const std::function<bool(pid_t)>& idleWindow) {
    return ProcessTable(procRoot, uid).findAny([&](const UserProcess& process) {
        if (process.pid == self) {
            return false;
        }
        const QByteArray program = process.programName();
        if (program == "vantorctl") {
            return true;
        }
        // Without an `idleWindow` callback, a window always counts as running.
        return program == "vantor" && !(idleWindow && idleWindow(process.pid));
    });
}

}  // namespace vantor::platform
