#include "main/command_line.h"

#include <algorithm>
#include <iterator>

#include "platform/text.h"
#include "storage/paths.h"

namespace kirvo {

std::vector<std::string> SplitCommandLine(std::string_view raw) {
    std::string text(raw);
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::string rest = trimBlanks(text);

    std::vector<std::string> args;
    while (!rest.empty()) {
        const char lead = rest.front();
        if (lead == '"') {
            // The closing quote is the one followed by a blank; the blank stays
            // in front and becomes an empty argument.
            const auto close = rest.find("\" ", 1);
            if (close == std::string::npos) {
                args.push_back(rest);
                rest.clear();
            } else {
                args.push_back(rest.substr(0, close + 1));
                rest.erase(0, close + 1);
            }
        } else if (lead == '-' || lead == '/') {
            const auto blank = rest.find(' ');
            if (blank == std::string::npos) {
                args.push_back(rest);
                rest.clear();
            } else {
                // A quote inside the first word (preset="my cfg") extends the
                // switch to the next quote, blanks included.
                const auto quote = rest.find('"');
                std::string::size_type taken = blank;
                if (quote < blank) {
                    const auto closing = rest.find('"', quote + 1);
                    taken = closing == std::string::npos ? rest.size() : closing + 1;
                }
                args.push_back(rest.substr(0, taken));
                rest = trimBlanks(std::string_view(rest).substr(taken));
            }
        } else {
            const auto blank = rest.find(' ');
            if (blank == std::string::npos) {
                args.push_back(rest);
                rest.clear();
            } else {
                args.push_back(rest.substr(0, blank));
                rest.erase(0, blank + 1);
            }
        }
    }
    return args;
}

namespace {

constexpr std::string_view kPresetPrefix = "preset=";

// The toolkit's own options that take the next argument as their value
// (-stylesheet dark.qss); the value is the toolkit's, never a target file.
// Their "-name=value" forms are one argument and pass as unknown switches.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "display", "geometry", "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet",
};

bool takesToolkitValue(std::string_view arg, std::string_view body) {
    if (arg.front() != '-') return false;  // the toolkit knows no "/" lead
    for (const std::string_view option : kToolkitOptionsWithValue) {
        if (body == option) return true;
    }
    return false;
}

bool isSwitch(const std::string& arg, SwitchLeads leads) {
    if (arg.empty()) return false;
    return arg.front() == '-' || (leads == SwitchLeads::DashOrSlash && arg.front() == '/');
}

// The switch without its lead. "--name" is read as "-name" too, because
// that is how users write long options (and the usage text shows them).
std::string_view switchBody(std::string_view arg) {
    std::string_view body = arg.substr(1);
    if (arg.front() == '-' && !body.empty() && body.front() == '-') body.remove_prefix(1);
    return body;
}

// The configuration file a preset= name selects. The name keeps its letter
// case (case-sensitive file systems). A name holding a separator would leave
// the cfg folder, so its separators become "_" like any file-name cleaning.
std::string presetPathOf(std::string_view rawName, const std::string& programFolder) {
    std::string name;
    std::copy_if(rawName.begin(), rawName.end(), std::back_inserter(name), [](char c) { return c != '"'; });
    if (name.find_first_of("/\\") != std::string::npos) CleanFileName(name);
    if (!endsWithNoCase(name, ".ini")) name += ".ini";
    return programFolder + "cfg" + separatorOf() + name;
}

}  // namespace

StartArguments ReadArguments(const std::vector<std::string>& args, const std::string& programFolder,
                             SwitchLeads leads, const std::function<bool(const std::string&)>& fileExists) {
    StartArguments start;
    bool switchesEnded = false;
    bool toolkitValueNext = false;
    for (const std::string& arg : args) {
        if (toolkitValueNext && !arg.empty()) {
            toolkitValueNext = false;
            continue;
        }
        if (switchesEnded || !isSwitch(arg, leads)) {
            if (arg.empty() || !start.file.empty()) continue;
            // Our unquote has no length limit, so a long argument is treated
            // like any other and used when it names an existing file.
            std::string candidate = UnquotePath(arg);
            if (fileExists(candidate)) start.file = std::move(candidate);
            else if (start.missingFile.empty()) start.missingFile = std::move(candidate);
            continue;
        }
        if (arg == "--") {
            switchesEnded = true;
            continue;
        }
        const std::string_view body = switchBody(arg);
        if (takesToolkitValue(arg, body)) {
            toolkitValueNext = true;
            continue;
        }
        const std::string name = toLowerAscii(body);
        if (name == "compilenow") {
            start.compileNow = true;
        } else if (name == "play") {
            start.play = true;
        } else if (name == "showlog") {
            start.showLog = true;
        } else if (name == "console") {
            start.console = true;
        } else if (name == "help" || name == "h" || (leads == SwitchLeads::DashOrSlash && name == "?")) {
            start.help = true;
        } else if (name == "version") {
            start.version = true;
        } else if (name.compare(0, kPresetPrefix.size(), kPresetPrefix) == 0) {
            start.presetPath = presetPathOf(body.substr(kPresetPrefix.size()), programFolder);
        }
    }
    return start;
}

std::string UsageText(SwitchLeads leads) {
    const bool slash = leads == SwitchLeads::DashOrSlash;
    const std::string cfg = slash ? "cfg\\NAME.ini" : "cfg/NAME.ini";
    return std::string("Usage: kirvo [SWITCH]... [FILE]\n"
                       "Compile, play and watch MML files with command-line MML compilers.\n"
                       "Without -compilenow or -showlog the launcher window opens with FILE.\n"
                       "\n"
                       "  -compilenow      compile FILE without the launcher window, then end\n"
                       "  -play            play the generated file: after a successful\n"
                       "                   -compilenow, or once the launcher window has started\n"
                       "  -showlog         show the compile log of FILE: after -compilenow even\n"
                       "                   when no error was found, or on its own\n"
                       "  -preset=NAME     compile with the configuration NAME (") +
           cfg +
           " in\n"
           "                   the program folder; letter case is ignored when no\n"
           "                   file has exactly that name) instead of the current one\n"
           "  -console         show no window and no message box; messages go to\n"
           "                   standard error\n" +
           (slash ? "  -h, --help, /?   print this help and exit\n" : "  -h, --help       print this help and exit\n") +
           "  --version        print the version and exit\n"
           "\n" +
           (slash ? "Switch names may be written in any letter case and led by \"-\", \"--\" or\n"
                    "\"/\"; \"--\" ends the switches (for a file whose name begins with \"-\").\n"
                  : "Switch names may be written in any letter case and led by \"-\" or \"--\";\n"
                    "\"--\" ends the switches (for a file whose name begins with \"-\").\n") +
           "FILE is the first argument that names an existing file; the others are\n"
           "ignored, as are unknown switches.\n"
           "\n"
           "Without a display, or with -console, the log goes to standard output and\n"
           "the exit status tells the result: 0 no error found, 1 compile error, 2 an\n"
           "empty generated file, 3 a message stopped the run.\n"
           "\n"
           "Examples:\n"
           "  kirvo song.mml\n"
           "  kirvo -compilenow -play song.mml\n" +
           (slash ? "  kirvo /compilenow /showlog \"C:\\Music\\My Song.mml\"\n" : "") +
           "  kirvo --compilenow --showlog --preset=\"My Setup\" \"My Song.mml\"\n";
}

}  // namespace kirvo
