#pragma once

// The first run of an installed Kirvo: a per-user program folder without a
// cfg folder receives the example configurations and a settings file whose
// file filter chooses them by the song's extension.

#include <optional>
#include <string>

namespace kirvo {

struct SeedOutcome {
    enum class Kind {
        NothingToDo,      // cfg/ is there already
        Seeded,           // cfg/ made and the examples copied in
        CannotCreate,     // path could not be made (a file in its place, a read-only home, ...)
        ExamplesMissing,  // the install lacks its example folder (path)
    };
    Kind kind = Kind::NothingToDo;
    std::string path;  // the program folder when Seeded, else what failed
};

// Copies examplesFolder's Kirvo.ini and cfg/*.ini into programFolder (both
// with a trailing separator) when programFolder has no cfg folder yet. A
// file that exists is never overwritten.
SeedOutcome seedProgramFolder(const std::string& programFolder, const std::string& examplesFolder);

// The one line that tells the user what the seeding did or why it failed, in
// the language of languageOffset; nullopt when there is nothing to say.
std::optional<std::string> seedNote(const SeedOutcome& outcome, int languageOffset);

// seedProgramFolder for this process: only for an installed Kirvo whose
// program folder is the per-user one (no KIRVO_HOME).
SeedOutcome seedUserProgramFolder();

}  // namespace kirvo
