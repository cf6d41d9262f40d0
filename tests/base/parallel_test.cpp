/*
 * Checks the loop forEachOnTwoCores by what its items leave behind: which indexes ran, on which
 * threads, whether they overlapped and which failure came out. Items may run on two threads at
 * once, so what they change together is atomic or guarded by a mutex, and it is read after the
 * loop has returned. itemsRanTogether is the probe for real overlap, used by itself and again
 * after a nested loop. Where the hardware reports fewer than two threads, checks that need overlap
 * are skipped.
 */
#include "base/parallel.h"
#include "base/switcher_failure.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantor {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

TEST(Parallel, EveryIndexOnceOnAtMostTwoThreadsIncludingTheCaller) {
    for (const std::size_t count : {0u, 1u, 2u, 3u, 1000u}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> calls(count);
        std::mutex lock;
        std::set<std::thread::id> threads;
        forEachOnTwoCores(count, [&](std::size_t i) {
            // The bounds check of at() turns an index past the end into an exception instead of a
            // stray write.
            ++calls.at(i);
            // Unlike the atomic counters, the set cannot take inserts from two threads at once.
            const std::lock_guard guard(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(calls[i], 1) << i;
        }
        // Fewer than two is fine: one thread may take every index before the other gets going, and
        // a count of 0 leaves the set empty.
        EXPECT_LE(threads.size(), 2u);
        if (count == 1) {
            EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
        }
    }
}

// Whether two items of one loop ran at the same time: each waits for the other to arrive.
bool itemsRanTogether() {
    std::atomic<int> arrived{0};
    std::atomic<bool> together{true};
    forEachOnTwoCores(2, [&](std::size_t) {
        ++arrived;
        // The deadline turns a loop that runs in order into a failed check instead of a hang. The
        // first item would wait for a second that cannot start, give up after 30 seconds and clear
        // the flag; the second would then find arrived at 2 and return at once, leaving the flag
        // false.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (arrived < 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                together = false;
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    return together;
}

TEST(Parallel, TwoItemsRunAtTheSameTime) {
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one core: the items run one after the other";
    }
    EXPECT_TRUE(itemsRanTogether());
}

// Items 5 and 6 are under way together on the two threads and fail one after the other, in
// either order: the failure of 5 comes out both times, as a loop in order would give it.
TEST(Parallel, RethrowsTheFailureOfTheLowestIndex) {
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "one core: the items run one after the other";
    }
    for (const bool lowerFailsFirst : {true, false}) {
        SCOPED_TRACE(lowerFailsFirst ? "5 fails first" : "6 fails first");
        std::atomic<int> started{0};
        try {
            forEachOnTwoCores(100, [&](std::size_t i) {
                if (i != 5 && i != 6) {
                    return;
                }
                // Each of the two items waits here until the other has started, so neither can
                // fail before both are under way. If the other never comes, the deadline ends the
                // wait and the check of started at the end reports it.
                ++started;
                const auto deadline = std::chrono::steady_clock::now() + 30s;
                while (started < 2 && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(1ms);
                }
                // The item that is to fail second sleeps. With lowerFailsFirst true, item 5
                // compares true with true and goes on, while item 6 compares false with true and
                // waits 50 ms; with false the roles swap.
                if ((i == 5) != lowerFailsFirst) {
                    std::this_thread::sleep_for(50ms);
                }
                if (i == 5) {
                    throw SwitcherFailure(u"item 5"_s);
                }
                throw std::runtime_error("item 6");
            });
            ADD_FAILURE() << "nothing thrown";
        } catch (const SwitcherFailure& failure) {
            // SwitcherFailure is itself a std::exception, so its handler has to stand before the
            // general one.
            EXPECT_EQ(failure.message(), u"item 5"_s);
        } catch (const std::exception& other) {
            ADD_FAILURE() << "the failure of a higher index came out: " << other.what();
        }
        EXPECT_EQ(started, 2);
    }
}

TEST(Parallel, StopsHandingOutIndexesAfterAFailure) {
    std::atomic<std::size_t> calls{0};
    constexpr std::size_t kCount = 1000;
    EXPECT_THROW(forEachOnTwoCores(kCount,
                                   [&](std::size_t i) {
                                       ++calls;
                                       if (i == 0) {
                                           throw std::runtime_error("first");
                                       }
                                       // Without this pause the other thread might run through all
                                       // remaining indexes before the failure of index 0 is
                                       // noticed, and the count below would reach kCount.
                                       std::this_thread::sleep_for(1ms);
                                   }),
                 std::runtime_error);
    EXPECT_LT(calls, kCount);
}

// A loop inside an item runs on the item's own thread, completely.
TEST(Parallel, ANestedLoopRunsOnTheCallingThreadAlone) {
    constexpr std::size_t kOuter = 8;
    constexpr std::size_t kInner = 50;
    std::vector<std::atomic<int>> calls(kOuter * kInner);
    std::atomic<bool> sameThread{true};
    forEachOnTwoCores(kOuter, [&](std::size_t outer) {
        const std::thread::id itemThread = std::this_thread::get_id();
        forEachOnTwoCores(kInner, [&](std::size_t inner) {
            if (std::this_thread::get_id() != itemThread) {
                sameThread = false;
            }
            // Each pair has a slot of its own: outer 2 and inner 7 give 2 * 50 + 7 = 107. A count
            // other than 1 therefore shows an inner loop that skipped or repeated an index.
            ++calls.at(outer * kInner + inner);
        });
    });
    EXPECT_TRUE(sameThread);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], 1) << i;
    }

    // Once the outer loop is over, the calling thread shares out its work again.
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_TRUE(itemsRanTogether());
    }
}

}  // namespace
}  // namespace vantor
