/*
 * Splits count items into contiguous runs, works on them on at most four threads, the caller's
 * included, and joins the others before returning.
 */
#include "platform/parallel_runs.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace kirvo::platform {

namespace {
constexpr std::size_t kMostThreads = 4;
}  // namespace

void forEachRunInParallel(std::size_t count, std::size_t minimumRun,
                          const std::function<void(std::size_t begin, std::size_t end)>& work) {
    // Rounds down, so no split run falls below minimumRun: 10 items with a minimum of 4 give at
    // most two runs, [0, 5) and [5, 10).
    const std::size_t byWork = count / std::max<std::size_t>(1, minimumRun);
    // Counting the cores reads a file of the system: not for a few items.
    const std::size_t runs =
        byWork < 2 ? 1 : std::min({byWork, kMostThreads, std::max<std::size_t>(1, std::thread::hardware_concurrency())});
    if (runs == 1) {
        if (count > 0) work(0, count);
        return;
    }
    std::vector<std::exception_ptr> failures(runs);
    const auto runAt = [&](std::size_t run) {
        try {
            work(count * run / runs, count * (run + 1) / runs);
        } catch (...) {
            // An exception leaving a thread would terminate the program; each run writes only its
            // own slot, so no lock is needed.
            failures[run] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(runs - 1);
    for (std::size_t run = 1; run < runs; ++run) threads.emplace_back(runAt, run);
    runAt(0);
    for (std::thread& thread : threads) thread.join();
    // The lowest-numbered failed run wins; later failures are dropped.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace kirvo::platform
