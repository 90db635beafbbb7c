/*
 * Times a callable on the steady clock and reduces repeated samples to their median.
 */
#pragma once

// Timing helpers of the bench drivers.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double medianMs(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // Needs at least one sample; of four sorted ones it takes the third.
    return samples[samples.size() / 2];
}

template <class Work>
double timeMs(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
