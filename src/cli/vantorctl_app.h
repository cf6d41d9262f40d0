#pragma once

#include <QStringList>

namespace vantor::cli {

/// Runs one vantorctl command line and returns the exit status: 0 success, 1 a failed
/// operation, 2 a usage error or a refused confirmation.
int run(const QStringList& arguments);

}  // namespace vantor::cli
