#pragma once

// Text in the 8-bit code pages of Windows: settings files written by older
// programs and the batch files cmd.exe reads. One implementation per
// platform; on POSIX every conversion leaves the bytes as they are.

#include <string>
#include <string_view>

namespace kirvo::platform {

// Code page numbers as Windows counts them; these two name the system's own.
inline constexpr unsigned kAnsiCodePage = 0;  // the ANSI code page of the system
inline constexpr unsigned kOemCodePage = 1;   // what a new console, and so cmd.exe, reads

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Bytes in codePage as UTF-8.
std::string legacyToUtf8(std::string_view bytes, unsigned codePage = kAnsiCodePage);

// UTF-8 text as bytes in codePage; a character the code page lacks becomes
// "?", never a look-alike (a full-width quote must not turn into a quote).
std::string utf8ToLegacy(std::string_view text, unsigned codePage = kAnsiCodePage);

}  // namespace kirvo::platform
