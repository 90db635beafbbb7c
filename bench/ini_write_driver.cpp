// Times WriteIniStrings with N writes against writing its resulting bytes
// once, for bench/ini_store.py (which builds it against the core library).
// Usage: ini_write_driver FOLDER N REPEATS
// Prints: writes=N bytes=B batch_ms=T once_ms=T (medians over REPEATS).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver_timing.h"
#include "storage/ini_store.h"

namespace {

namespace fs = std::filesystem;
using kirvo::IniWrite;

// A save-like mix: numbered keys spread over a few sections, some sections
// created by the batch, and every tenth write replacing an earlier key.
std::vector<IniWrite> makeWrites(int count) {
    std::vector<IniWrite> writes;
    writes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int section = i % 16;
        const int item = (i % 10 == 9) ? (i / 16) / 2 : i / 16;
        writes.push_back({"Section" + std::to_string(section), "Item" + std::to_string(item),
                          "value " + std::to_string(i) + " of the benchmark"});
    }
    return writes;
}

const std::string kStart = "; settings\n[Setting]\nDefault=bench\n\n[Section3]\nItem0=old\n";

void writeBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER N REPEATS\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const int repeats = std::max(1, std::atoi(argv[3]));
    const std::string batchFile = folder + "/batch.ini";
    const std::string onceFile = folder + "/once.ini";
    const std::vector<IniWrite> writes = makeWrites(count);

    std::string result;
    std::vector<double> batch, once;
    for (int r = 0; r < repeats; ++r) {  // interleaved so that drift hits both alike
        writeBytes(batchFile, kStart);
        batch.push_back(bench::timeMs([&] {
            if (!kirvo::WriteIniStrings(writes, batchFile)) std::abort();
        }));
        result = readBytes(batchFile);
        fs::remove(onceFile);
        once.push_back(bench::timeMs([&] { writeBytes(onceFile, result); }));
    }
    std::printf("writes=%d bytes=%zu batch_ms=%.3f once_ms=%.3f\n", count, result.size(), bench::medianMs(batch),
                bench::medianMs(once));
    return 0;
}
