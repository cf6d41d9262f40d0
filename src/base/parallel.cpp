#include "base/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vantor {
namespace {

// Set on both threads while they share a loop: a loop inside one of its items (the files of
// each backup folder while the folders are shared, say) runs on its own thread, since both
// cores are busy already and starting threads per item costs more than it gains.
thread_local bool sharingCores = false;

struct SharingCores {
    SharingCores() { sharingCores = true; }
    ~SharingCores() { sharingCores = false; }
};

}  // namespace

void forEachOnTwoCores(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>({2, hardware, count});
    if (workers <= 1 || sharingCores) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failureLock;
    std::size_t failedIndex = count;
    std::exception_ptr failure;
    const auto run = [&] {
        const SharingCores marked;
        for (std::size_t i = next++; i < count && !stop; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard guard(failureLock);
                if (i < failedIndex) {
                    failedIndex = i;
                    failure = std::current_exception();
                }
                stop = true;
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < workers; ++t) {
        threads.emplace_back(run);
    }
    run();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace vantor
