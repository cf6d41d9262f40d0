#pragma once

#include <QtGlobal>

namespace vantor {

/// A skill holds at most this many bytes in regular files (decimal, not MiB)...
inline constexpr qint64 kSkillByteLimit = 50'000'000;
/// ...and at most this many regular files.
inline constexpr qint64 kSkillFileLimit = 5000;

}  // namespace vantor
