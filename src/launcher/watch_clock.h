#pragma once

// Time and file stamps for watch mode and the compile verdict, behind a seam so that its rules are
// tested without sleeping.

#include <cstdint>
#include <optional>
#include <string>

namespace kirvo {

// A local time of day, as a verdict shows when a compile ended.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class WatchClock {
public:
    virtual ~WatchClock() = default;
    // Last-modified time in nanoseconds; nullopt when path is not an existing
    // file (missing, or a folder).
    virtual std::optional<std::int64_t> fileStamp(const std::string& path) = 0;
    // A monotonic clock in milliseconds.
    virtual std::int64_t nowMs() = 0;
    // The local time of day on the wall clock.
    virtual TimeOfDay timeOfDay() = 0;
};

// The file system's stamps at their full resolution, and the steady clock.
class SystemWatchClock : public WatchClock {
public:
    std::optional<std::int64_t> fileStamp(const std::string& path) override;
    std::int64_t nowMs() override;
    TimeOfDay timeOfDay() override;
};

}  // namespace kirvo
