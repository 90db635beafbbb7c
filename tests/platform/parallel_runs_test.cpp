#include "platform/parallel_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kirvo::platform {
namespace {

// The runs cover every index once, without gaps or overlaps, and none is
// shorter than asked for unless all the work is.
TEST(ParallelRuns, RunsCoverEveryIndexOnce) {
    struct Case {
        std::size_t count, minimumRun;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 256}, Case{511, 256}, Case{512, 256}, Case{1000, 256}, Case{10001, 1}}) {
        std::mutex lock;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        forEachRunInParallel(c.count, c.minimumRun, [&](std::size_t begin, std::size_t end) {
            const std::lock_guard<std::mutex> held(lock);
            runs.emplace_back(begin, end);
        });
        std::sort(runs.begin(), runs.end());
        std::size_t next = 0;
        for (const auto& [begin, end] : runs) {
            EXPECT_EQ(begin, next) << c.count;
            EXPECT_TRUE(end - begin >= c.minimumRun || runs.size() == 1) << c.count;
            next = end;
        }
        EXPECT_EQ(next, c.count);
        EXPECT_LE(runs.size(), 4u) << c.count;
        EXPECT_EQ(runs.empty(), c.count == 0) << c.count;
    }
}

// A run that fails lets the others finish and its exception reaches the caller.
TEST(ParallelRuns, AFailedRunIsThrownAgainAfterAllEnd) {
    std::mutex lock;
    std::size_t done = 0;
    EXPECT_THROW(forEachRunInParallel(4000, 1000,
                                      [&](std::size_t begin, std::size_t end) {
                                          if (begin == 0) throw std::runtime_error("unreadable");
                                          const std::lock_guard<std::mutex> held(lock);
                                          done += end - begin;
                                      }),
                 std::runtime_error);
    EXPECT_GT(done, 0u);
}

}  // namespace
}  // namespace kirvo::platform
