/*
 * Fills a program folder that has no cfg folder with the example configurations and settings.
 * seedUserProgramFolder decides whether this process may do so and names both folders,
 * seedProgramFolder copies and stops at the first file or folder it finds it cannot make, and
 * seedNote turns the outcome into a line for the user.
 */
#include "main/first_run.h"

#include <filesystem>
#include <system_error>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/fs_path.h"
#include "platform/os.h"
#include "storage/paths.h"
#include "storage/program_paths.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

// Copies source to target unless target exists; false when the copy failed.
bool copyNew(const fs::path& source, const fs::path& target) {
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing and is kept. skip_existing covers a file that appears after this test, which is no
    // error either.
    if (fs::exists(fs::symlink_status(target, error))) return true;
    fs::copy_file(source, target, fs::copy_options::skip_existing, error);
    return !error;
}

}  // namespace

SeedOutcome seedProgramFolder(const std::string& programFolder, const std::string& examplesFolder) {
    const fs::path folder = platform::toFsPath(programFolder);
    const fs::path cfg = folder / "cfg";
    std::error_code error;
    // Even an empty cfg folder counts as set up, so examples the user has deleted do not come
    // back.
    if (fs::is_directory(cfg, error)) return {};
    const fs::path examples = platform::toFsPath(examplesFolder);
    const fs::path exampleCfg = examples / "cfg";
    // Tested before anything is created: an empty cfg left behind would make the next start find
    // nothing to do.
    if (!fs::is_directory(exampleCfg, error)) {
        return {SeedOutcome::Kind::ExamplesMissing, platform::fromFsPath(exampleCfg)};
    }
    for (const fs::path& needed : {folder, cfg}) {
        fs::create_directories(needed, error);
        if (error || !fs::is_directory(needed, error)) {
            return {SeedOutcome::Kind::CannotCreate, platform::fromFsPath(needed)};
        }
    }
    for (fs::directory_iterator entry(exampleCfg, error), end; !error && entry != end; entry.increment(error)) {
        // The extension must match exactly: a.ini is copied, while a.INI and a folder named b.ini
        // are passed over.
        if (entry->path().extension() != ".ini" || !entry->is_regular_file(error)) continue;
        const fs::path target = cfg / entry->path().filename();
        if (!copyNew(entry->path(), target)) return {SeedOutcome::Kind::CannotCreate, platform::fromFsPath(target)};
    }
    // An install without this example file still counts as seeded.
    const fs::path settings = examples / (std::string(kProgramTitle) + ".ini");
    if (fs::is_regular_file(settings, error) && !copyNew(settings, folder / settings.filename())) {
        return {SeedOutcome::Kind::CannotCreate, platform::fromFsPath(folder / settings.filename())};
    }
    return {SeedOutcome::Kind::Seeded, programFolder};
}

std::optional<std::string> seedNote(const SeedOutcome& outcome, int languageOffset) {
    switch (outcome.kind) {
    case SeedOutcome::Kind::NothingToDo:
        return std::nullopt;
    case SeedOutcome::Kind::Seeded:
        return LoadResString(strings::kSettingsFolderSeeded, languageOffset) + outcome.path;
    case SeedOutcome::Kind::CannotCreate:
        return LoadResString(strings::kSettingsFolderNotCreated, languageOffset) + outcome.path;
    case SeedOutcome::Kind::ExamplesMissing:
        return LoadResString(strings::kExamplesMissing, languageOffset) + outcome.path;
    }
    return std::nullopt;
}

SeedOutcome seedUserProgramFolder() {
    if (!platform::environmentVariable("KIRVO_HOME").empty()) return {};
    const std::string data = InstalledDataFolder();
    if (data.empty()) return {};
    // The data folder must already end in a separator: "/data/" becomes "/data/examples/".
    return seedProgramFolder(ProgramFolder(), data + "examples" + separatorOf());
}

}  // namespace kirvo
