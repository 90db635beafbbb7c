#include "main/console_messages.h"

#include "pipeline/configured_log_messages.h"
#include "platform/legacy_text.h"

namespace kirvo {

std::string ConsoleMessageLines(const LogMessages& found, const std::string& targetFile) {
    std::string lines;
    for (const LogMessage& m : found.messages) {
        std::string path = MessageFilePath(m.file, targetFile);
        // Kirvo's own UTF-8 in the console's code page; a name the compiler
        // printed in another encoding as it printed it.
        if (platform::isValidUtf8(path)) path = platform::utf8ToLegacy(path, platform::kConsoleOutputCodePage);
        lines += path + ":" + std::to_string(m.line) + ":";
        if (m.column > 0) lines += std::to_string(m.column) + ":";
        lines += std::string(" ") + SeverityWord(m.severity) + ": ";
        lines += m.text;
        lines += '\n';
    }
    return lines;
}

}  // namespace kirvo
