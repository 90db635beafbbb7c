/*
 * Prepares the text of the log window and finds its way among the marked lines. MarkLogMessages()
 * searches the log for compiler messages, writes their counts into the header, cuts the text to
 * its limit and records one mark for each message still shown. The three lookups at the end search
 * those marks by line, so the marks must stay in ascending line order.
 */
#include "view/log_window_messages.h"

#include "pipeline/log_text.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/text.h"
#include "storage/program_paths.h"

namespace kirvo {
namespace {

constexpr LogMarkStyle kErrorStyle{"\u2716", true, false, 0xE03030, 0.28};    // heavy multiplication x
constexpr LogMarkStyle kWarningStyle{"\u25B2", false, true, 0xE0A000, 0.28};  // black up-pointing triangle
constexpr LogMarkStyle kNoteStyle{"\u2022", false, false, 0x3080E0, 0.16};    // bullet

}  // namespace

const LogMarkStyle& logMarkStyle(MessageSeverity severity) {
    switch (severity) {
    case MessageSeverity::Error:
        return kErrorStyle;
    case MessageSeverity::Warning:
        return kWarningStyle;
    case MessageSeverity::Note:
        break;
    }
    return kNoteStyle;
}

std::string MessageCountText(std::size_t errors, std::size_t warnings, int languageOffset) {
    return LoadResString(strings::kLogErrorCount, languageOffset) + std::to_string(errors) +
           LoadResString(strings::kLogWarningCount, languageOffset) + std::to_string(warnings);
}

LogWindowText MarkLogMessages(std::string text, std::size_t ownLength, std::string_view pattern,
                              int languageOffset) {
    LogWindowText shown;
    // ownLength counts the bytes at the start of text that are not log; clamping it keeps both
    // substr() calls within range.
    ownLength = std::min(ownLength, text.size());
    const LogMessages found = FindLogMessages(std::string_view(text).substr(ownLength), pattern);
    if (found.messages.empty()) {
        shown.text = std::move(text);
        return shown;
    }
    // Taken before the cut below, so the counts cover messages whose lines are no longer shown.
    shown.errors = found.errors;
    shown.warnings = found.warnings;
    // The header: the count after the verdict, or a header of its own.
    const std::string count = MessageCountText(found.errors, found.warnings, languageOffset);
    std::string own = text.substr(0, ownLength);
    if (own.empty()) {
        own = std::string(kProgramTitle) + ":" + count + "\n" + std::string(kLogRuleWidth, '-') + "\n";
    } else {
        // The count goes at the end of the first line, before its line feed, or at the end of the
        // text when there is none.
        const std::size_t end = own.find('\n');
        own.insert(end == std::string::npos ? own.size() : end, " " + count);
    }
    const std::size_t firstLogLine = lineFeedCount(own);
    shown.text = CutToUtf16Units(own + text.substr(ownLength), kLogTextLimit);
    const std::size_t lines = lineFeedCount(shown.text);
    for (const LogMessage& message : found.messages) {
        const std::size_t line = firstLogLine + message.logLine;
        // Stopping at the first line past the end relies on the messages coming in line order.
        if (line >= lines) break;  // cut off
        shown.marks.push_back({line, message.severity, {std::string(message.file), message.line, message.column}});
    }
    for (const MessageSeverity wanted : {MessageSeverity::Error, MessageSeverity::Warning}) {
        const auto first = std::find_if(shown.marks.begin(), shown.marks.end(),
                                        [&](const LogLineMark& mark) { return mark.severity == wanted; });
        if (first != shown.marks.end()) {
            shown.selected = first->line;
            break;
        }
    }
    return shown;
}

std::optional<std::size_t> NextMarkedLine(const std::vector<LogLineMark>& marks, std::size_t line) {
    const auto next = std::upper_bound(marks.begin(), marks.end(), line,
                                       [](std::size_t at, const LogLineMark& mark) { return at < mark.line; });
    if (next == marks.end()) return std::nullopt;
    return next->line;
}

std::optional<std::size_t> PreviousMarkedLine(const std::vector<LogLineMark>& marks, std::size_t line) {
    const auto after = std::lower_bound(marks.begin(), marks.end(), line,
                                        [](const LogLineMark& mark, std::size_t at) { return mark.line < at; });
    if (after == marks.begin()) return std::nullopt;
    return std::prev(after)->line;
}

// The pointer leads into the caller's vector and holds only until that vector changes.
const LogLineMark* MarkOnLine(const std::vector<LogLineMark>& marks, std::size_t line) {
    const auto found = std::lower_bound(marks.begin(), marks.end(), line,
                                        [](const LogLineMark& mark, std::size_t at) { return mark.line < at; });
    return found != marks.end() && found->line == line ? &*found : nullptr;
}

}  // namespace kirvo
