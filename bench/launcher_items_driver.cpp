// Times the launcher items' load and start-up selection against one parse of
// the settings file's section, for bench/launcher_items.py (which builds it
// against the core library).
// Usage: launcher_items_driver FOLDER ITEMS REPEATS
// Prints: items=N load_ms=T startup_ms=T parse_ms=T (medians over REPEATS).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver_timing.h"
#include "launcher/launcher_items.h"
#include "storage/ini_store.h"

namespace {

namespace fs = std::filesystem;

// ITEMS launcher items with every key written, half of them marked to start,
// each text with a system macro and a target macro in it.
std::string settingsText(int items) {
    std::string text = "[Setting]\nDefault=c0\n[ExternalProgram]\nItemCount=" + std::to_string(items) + "\n";
    for (int i = 1; i <= items; ++i) {
        const std::string n = std::to_string(i);
        text += "Item" + n + "=Program " + n + "\nCommand" + n + "=$hp$tools/program" + n + "\nOption" + n +
                "=\"$filename$\" -v\nStartUpFolder" + n + "=$hp2$\nWindowState" + n + "=" + std::to_string(i % 4) +
                "\nAutoRun" + n + "=" + std::to_string(i % 2) + "\nAutoShutDown" + n + "=0\n";
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER ITEMS REPEATS\n", argv[0]);
        return 2;
    }
    const fs::path home = argv[1];
    const int items = std::atoi(argv[2]);
    const int repeats = std::max(1, std::atoi(argv[3]));
    fs::create_directories(home);
    const std::string settings = (home / "Kirvo.ini").string();
    std::ofstream(settings, std::ios::binary) << settingsText(items);
    setenv("KIRVO_HOME", home.c_str(), 1);

    std::vector<double> load, startUp, parse;
    for (int r = 0; r < repeats; ++r) {
        std::vector<kirvo::ProgramRecord> loaded;
        load.push_back(bench::timeMs([&] { loaded = kirvo::loadLauncherItems(settings); }));
        std::size_t started = 0;
        startUp.push_back(bench::timeMs([&] { started = kirvo::startUpRequests(loaded, settings).size(); }));
        // The floor: the section read and parsed once.
        std::size_t keys = 0;
        parse.push_back(bench::timeMs([&] { keys = kirvo::ini::sectionValuesOfFile(settings, "ExternalProgram").size(); }));
        const auto expected = static_cast<std::size_t>(items);
        if (loaded.size() != expected || started != expected / 2 || keys != 7 * expected + 1) {
            std::fprintf(stderr, "expected %zu items, got %zu (%zu started, %zu keys)\n", expected, loaded.size(),
                         started, keys);
            return 1;
        }
    }
    std::printf("items=%d load_ms=%.3f startup_ms=%.3f parse_ms=%.3f\n", items, bench::medianMs(load), bench::medianMs(startUp),
                bench::medianMs(parse));
    return 0;
}
