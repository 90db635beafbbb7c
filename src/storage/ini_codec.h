#pragma once

// Between a file's bytes and the program's UTF-8: a content that is not UTF-8
// and has no BOM is in a legacy code page. So is a content without BOM that
// is UTF-8 whose every other byte is one code page 932 reads as a half-width
// katakana (A1 to DF), when the user prefers that
// (platform::prefersLegacyForAmbiguousText): a few half-width katakana in
// Shift_JIS are such bytes, Japanese text in UTF-8 never is. Deciding needs a
// look at the whole content, so it is made only for a text that is not ASCII
// (every code page keeps ASCII). Internal to the INI store.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/legacy_text.h"
#include "storage/ini_lines.h"

namespace kirvo::ini {

// Eight bytes at a time: a byte past ASCII has its high bit set. Every
// section read and every script line passes through here.
inline bool isAscii(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const char* at = text.data();
    std::size_t left = text.size();
    for (; left >= 32; at += 32, left -= 32) {
        std::uint64_t words[4];
        std::memcpy(words, at, sizeof words);
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) return false;
    }
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if ((word & kHighBits) != 0) return false;
    }
    for (; left > 0; ++at, --left) {
        if (static_cast<unsigned char>(*at) >= 0x80) return false;
    }
    return true;
}

// True when converting text could depend on whether the content is legacy.
inline bool needsDecision(std::string_view text) { return !isAscii(text); }

// Every byte is ASCII or one that code page 932 reads as a half-width katakana.
inline bool onlyHalfWidthKatakanaBytes(std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) return false;
    }
    return true;
}

// Whether a content without BOM is in the legacy code page.
inline bool legacyContent(std::string_view content) {
    if (!platform::isValidUtf8(content)) return true;
    return platform::prefersLegacyForAmbiguousText() && !isAscii(content) && onlyHalfWidthKatakanaBytes(content);
}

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
            legacy_ = !content_.starts_with(kBom) && legacyContent(content_);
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
