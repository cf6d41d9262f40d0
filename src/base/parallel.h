#pragma once

#include <cstddef>
#include <functional>

namespace vantor {

/// Calls `work(i)` for every i below `count` on up to two threads (the calling one included).
/// Stops handing out indexes after the first failure and rethrows the failure of the lowest
/// index, as a loop in order would have. Called again from inside `work`, it runs on the
/// calling thread alone.
void forEachOnTwoCores(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace vantor
