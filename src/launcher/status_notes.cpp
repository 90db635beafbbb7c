// Status panel 1's notes: the compile verdict and the waiting target.
#include "launcher/status_notes.h"

#include <cstdio>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/text.h"

namespace kirvo {
namespace {

// Builds the texts of the status note from resource strings loaded at the caller's language
// offset. A verdict or a missing target picks the string, and the numbered marks in it are then
// replaced with times, counts or a file name. No state is kept between calls, so each result
// depends on the arguments and the loaded strings.
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::string clockText(const TimeOfDay& t) {
    return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

// Hundredths of a second, rounded: "0.21".
std::string secondsText(std::int64_t ms) {
    // Adding 5 before the division rounds halves up: 214 ms gives 21 and "0.21", 215 ms gives 22
    // and "0.22". A negative duration counts as 0.
    const std::int64_t hundredths = (ms < 0 ? 0 : ms + 5) / 10;
    return std::to_string(hundredths / 100) + "." + twoDigits(static_cast<int>(hundredths % 100));
}

int verdictId(CompileVerdict verdict) {
    switch (verdict) {
    case CompileVerdict::Compiled:
        return strings::kVerdictCompiled;
    case CompileVerdict::Error:
        return strings::kVerdictError;
    case CompileVerdict::EmptyOutput:
        return strings::kVerdictEmptyOutput;
    case CompileVerdict::Stopped:
        return strings::kVerdictStopped;
    }
    // Reached only by a value outside the four enumerators.
    return strings::kVerdictError;
}

std::string joined(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " - " + b;
}

}  // namespace

std::string compileVerdictText(const CompileEnd& end, std::int32_t languageOffset) {
    std::string verdict = LoadResString(verdictId(end.verdict), languageOffset);
    // Appended before the marks are replaced, so a %3 in the count text is filled in below.
    if (end.verdict == CompileVerdict::Error && end.errors && *end.errors > 0) {
        verdict += LoadResString(*end.errors == 1 ? strings::kVerdictOneError : strings::kVerdictErrors,
                                 languageOffset);
    }
    verdict = replaceAll(verdict, "%1", clockText(end.endedAt));
    verdict = replaceAll(verdict, "%2", secondsText(end.durationMs));
    return replaceAll(verdict, "%3", end.errors ? std::to_string(*end.errors) : std::string());
}

std::string waitingTargetText(const std::string& fileName, std::int32_t languageOffset) {
    return replaceAll(LoadResString(strings::kTargetWaiting, languageOffset), "%1", fileName);
}

std::string panelOneText(const std::string& main, const std::string& note, const std::string& warning) {
    // Empty parts leave no stray separator: "A", "" and "W" give "A - W".
    return joined(joined(main, note), warning);
}

}  // namespace kirvo
