#include "platform/vantor_programs.h"

#include "platform/process_table.h"

namespace vantor::platform {

bool otherVantorProgramRuns(const QString& procRoot, uid_t uid, pid_t self) {
    return ProcessTable(procRoot, uid).findAny([self](const UserProcess& process) {
        const QByteArray program = process.programName();
        return process.pid != self && (program == "vantor" || program == "vantorctl");
    });
}

}  // namespace vantor::platform
