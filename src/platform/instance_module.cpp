// The private module through which vantorctl asks the running window over the session bus,
// so that Qt D-Bus loads only for the command that asks (unlock).
#include "platform/instance_bus.h"

extern "C" __attribute__((visibility("default"))) int vantor_instance_idle(pid_t pid) {
    return vantor::platform::instance_bus::instanceIdle(pid) ? 1 : 0;
}
