// Times one settings rewrite flushed to the disk (WriteIniString) against the
// same atomic rewrite without the flush, and a batch of writes against one,
// for bench/ini_flush.py (which builds it against the core library).
// Usage: ini_flush_driver FOLDER REPEATS BATCH [durable|passing]
// Prints: durable_ms=T passing_ms=T batch_ms=T (medians over REPEATS).
// With durable or passing it only does REPEATS rewrites of that kind and
// prints nothing, for a whole-process comparison (hyperfine, for one).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "driver_timing.h"
#include "platform/fs_path.h"
#include "storage/ini_file_io.h"
#include "storage/ini_store.h"

namespace {

using kirvo::IniWrite;
namespace ini = kirvo::ini;

// A settings file of the usual size: a few sections, some lists.
std::string settingsText() {
    std::string text = "[Setting]\nDefault=bench\nLanguage=English\n[Option]\nTimerInterval=250\n";
    text += "[ExternalProgram]\nItemCount=20\n";
    for (int i = 1; i <= 20; ++i) {
        text += "Name" + std::to_string(i) + "=Program " + std::to_string(i) + "\n";
        text += "Command" + std::to_string(i) + "=/usr/local/bin/program-" + std::to_string(i) + "\n";
    }
    return text;
}

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER REPEATS BATCH [durable|passing]\n", argv[0]);
        return 2;
    }
    const std::string only = argc == 5 ? argv[4] : "";
    const std::string folder = argv[1];
    const int repeats = std::max(1, std::atoi(argv[2]));
    const int batchSize = std::max(1, std::atoi(argv[3]));
    const std::string durableFile = folder + "/durable.ini";
    const std::string passingFile = folder + "/passing.ini";
    const std::string batchFile = folder + "/batch.ini";
    for (const std::string& file : {durableFile, passingFile, batchFile}) writeBytes(file, settingsText());

    if (!only.empty()) {
        for (int r = 0; r < repeats; ++r) {
            const std::string value = std::to_string(r);
            if (only == "durable") {
                if (!kirvo::WriteIniString("Option", "TimerInterval", value, durableFile)) std::abort();
                continue;
            }
            const std::string bytes = ini::applyWrites(settingsText(), {{"Option", "TimerInterval", value}});
            ini::WriteTarget target;
            if (!ini::writeTargetOf(kirvo::platform::toFsPath(passingFile), target)) std::abort();
            if (!ini::replaceTarget(target, bytes, ini::Durability::Passing)) std::abort();
        }
        return 0;
    }

    std::vector<double> durable, passing, batch;
    for (int r = 0; r < repeats; ++r) {  // interleaved so that drift hits all alike
        const std::string value = std::to_string(r);
        durable.push_back(bench::timeMs([&] {
            if (!kirvo::WriteIniString("Option", "TimerInterval", value, durableFile)) std::abort();
        }));
        // The same bytes through the same atomic rewrite, only not flushed.
        const std::string bytes = ini::applyWrites(settingsText(), {{"Option", "TimerInterval", value}});
        passing.push_back(bench::timeMs([&] {
            ini::WriteTarget target;
            if (!ini::writeTargetOf(kirvo::platform::toFsPath(passingFile), target)) std::abort();
            if (!ini::replaceTarget(target, bytes, ini::Durability::Passing)) std::abort();
        }));
        std::vector<IniWrite> writes;
        for (int i = 0; i < batchSize; ++i) {
            writes.push_back({"ExternalProgram", "Option" + std::to_string(i), value + " " + std::to_string(i)});
        }
        batch.push_back(bench::timeMs([&] {
            if (!kirvo::WriteIniStrings(writes, batchFile)) std::abort();
        }));
    }
    std::printf("durable_ms=%.3f passing_ms=%.3f batch_ms=%.3f\n", bench::medianMs(durable),
                bench::medianMs(passing), bench::medianMs(batch));
    return 0;
}
