/*
 * Turns a configuration's ErrorPattern into a matcher and runs it over the log that belongs to a
 * target. AppState keeps the list of pattern failures already told, so later runs with the same
 * pattern stay quiet. File names found in the messages are resolved separately, against the
 * target's folder.
 */
#include "pipeline/configured_log_messages.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "pipeline/log_text.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"

namespace kirvo {

LogMessageMatcher ConfigurationMessageMatcher(const std::string& configurationFile, AppState& state,
                                              Prompter& prompter, WindowHandle owner) {
    const std::string pattern = readString(configuration::ErrorPattern, configurationFile);
    LogMessageMatcher matcher(pattern);
    if (matcher.patternError().empty()) return matcher;
    const std::string told = configurationFile + "\n" + pattern;
    auto& list = state.ToldErrorPatterns;
    // The entry joins configuration and pattern, so an edited pattern that fails again is told
    // again. It is stored before the notice is shown, so a call made during the notice finds it.
    if (std::find(list.begin(), list.end(), told) != list.end()) return matcher;
    list.push_back(told);
    prompter.ShowNotice(owner, configurationFile + "\n" +
                                   LoadResString(strings::kErrorPatternUnusable, state.LanguageOffset) +
                                   matcher.patternError());
    return matcher;
}

std::string MessageFilePath(std::string_view file, const std::string& targetFile) {
    if (file.empty()) return targetFile;
    // An absolute file replaces the folder in the join. Normalizing works on the text alone:
    // /songs/a/x.mml with ../inc/d.mml gives /songs/inc/d.mml.
    const std::filesystem::path joined = platform::toFsPath(FolderOf(targetFile)) / platform::toFsPath(file);
    return platform::fromFsPath(joined.lexically_normal());
}

LogMessages TargetLogMessages(const std::string& targetFile, const LogMessageMatcher& matcher) {
    const std::string log = LogFilePath(targetFile);
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    if (log.empty() || !platform::readRegularFile(platform::toFsPath(log), data, size)) {
        LogMessages none;
        none.patternError = matcher.patternError();
        return none;
    }
    LogMessages found = matcher.find(std::string_view(data.get(), size));
    // Moving the pointer leaves the buffer where it is, so views into it stay valid.
    found.heldLog = std::move(data);
    return found;
}

}  // namespace kirvo
