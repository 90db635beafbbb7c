// State and lifecycle: the launcher's own reading of its settings.
#include "launcher/launcher_settings.h"

#include <charconv>

#include "platform/text.h"
#include "storage/ini_store.h"

namespace kirvo {

std::int32_t numberOrDefault(std::string_view text, std::int32_t defaultValue) {
    const auto scanned = ini::scanLeadingInt(text);
    // Text that starts with no number gives the default, but a number too large for int32 does
    // not: 99999999999 gives 2147483647.
    return scanned ? scanned->saturated : defaultValue;
}

std::int32_t readNumber(const IntKey& key, const std::string& file) {
    return numberOrDefault(ReadIniString(key.section, key.key, "", file), key.defaultValue);
}

std::int32_t readSize(const IntKey& key, const std::string& file) {
    const std::int32_t size = readNumber(key, file);
    return size > 0 ? size : key.defaultValue;
}

std::int32_t timerIntervalFrom(std::int32_t ms) {
    // Values out of range are replaced, not clamped: 65536 gives the key's default, not 65535.
    return ms >= 0 && ms <= kMaxTimerInterval ? ms : settings::TimerInterval.defaultValue;
}

int iconSizeFrom(std::int32_t pixels) { return pixels >= 1 && pixels <= 64 ? pixels : kDefaultIconSize; }

LauncherPosition launcherPositionFrom(std::int32_t mode) {
    switch (mode) {
    case 1:
        return LauncherPosition::BelowToolbar;
    case 2:
        return LauncherPosition::WithoutToolbar;
    // CMD_NextLauncherPos relies on this case to go round: from position 2 it asks for 3 and gets
    // position 0.
    default:
        return LauncherPosition::InToolbar;
    }
}

std::string singlePrecisionText(float value) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    // 12345678 becomes 1.234568e+07, and the upper-casing below makes the exponent E+07. to_chars
    // writes no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return toUpperAscii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

}  // namespace kirvo
