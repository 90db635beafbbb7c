// Watch mode: the system clock and file stamps.
#include "launcher/watch_clock.h"

#include <chrono>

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

}  // namespace kirvo
