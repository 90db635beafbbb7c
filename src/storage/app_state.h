#pragma once

// Program-wide state, owned by the process entry and passed by reference.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

namespace kirvo {

struct ProgramRecord {
    std::string Name;
    std::string Command;
    std::string Option;
    std::string StartUpFolder;
    int WindowState = 1;
    bool AutoRun = false;
    bool AutoShutDown = false;
    ProcessId ProcessHandle = 0;
    // When it was started (steady clock, ms): a failure soon after is reported.
    std::int64_t StartedAtMs = 0;
};

// The player the last play started, while it may still run (window mode
// only; its record is in StartedPrograms): process 0 for none.
struct PlayingProgram {
    ProcessId process = 0;
    std::string file;  // the file it plays
};

struct AppState {
    std::string TargetFile;
    bool WindowMode = false;
    bool InTray = false;
    bool Terminating = false;
    bool UseAltPopUp = false;
    int LanguageOffset = 0;
    std::string SettingsFile;
    std::vector<ProgramRecord> StartedPrograms;  // 0-based here; the first record is item 1
    PlayingProgram Playing;
    std::vector<ProgramRecord> PlayerList;
    std::vector<ProgramRecord> EditorList;
    // Each configuration file and ErrorPattern already told unusable, as
    // "file\npattern": told once a session.
    std::vector<std::string> ToldErrorPatterns;
    // The configuration file of the last compile run ("" before one), whose
    // message pattern reads its log.
    std::string CompileConfiguration;
};

}  // namespace kirvo
