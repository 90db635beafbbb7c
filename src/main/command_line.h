#pragma once

// The command line: the Windows-style splitter for a raw command-line text, and
// the reading of switches and the target file from the arguments.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

// Splits a raw command-line text (without the program's path) into arguments.
// Extra blanks and the blank after a quoted argument yield empty arguments.
std::vector<std::string> SplitCommandLine(std::string_view raw);

// Which characters lead a switch. On Windows "-" and "/"; on POSIX only "-",
// because "/" begins every absolute path.
enum class SwitchLeads { DashOrSlash, DashOnly };
#ifdef _WIN32
inline constexpr SwitchLeads kNativeSwitchLeads = SwitchLeads::DashOrSlash;
#else
inline constexpr SwitchLeads kNativeSwitchLeads = SwitchLeads::DashOnly;
#endif

struct StartArguments {
    bool compileNow = false;
    bool play = false;
    bool showLog = false;
    bool console = false;   // no window and no modal box: messages go to standard error
    bool help = false;      // --help, -h, and /? where "/" leads
    bool version = false;   // --version
    std::string presetPath;  // full path of the preset= configuration file, "" when absent
    std::string file;        // the first argument that names an existing file, "" when none
    std::string missingFile;  // the first file argument, unquoted, that names no file ("" when none)
};

// Reads the arguments in order. programFolder ends with a separator; fileExists
// tells whether an argument names an existing file that is not a folder.
// Switch names are read in any case; "--name" equals "-name", and "--" alone
// ends the switches: every later argument is a file argument. With
// DashOrSlash "/?" asks for the usage too. The toolkit's options that take a
// value (-stylesheet FILE, -style NAME, ...) are left to the toolkit with
// their values.
// A preset= name keeps its letter case; one holding a separator has its
// separators replaced by "_" so that it cannot point outside the cfg folder.
// A file argument of any length is unquoted and taken when it names a file.
StartArguments ReadArguments(const std::vector<std::string>& args, const std::string& programFolder,
                             SwitchLeads leads, const std::function<bool(const std::string&)>& fileExists);

// The text printed for --help, showing the forms the leads accept.
std::string UsageText(SwitchLeads leads = kNativeSwitchLeads);

}  // namespace kirvo
