#pragma once

#include <QString>

namespace vantor {

/// The host name of the service origin, as a URL parser reports it.
QString serviceHostName();
/// The port of the service origin: 443 unless the build names another one.
int servicePort();

}  // namespace vantor
