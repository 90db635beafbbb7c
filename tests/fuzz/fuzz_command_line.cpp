// Splits arbitrary command-line text and reads it as the program would.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "main/command_line.h"
#include "platform/hand_over.h"
#include "platform/text.h"
#include "storage/paths.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    std::string blanked = raw;
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');

    const auto args = kirvo::SplitCommandLine(raw);
    // Every argument is a piece of the text, taken left to right without
    // overlap; an argument never begins with a blank.
    std::size_t from = 0;
    for (const std::string& arg : args) {
        check(arg.find('\t') == std::string::npos);
        if (arg.empty()) continue;
        check(arg.front() != ' ');
        const auto at = blanked.find(arg, from);
        check(at != std::string::npos);
        from = at + arg.size();
    }

    const std::string_view rest = kirvo::platform::commandLineAfterProgram(raw);
    check(std::string_view(raw).substr(raw.size() - rest.size()) == rest);

    const std::string folder = std::string("/prog") + kirvo::separatorOf();
    const std::string cfg = folder + "cfg" + kirvo::separatorOf();
    auto exists = [](const std::string& path) { return path.size() % 3 == 1; };
    for (const auto leads : {kirvo::SwitchLeads::DashOrSlash, kirvo::SwitchLeads::DashOnly}) {
        const kirvo::StartArguments start = kirvo::ReadArguments(args, folder, leads, exists);
        check(start.file.empty() || exists(start.file));
        if (!start.presetPath.empty()) {
            // The preset always names a file directly inside the cfg folder.
            check(start.presetPath.compare(0, cfg.size(), cfg) == 0);
            const std::string name = start.presetPath.substr(cfg.size());
            check(name.find_first_of("/\\\"") == std::string::npos);
            check(kirvo::endsWithNoCase(name, ".ini"));
        }
    }
    return 0;
}
