// Expands arbitrary text, console path and target file with fixed machines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pipeline/macros.h"

namespace {

kirvo::MacroEnvironment machine(kirvo::PathStyle style) {
    kirvo::MacroEnvironment e;
    e.style = style;
    const bool windows = style == kirvo::PathStyle::Windows;
    e.windowsFolder = windows ? "C:\\WINDOWS" : "/usr/bin";
    e.desktopFolder = windows ? "C:\\Users\\u\\Desktop" : "/home/u/Desktop";
    e.documentsFolder = windows ? "C:\\Users\\u\\Documents" : "/home/u/Documents";
    e.programFolder = windows ? "C:\\Program Files\\Kirvo\\" : "/home/u/.config/kirvo/";
    // A short form that differs from the long one, to exercise both branches.
    e.shortPath = [](const std::string& path) { return path.size() > 12 ? path.substr(0, 12) : path; };
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Text, console path and target file are separated by NUL bytes.
    std::string parts[3];
    std::size_t part = 0;
    for (char c : input) {
        if (c == '\0' && part < 2) ++part;
        else parts[part] += c;
    }
    const kirvo::MacroEnvironment e = machine((flags & 1) ? kirvo::PathStyle::Windows : kirvo::PathStyle::Posix);
    const std::string& text = parts[0];
    const std::string expanded = kirvo::ExpandMacros(text, {.shortFolders = (flags & 2) != 0, .shortNames = (flags & 4) != 0}, parts[1], parts[2], e);
    const std::string system = kirvo::ExpandSystemMacros(text, e);
    if (text.find('$') == std::string::npos && (expanded != text || system != text)) std::abort();
    return 0;
}
