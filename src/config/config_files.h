#pragma once

// The configuration files the window's New and Delete buttons create and
// remove, and the file a selector text names. Every path stays inside the
// program's cfg/ folder, whatever was typed.

#include <string>

namespace kirvo::config {

// The text with the characters a file name cannot hold replaced by "_".
std::string configurationNameOf(const std::string& text);
// Program folder + cfg/ + the cleaned text + ".ini".
std::string configurationFileOf(const std::string& selectorText);

// New: creates the file of the cleaned name holding one empty line (CR LF).
// Nothing for a name that is empty or only blanks, that is "." or "..", or
// whose file exists already. True when the file was created.
bool createConfiguration(const std::string& typedName);

// Delete: removes cfg/ + selectorText + ".ini" as the selector shows it (not
// cleaned, so a file the list shows can go whatever its name), but only when
// that is a file directly inside cfg/. Failures are ignored.
void deleteConfiguration(const std::string& selectorText);

}  // namespace kirvo::config
