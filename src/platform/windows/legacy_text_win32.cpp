/*
 * Converts text between a Windows code page and UTF-8, with UTF-16 as the step between. Both
 * directions first resolve the symbolic page numbers, then call the system twice: once for the
 * length, once to fill a buffer of that size. Text that cannot be converted comes back unchanged,
 * so the caller gets no sign of failure.
 */
#include "platform/legacy_text.h"

#include <windows.h>

#include <climits>

#include "platform/windows/wide.h"

namespace kirvo::platform {

unsigned resolvedCodePage(unsigned codePage) {
    if (codePage == kAnsiCodePage) {
        const unsigned chosen = chosenLegacyCodePage();
        return chosen != kAnsiCodePage ? chosen : ::GetACP();
    }
    if (codePage == kOemCodePage) return ::GetOEMCP();
    if (codePage == kConsoleOutputCodePage) {
        const UINT console = ::GetConsoleOutputCP();  // 0 without a console
        return console != 0 ? console : ::GetOEMCP();
    }
    return codePage;
}

std::string legacyToUtf8(std::string_view bytes, unsigned codePage) {
    const UINT page = resolvedCodePage(codePage);
    // The system call takes its length as an int and rejects 0, so empty and oversized input
    // leaves here.
    if (page == CP_UTF8 || bytes.empty() || bytes.size() > INT_MAX) return std::string(bytes);
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return std::string(bytes);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(page, 0, bytes.data(), length, wide.data(), needed);
    return fromWide(wide);
}

std::string utf8ToLegacy(std::string_view text, unsigned codePage) {
    const UINT page = resolvedCodePage(codePage);
    if (page == CP_UTF8 || text.empty()) return std::string(text);
    const std::wstring wide = toWide(text);
    if (wide.empty() || wide.size() > INT_MAX) return std::string(text);
    const int length = static_cast<int>(wide.size());
    // Without best fit, a character the page lacks becomes the default character instead of a
    // look-alike.
    const int needed =
        ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return std::string(text);
    std::string result(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), length, result.data(), needed, nullptr, nullptr);
    return result;
}

}  // namespace kirvo::platform
