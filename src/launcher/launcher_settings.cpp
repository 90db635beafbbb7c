#include "launcher/launcher_settings.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/text.h"
#include "storage/ini_store.h"

namespace kirvo {

std::int32_t numberOrDefault(std::string_view text, std::int32_t defaultValue) {
    std::size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return defaultValue;
    const bool negative = text[pos] == '-';
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    if (pos == text.size() || text[pos] < '0' || text[pos] > '9') return defaultValue;
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = std::min(kLimit, magnitude * 10 + (text[pos] - '0'));
    }
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
    return static_cast<std::int32_t>(value);
}

std::int32_t readNumber(const IntKey& key, const std::string& file) {
    return numberOrDefault(ReadIniString(key.section, key.key, "", file), key.defaultValue);
}

std::int32_t readSize(const IntKey& key, const std::string& file) {
    const std::int32_t size = readNumber(key, file);
    return size > 0 ? size : key.defaultValue;
}

std::int32_t timerIntervalFrom(std::int32_t ms) {
    return ms >= 0 && ms <= kMaxTimerInterval ? ms : settings::TimerInterval.defaultValue;
}

int iconSizeFrom(std::int32_t pixels) { return pixels >= 1 && pixels <= 64 ? pixels : kDefaultIconSize; }

LauncherPosition launcherPositionFrom(std::int32_t mode) {
    switch (mode) {
    case 1:
        return LauncherPosition::BelowToolbar;
    case 2:
        return LauncherPosition::WithoutToolbar;
    default:
        return LauncherPosition::InToolbar;
    }
}

std::string singlePrecisionText(float value) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return toUpperAscii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace kirvo
