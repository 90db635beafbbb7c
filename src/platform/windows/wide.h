#pragma once

// UTF-8 <-> UTF-16 for the W functions of the Windows API. Invalid UTF-8
// becomes U+FFFD; unpaired surrogates become U+FFFD on the way back.

#include <string>
#include <string_view>

namespace kirvo::platform {

std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view utf16);

}  // namespace kirvo::platform
