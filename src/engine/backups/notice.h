#pragma once

#include <QString>
#include <functional>

namespace vantor {

/// Receives the lines that a guarded operation, or the recovery it runs, reports before its
/// own result: what it found and did about what an earlier change left.
using Notice = std::function<void(const QString& line)>;

}  // namespace vantor
