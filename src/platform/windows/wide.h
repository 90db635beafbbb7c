#pragma once

// UTF-8 <-> UTF-16 for the W functions of the Windows API. Invalid UTF-8
// becomes U+FFFD; unpaired surrogates become U+FFFD on the way back.

#include <windows.h>

#include <string>
#include <string_view>

namespace kirvo::platform {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);

// Calls fill(buffer, size) of an API that returns the length it wrote, or
// the size it needs when the buffer is too small, or 0 on failure.
template <typename Fill>
std::wstring sizedCall(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return buffer.substr(0, length);
        buffer.assign(static_cast<std::size_t>(length) + 1, L'\0');
    }
    return {};
}

}  // namespace kirvo::platform
