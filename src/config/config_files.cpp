/*
 * Turns typed or selected text into a configuration's file path, and creates or deletes that file.
 * Creation cleans the name, runs a chain of refusals, then writes the file. Deletion uses the text
 * uncleaned and reports nothing back.
 */
#include "config/config_files.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/fs_path.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"

namespace kirvo::config {
namespace {

namespace fs = std::filesystem;

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::string configurationNameOf(const std::string& text) {
    std::string name = text;
    return CleanFileName(name);
}

std::string configurationFileOf(const std::string& selectorText) {
    return ConfigurationFile(configurationNameOf(selectorText));
}

NewConfiguration createConfiguration(const std::string& typedName) {
    const std::string name = configurationNameOf(typedName);
    // Must come first: an empty name would also pass as blank below, and front() needs at least
    // one character.
    if (name.empty()) return NewConfiguration::NoName;
    if (onlyBlanks(name)) return NewConfiguration::Blank;
    if (name.front() == '.') return NewConfiguration::Hidden;
    if (name.size() > kMaxConfigurationNameBytes) return NewConfiguration::TooLong;
    // A NUL would cut the path short.
    if (name.find('\0') != std::string::npos) return NewConfiguration::Failed;
    const std::string file = ConfigurationFile(name);
    // Opening the stream truncates, so an existing configuration would lose its content without
    // this check.
    if (blnPathExists(file)) return NewConfiguration::Exists;
    std::error_code error;
    // The error is not looked at: without the folder the open fails and the result is Failed.
    fs::create_directories(platform::toFsPath(ConfigurationFolder()), error);
    std::ofstream out(platform::toFsPath(file), std::ios::binary);
    out << "\r\n";
    // Closing flushes, so a write that fails only now still shows in fail().
    out.close();
    return out.fail() ? NewConfiguration::Failed : NewConfiguration::Created;
}

void deleteConfiguration(const std::string& selectorText) {
    // The text is not cleaned: anything that could leave cfg/ (a separator,
    // a drive or stream colon, a NUL that cuts the path) deletes nothing.
    if (selectorText.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) return;
    blnDeleteFile(ConfigurationFile(selectorText));
}

}  // namespace kirvo::config
