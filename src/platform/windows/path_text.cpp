/*
 * Takes path lists and file names apart as plain text, without looking at the disk. Only
 * executableExtensions reads outside state: it asks for PATHEXT on each call and keeps no copy.
 */
#include "platform/windows/path_text.h"

#include <string_view>

#include "platform/os.h"
#include "platform/text.h"

namespace kirvo::platform {

std::vector<std::string> splitPathList(const std::string& list) {
    std::vector<std::string> entries;
    std::string_view rest(list);
    for (;;) {
        const auto end = rest.find(';');
        std::string entry = trimSpace(rest.substr(0, end));
        // Blanks are trimmed before the quotes go, so those inside quotes stay. The length check
        // keeps a lone quote from counting as both ends.
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (!entry.empty()) entries.push_back(entry);
        if (end == std::string_view::npos) return entries;
        rest.remove_prefix(end + 1);
    }
}

std::vector<std::string> executableExtensions() {
    const std::string configured = environmentVariable("PATHEXT");
    return splitPathList(configured.empty() ? ".COM;.EXE;.BAT;.CMD" : configured);
}

std::string_view dottedExtension(std::string_view path) {
    const auto nameStart = path.find_last_of("\\/:");
    const std::string_view name = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
    const auto dot = name.rfind('.');
    // The result points into path and must not outlive its text; C:\v1.2\tool gives an empty one.
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

}  // namespace kirvo::platform
