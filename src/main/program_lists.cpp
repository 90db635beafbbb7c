#include "main/program_lists.h"

#include <iterator>
#include <string>
#include <vector>

#include "pipeline/macros.h"
#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "platform/parallel_runs.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// Enough files or lookups for a thread of their own to pay for its start.
constexpr std::size_t kFilesPerThread = 256;

// The entries, sorted and without duplicates, whose program file exists. An
// entry without a macro names its file as it stands: those are looked up on
// a few threads at once; the others expand on this thread, where the
// settings' read scope is.
std::vector<std::string> existingPrograms(std::vector<std::string>& entries, const AppState& state) {
    const std::vector<std::string> distinct = GetPathFile2Array(entries, true, nullptr);
    // Per entry: found, missing, or to be expanded here first.
    enum class Found : char { No, Yes, AfterExpansion };
    std::vector<Found> found(distinct.size(), Found::No);
    platform::forEachRunInParallel(distinct.size(), kFilesPerThread, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (distinct[i].find('$') != std::string::npos) {
                found[i] = Found::AfterExpansion;
            } else if (blnFileExists(distinct[i])) {
                found[i] = Found::Yes;
            }
        }
    });
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const bool exists = found[i] == Found::AfterExpansion ? namesExistingFileExpanded(distinct[i], state)
                                                              : found[i] == Found::Yes;
        if (exists) kept.push_back(distinct[i]);
    }
    return kept;
}

// Cleans entries and stores them as the list's ItemCount and Item<i>; entries
// beyond the new count stay in the file, as every list writer leaves them.
// stored is the list as the file holds it: when the clean list is the same,
// the file is left alone. An entry the settings file's code page cannot hold
// (a player named in a UTF-8 configuration) is listed for this run but not
// stored, never as "?": each start gathers it again from its configuration.
std::vector<ProgramRecord> cleanAndStore(std::vector<std::string>& entries, const std::vector<std::string>& stored,
                                         const NumberedStringField& field, const AppState& state) {
    const std::vector<std::string> kept = existingPrograms(entries, state);
    std::vector<ProgramRecord> records;
    for (const std::string& command : kept) {
        ProgramRecord record;
        record.Command = command;
        records.push_back(record);
    }
    std::vector<std::string> storable = kept;
    while (storable != stored) {
        std::vector<IniWrite> writes{iniWrite(field.list, static_cast<std::int32_t>(storable.size()))};
        for (std::size_t i = 0; i < storable.size(); ++i) {
            writes.push_back(iniWrite(field, static_cast<std::int32_t>(i + 1), storable[i]));
        }
        const FileResult written = WriteIniStrings(writes, state.SettingsFile);
        if (written || written.character().empty()) break;
        const std::size_t before = storable.size();
        std::erase_if(storable, [&](const std::string& entry) { return entry.find(written.character()) != std::string::npos; });
        if (storable.size() == before) break;
    }
    return records;
}

}  // namespace

void RebuildPlayerList(AppState& state) {
    const std::vector<std::string> stored = readNumberedList(settings::PlayerCommand, state.SettingsFile);
    std::vector<std::string> entries = stored;
    std::vector<std::string> configurations;
    const std::string folder = ConfigurationFolder();
    ListFiles(folder + "*.ini", configurations, false);
    // Each configuration read once, from the folder's handle: thousands of them
    // cost their opens and reads, not thousands of path lookups; a few threads
    // read a run of them each, and each player lands at its file's place.
    std::vector<std::string> players(configurations.size());
    platform::forEachRunInParallel(configurations.size(), kFilesPerThread, [&](std::size_t begin, std::size_t end) {
        platform::FolderFileReader reader(platform::toFsPath(folder));
        for (std::size_t i = begin; i < end; ++i) {
            std::string_view content;
            (void)reader.read(platform::toFsPath(configurations[i]), content);  // unreadable: the default, as readString gives
            players[i] = readStringOfContent(configuration::Player, content);
        }
    });
    entries.insert(entries.end(), std::make_move_iterator(players.begin()), std::make_move_iterator(players.end()));
    state.PlayerList = cleanAndStore(entries, stored, settings::PlayerCommand, state);
}

void RebuildEditorList(AppState& state) {
    const std::vector<std::string> stored = readNumberedList(settings::EditorCommand, state.SettingsFile);
    std::vector<std::string> entries = stored;
    entries.push_back(readString(settings::Editor, state.SettingsFile));
    state.EditorList = cleanAndStore(entries, stored, settings::EditorCommand, state);
}

}  // namespace kirvo
