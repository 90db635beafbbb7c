#include "platform/hand_over.h"

namespace kirvo::platform {

std::string_view commandLineAfterProgram(std::string_view fullCommandLine) {
    // The program path ends at the closing quote when quoted, else at the
    // first blank or tab; the separating white space stays for the splitter
    // to trim.
    std::string_view::size_type end = 0;
    if (!fullCommandLine.empty() && fullCommandLine.front() == '"') {
        const auto close = fullCommandLine.find('"', 1);
        end = close == std::string_view::npos ? fullCommandLine.size() : close + 1;
    } else {
        end = fullCommandLine.find_first_of(" \t");
        if (end == std::string_view::npos) end = fullCommandLine.size();
    }
    return fullCommandLine.substr(end);
}

std::string handOverCommandLine(const std::string& program, std::string_view argumentText) {
    // A path holds no quote on Windows, so quoting it needs no escapes.
    std::string line = "\"" + program + "\"";
    line += argumentText;
    return line;
}

}  // namespace kirvo::platform
