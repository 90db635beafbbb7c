// Times the configuration window's save of its values as the window loaded
// them (planSave, then applySave on files it leaves as they are) against one
// read and parse of the settings file's launcher section, for
// bench/config_save.py (which builds it against the core library).
// Usage: config_save_driver FOLDER ITEMS REPEATS [filler]
// With "filler", 6,000 sections of 40 keys nobody reads (about 10 MB) come
// before the sections the save writes.
// Prints: items=N writes=W plan_ms=T apply_ms=T parse_ms=T (medians over REPEATS).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_load.h"
#include "config/config_save.h"
#include "driver_timing.h"
#include "storage/ini_store.h"

namespace {

namespace fs = std::filesystem;
using namespace kirvo::config;

std::string filler() {
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        text += "[Unused" + std::to_string(i) + "]\n";
        for (int k = 0; k < 40; ++k) {
            text += "Key" + std::to_string(k) + "=some value that nobody reads " + std::to_string(i) + " " +
                    std::to_string(k) + "\n";
        }
    }
    return text;
}

// ITEMS launcher items with every key written, as a user's long list.
std::string settingsText(int items) {
    std::string text = "[ExternalProgram]\nItemCount=" + std::to_string(items) + "\n";
    for (int i = 1; i <= items; ++i) {
        const std::string n = std::to_string(i);
        text += "Item" + n + "=Program " + n + "\nCommand" + n + "=$hp$tools/program" + n + "\nOption" + n +
                "=\"$filename$\" -v\nStartUpFolder" + n + "=$hp2$\nWindowState" + n + "=1\nAutoRun" + n +
                "=0\nAutoShutDown" + n + "=0\n";
    }
    return text + "[Setting]\nDefault=bench\n[Option]\nAutoWatch=0\nTimerInterval=100\n";
}

struct Quiet : SaveNotifier {
    void notify(const SaveNotice&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER ITEMS REPEATS [filler]\n", argv[0]);
        return 2;
    }
    const fs::path home = argv[1];
    const int items = std::atoi(argv[2]);
    const int repeats = std::max(1, std::atoi(argv[3]));
    const bool withFiller = argc == 5 && std::strcmp(argv[4], "filler") == 0;
    fs::create_directories(home / "cfg");
    const std::string settings = (home / "Kirvo.ini").string();
    const std::string configuration = (home / "cfg" / "bench.ini").string();
    std::ofstream(settings, std::ios::binary) << (withFiller ? filler() : std::string()) + settingsText(items);
    std::ofstream(configuration, std::ios::binary)
        << "[Configure]\nConsole=/bin/sh\nExtension=out\n[Option]\nUseCUI=1\n[Script]\nLine=1\nLine1=:\n";
    setenv("KIRVO_HOME", home.c_str(), 1);

    SaveInput input;
    input.settingsFile = settings;
    input.configurationFile = configuration;
    input.values.configurationName = "bench";
    Quiet quiet;
    std::size_t writes = 0;
    std::vector<double> plan, apply, parse;
    // One round more than counted: the first save adds the keys the files lack.
    for (int r = 0; r <= repeats; ++r) {
        input.values.settings = loadSettingsValues(settings);
        input.values.filters = loadFilterItems(settings);
        input.values.externalPrograms = loadExternalProgramItems(settings);
        input.values.configuration = loadConfigurationValues(configuration);
        SavePlan saved;
        const double planMs = bench::timeMs([&] { saved = planSave(storedForSave(input)); });
        SaveResult result;
        const double applyMs = bench::timeMs([&] { result = applySave(saved, quiet); });
        std::size_t keys = 0;
        const double parseMs =
            bench::timeMs([&] { keys = kirvo::ini::sectionValuesOfFile(settings, "ExternalProgram").size(); });
        if (!result.ok || keys != 7 * static_cast<std::size_t>(items) + 1) {
            std::fprintf(stderr, "the save failed or the section lost keys (%zu)\n", keys);
            return 1;
        }
        if (r == 0) continue;
        writes = 0;
        for (const SaveStep& step : saved.steps) {
            if (const auto* group = std::get_if<WriteGroup>(&step)) writes += group->writes.size();
        }
        plan.push_back(planMs);
        apply.push_back(applyMs);
        parse.push_back(parseMs);
    }
    std::printf("items=%d writes=%zu plan_ms=%.3f apply_ms=%.3f parse_ms=%.3f\n", items, writes,
                bench::medianMs(plan), bench::medianMs(apply), bench::medianMs(parse));
    return 0;
}
