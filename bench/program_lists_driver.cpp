// Times the player and editor list rebuild of a window-mode start against
// reading every configuration file once, for bench/program_lists.py (which
// builds it against the core library).
// Usage: program_lists_driver FOLDER CONFIGURATIONS REPEATS
// Prints: configurations=N rebuild_ms=T read_ms=T (medians over REPEATS).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver_timing.h"
#include "main/program_lists.h"
#include "storage/app_state.h"
#include "storage/program_paths.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// CONFIGURATIONS files in cfg/, each naming a player of its own: the list
// to store grows with them.
void makeHome(const fs::path& home, int configurations) {
    fs::create_directories(home / "cfg");
    fs::create_directories(home / "players");
    for (int p = 0; p < configurations; ++p) write(home / "players" / ("player" + std::to_string(p)), "");
    write(home / "Kirvo.ini", "[Setting]\nDefault=c0\nEditor=" + (home / "players" / "player0").string() + "\n");
    for (int i = 0; i < configurations; ++i) {
        write(home / "cfg" / ("c" + std::to_string(i) + ".ini"),
              "[Configure]\nConsole=/bin/sh\nExtension=mid\nPlayer=" + (home / "players" / ("player" + std::to_string(i))).string() +
                  "\n[Option]\nUseCUI=1\n[Script]\nLine=1\nLine1=true\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER CONFIGURATIONS REPEATS\n", argv[0]);
        return 2;
    }
    const fs::path home = argv[1];
    const int configurations = std::atoi(argv[2]);
    const int repeats = std::max(1, std::atoi(argv[3]));
    makeHome(home, configurations);
    setenv("KIRVO_HOME", home.c_str(), 1);

    std::vector<double> rebuild, read;
    for (int r = 0; r < repeats; ++r) {
        kirvo::AppState state;
        state.SettingsFile = kirvo::SettingsFilePath();
        rebuild.push_back(bench::timeMs([&] {
            kirvo::RebuildPlayerList(state);
            kirvo::RebuildEditorList(state);
        }));
        // The floor: every configuration file read once.
        read.push_back(bench::timeMs([&] {
            std::size_t bytes = 0;
            for (const auto& entry : fs::directory_iterator(home / "cfg")) {
                std::ifstream in(entry.path(), std::ios::binary);
                bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
            }
            if (bytes == 0) std::abort();
        }));
        const auto players = static_cast<std::size_t>(configurations);
        if (state.PlayerList.size() != players) {
            std::fprintf(stderr, "expected %zu players, got %zu\n", players, state.PlayerList.size());
            return 1;
        }
    }
    std::printf("configurations=%d rebuild_ms=%.3f read_ms=%.3f\n", configurations, bench::medianMs(rebuild), bench::medianMs(read));
    return 0;
}
