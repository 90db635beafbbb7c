#pragma once

// Between a file's bytes and the program's UTF-8: a content that is not UTF-8
// and has no BOM is in a legacy code page. Deciding that needs a look at the
// whole content, so it is made only when a conversion could change bytes: on
// Windows for a text that is not ASCII (every ANSI code page keeps ASCII), on
// POSIX never (the conversions there keep the bytes). Internal to the INI store.

#include <string>
#include <string_view>

#include "platform/legacy_text.h"
#include "storage/ini_lines.h"

namespace kirvo::ini {

#ifdef _WIN32
inline constexpr bool kConversionsCanChangeBytes = true;
#else
inline constexpr bool kConversionsCanChangeBytes = false;
#endif

inline bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// True when converting text could depend on whether the content is legacy.
inline bool needsDecision(std::string_view text) { return kConversionsCanChangeBytes && !isAscii(text); }

inline std::string toFileText(std::string_view text, bool legacy, unsigned codePage) {
    return legacy ? platform::utf8ToLegacy(text, codePage) : std::string(text);
}

inline std::string fromFileText(std::string_view bytes, bool legacy, unsigned codePage) {
    return legacy ? platform::legacyToUtf8(bytes, codePage) : std::string(bytes);
}

// For a content read as it is: decided on first need.
class ContentCodec {
public:
    ContentCodec(std::string_view content, unsigned codePage) : content_(content), codePage_(codePage) {}

    std::string toFile(std::string_view text) {
        return needsDecision(text) ? toFileText(text, legacy(), codePage_) : std::string(text);
    }
    std::string fromFile(std::string_view bytes) {
        return needsDecision(bytes) ? fromFileText(bytes, legacy(), codePage_) : std::string(bytes);
    }

private:
    bool legacy() {
        if (!decided_) {
            legacy_ = !content_.starts_with(kBom) && !platform::isValidUtf8(content_);
            decided_ = true;
        }
        return legacy_;
    }

    std::string_view content_;
    unsigned codePage_;
    bool decided_ = false;
    bool legacy_ = false;
};

}  // namespace kirvo::ini
