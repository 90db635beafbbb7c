#include "main/program_lists.h"

#include <string>
#include <vector>

#include "pipeline/macros.h"
#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// Cleans entries and stores them as the list's ItemCount and Item<i>; entries
// beyond the new count stay in the file, as every list writer leaves them.
// stored is the list as the file holds it: when the clean list is the same,
// the file is left alone. An entry the settings file's code page cannot hold
// (a player named in a UTF-8 configuration) is listed for this run but not
// stored, never as "?": each start gathers it again from its configuration.
std::vector<ProgramRecord> cleanAndStore(std::vector<std::string>& entries, const std::vector<std::string>& stored,
                                         const NumberedStringField& field, const AppState& state) {
    const std::vector<std::string> kept =
        GetPathFile2Array(entries, true, [&state](const std::string& entry) { return namesExistingFileExpanded(entry, state); });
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
    // cost their opens and reads, not thousands of path lookups.
    platform::FolderFileReader reader(platform::toFsPath(folder));
    for (const std::string& name : configurations) {
        std::string_view content;
        (void)reader.read(platform::toFsPath(name), content);  // unreadable: the default, as readString gives
        entries.push_back(readStringOfContent(configuration::Player, content));
    }
    state.PlayerList = cleanAndStore(entries, stored, settings::PlayerCommand, state);
}

void RebuildEditorList(AppState& state) {
    const std::vector<std::string> stored = readNumberedList(settings::EditorCommand, state.SettingsFile);
    std::vector<std::string> entries = stored;
    entries.push_back(readString(settings::Editor, state.SettingsFile));
    state.EditorList = cleanAndStore(entries, stored, settings::EditorCommand, state);
}

}  // namespace kirvo
