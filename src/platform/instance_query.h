#pragma once

#include <sys/types.h>

namespace vantor::platform {

/// Whether process `pid` is the window registered on this session bus and says that it holds
/// no lock and runs no change (see instance_bus::instanceIdle), asked through the private
/// module; false whenever that cannot be told, the module missing included.
bool windowIdle(pid_t pid);

}  // namespace vantor::platform
