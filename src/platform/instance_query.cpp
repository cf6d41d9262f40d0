/*
 * Asks through a C function in the private module, and takes only a result of 1 as idle.
 */
#include "platform/instance_query.h"

#include "platform/private_module.h"

namespace vantor::platform {

bool windowIdle(pid_t pid) {
    using Idle = int (*)(pid_t);
    const auto idle = reinterpret_cast<Idle>(
        privateModuleFunction(QStringLiteral("vantor-instance"), "vantor_instance_idle"));
    return idle != nullptr && idle(pid) == 1;
}

}  // namespace vantor::platform
