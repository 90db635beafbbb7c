#include "pipeline/log_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/fs_path.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"

namespace kirvo {

namespace {

// The verdict that heads the log for a result other than 0.
int verdictId(int status) {
    if (status == 2) return strings::kEmptyOutput;
    if (status == 3) return strings::kCompileStopped;
    return strings::kCompileError;
}

std::optional<std::string> readAll(const std::string& path) {
    // Binary mode keeps each CR in the bytes, which JoinLogLines needs to find the line ends.
    std::ifstream in(platform::toFsPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Length of the UTF-8 sequence starting at text[i] and its UTF-16 units; an
// invalid start or a truncated sequence is one byte, one unit.
std::size_t sequenceAt(std::string_view text, std::size_t i, std::size_t& units) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    units = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        units = 2;
    }
    // E2 82 at the end of the text lacks its third byte, so each of the two bytes counts as one
    // unit.
    if (i + length > text.size()) {
        units = 1;
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!isUtf8Continuation(text[i + k])) {
            // Undoes the 2 that a four-byte lead has already set.
            units = 1;
            return 1;
        }
    }
    return length;
}

}  // namespace

std::string LogFilePath(std::string_view targetFile) {
    if (targetFile.empty()) return "";
    return ChangeExtension(targetFile, "log");
}

std::string JoinLogLines(std::string_view bytes) {
    std::string text;
    // The one extra byte is for the "\n" added to a last line that has no CR.
    text.reserve(bytes.size() + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        text.append(bytes.substr(start, i - start));
        text += '\n';
        // "a\r\r\nb" gives "a\n\nb\n": the first CR ends a line alone, the second takes its LF
        // along.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) {
        text.append(bytes.substr(start));
        text += '\n';
    }
    return text;
}

std::string CutToUtf16Units(std::string_view text, std::size_t limit) {
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t units = 0;
        const std::size_t length = sequenceAt(text, i, units);
        // With limit 3, "ab" and a four-byte character stop at "ab", since 2 + 2 exceeds 3.
        if (used + units > limit) break;
        used += units;
        i += length;
    }
    return std::string(text.substr(0, i));
}

std::optional<std::string> ResultText(int status, const std::string& logPath, int languageOffset,
                                      std::size_t* ownLength) {
    std::string text(kProgramTitle);
    text += ':';
    const bool found = !logPath.empty() && blnFileExists(logPath);
    if (!found) {
        if (status == 0) {
            text += LoadResString(strings::kLogNotFound, languageOffset);
        } else {
            text += LoadResString(verdictId(status), languageOffset);
            text += '(';
            text += LoadResString(strings::kLogNotFound, languageOffset);
            text += ')';
        }
        text += '\n';
        std::string cut = CutToUtf16Units(text, kLogTextLimit);
        if (ownLength) *ownLength = cut.size();
        return cut;
    }
    const std::optional<std::string> bytes = readAll(logPath);
    if (!bytes) return std::nullopt;
    if (status == 0) {
        text.clear();
    } else {
        text += LoadResString(verdictId(status), languageOffset);
        text += '\n';
        text.append(kLogRuleWidth, '-');
        text += '\n';
    }
    const std::size_t own = text.size();
    text += JoinLogLines(*bytes);
    std::string cut = CutToUtf16Units(text, kLogTextLimit);
    if (ownLength) *ownLength = std::min(own, cut.size());
    return cut;
}

}  // namespace kirvo
