#pragma once

#include "service/quota_types.h"

#include <QString>

namespace vantor {

/// Reads the quota of `home` through the private quota module, which alone links Qt Network.
/// Blocks until the exchange has ended, so call it off the GUI thread. Throws SwitcherFailure
/// with the client's text, or with the loader's own text when the module cannot be loaded.
QuotaSnapshot requestQuotaThroughModule(const QString& home);

}  // namespace vantor
