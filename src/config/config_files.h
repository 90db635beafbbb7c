#pragma once

// The configuration files the window's New and Delete buttons create and
// remove, and the file a selector text names. Every path stays inside the
// program's cfg/ folder, whatever was typed.

#include <cstddef>
#include <string>

namespace kirvo::config {

// The text with the characters a file name cannot hold replaced by "_".
std::string configurationNameOf(const std::string& text);
// Program folder + cfg/ + the cleaned text + ".ini".
std::string configurationFileOf(const std::string& selectorText);

// The longest cleaned name New takes, in bytes: its file, its backup and the
// temporaries written beside them must fit the 255 a file name may have.
inline constexpr std::size_t kMaxConfigurationNameBytes = 200;

enum class NewConfiguration {
    Created,
    NoName,   // nothing typed, or the question cancelled
    Exists,   // a file of that name is there already
    Blank,    // only blanks
    Hidden,   // begins with "." (also "." and ".."): no list shows such a file
    TooLong,  // longer than kMaxConfigurationNameBytes
    Failed,   // the file could not be written
};

// New: creates the file of the cleaned name holding one empty line (CR LF),
// or says why not.
NewConfiguration createConfiguration(const std::string& typedName);

// Delete: removes cfg/ + selectorText + ".ini" as the selector shows it (not
// cleaned, so a file the list shows can go whatever its name), but only when
// that is a file directly inside cfg/. Failures are ignored.
void deleteConfiguration(const std::string& selectorText);

}  // namespace kirvo::config
