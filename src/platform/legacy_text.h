#pragma once

// Text in the 8-bit code pages of Windows: settings files written by older
// programs and the batch files cmd.exe reads. One implementation per
// platform: MultiByteToWideChar on Windows, iconv on POSIX. On POSIX the
// console's code page (kOemCodePage) is UTF-8: converting to it keeps the bytes.

#include <string>
#include <string_view>

namespace kirvo::platform {

// Code page numbers as Windows counts them; these two name the system's own.
inline constexpr unsigned kAnsiCodePage = 0;  // the ANSI code page of the system
inline constexpr unsigned kOemCodePage = 1;   // what a new console, and so cmd.exe, reads
inline constexpr unsigned kConsoleOutputCodePage = 2;  // what this program's console shows

// The code page kAnsiCodePage stands for from now on (kAnsiCodePage again:
// the system's), and whether a content that is valid UTF-8 by chance (every
// byte beyond ASCII one that code page 932 reads as a half-width katakana, as
// a short run of them in Shift_JIS happens to be) is read in that code page.
// Set at start from the settings; the INI store asks for them.
void chooseLegacyText(unsigned codePage, bool preferForAmbiguousText);
unsigned chosenLegacyCodePage();
bool prefersLegacyForAmbiguousText();

// The number of the code page codePage stands for (65001 for UTF-8).
unsigned resolvedCodePage(unsigned codePage);

// True when bytes is well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Bytes in codePage as UTF-8; on POSIX a byte the code page does not
// define becomes U+FFFD.
std::string legacyToUtf8(std::string_view bytes, unsigned codePage = kAnsiCodePage);

// UTF-8 text as bytes in codePage; a character the code page lacks becomes
// "?", never a look-alike (a full-width quote must not turn into a quote).
std::string utf8ToLegacy(std::string_view text, unsigned codePage = kAnsiCodePage);

// Whether codePage has every character of text: it comes back from a
// conversion there and back unchanged.
bool codePageHolds(std::string_view text, unsigned codePage);

// The first character (its UTF-8 bytes) of text that the conversion to
// codePage cannot write; "" when it writes them all, some maybe as a like
// character of the code page (U+301C as the tilde that reads back as U+FF5E).
std::string firstCharacterOutside(std::string_view text, unsigned codePage);

}  // namespace kirvo::platform
