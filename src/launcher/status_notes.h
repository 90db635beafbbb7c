#pragma once

// The notes status panel 1 carries after the configuration's name: the last
// compile's verdict, or the missing target watch mode waits for. The tray
// icon's tooltip carries the same note.

#include <cstdint>
#include <optional>
#include <string>

#include "launcher/watch_clock.h"

namespace kirvo {

// How a compile whose script ran ended.
enum class CompileVerdict { Compiled, Error, EmptyOutput, Stopped };

struct CompileEnd {
    CompileVerdict verdict = CompileVerdict::Compiled;
    TimeOfDay endedAt;
    std::int64_t durationMs = 0;
    // The compiler's errors when they were counted; only an error verdict shows them.
    std::optional<int> errors = std::nullopt;
};

// "Compiled 12:03:05 in 0.21 s", "Compile error 12:03:05 (2 errors)" and the
// like, in the language of languageOffset.
std::string compileVerdictText(const CompileEnd& end, std::int32_t languageOffset);

// "song.mml is missing (waiting for it)".
std::string waitingTargetText(const std::string& fileName, std::int32_t languageOffset);

// Status panel 1: the configuration's name (or a message in its place), the
// note after it, and the warning that watch mode cannot compile.
std::string panelOneText(const std::string& main, const std::string& note, const std::string& warning);

}  // namespace kirvo
