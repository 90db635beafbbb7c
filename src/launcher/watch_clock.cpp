// Watch mode and the compile verdict: the system clock and file stamps.
#include "launcher/watch_clock.h"

#include <chrono>
#include <ctime>

#include "storage/file_utils.h"

namespace kirvo {

std::optional<std::int64_t> SystemWatchClock::fileStamp(const std::string& path) {
    if (!blnFileExists(path)) return std::nullopt;
    return FileModificationTime(path);
}

std::int64_t SystemWatchClock::nowMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

TimeOfDay SystemWatchClock::timeOfDay() {
    const std::time_t now = std::time(nullptr);
    // Only the window's one thread asks: localtime's shared result is safe here.
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return {};
    return {local->tm_hour, local->tm_min, local->tm_sec};
}

}  // namespace kirvo
