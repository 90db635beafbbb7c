// Times the recognition of compiler messages in a log against reading the
// log and splitting it into lines, for bench/log_messages.py (which builds it
// against the core library).
// Usage: log_messages_driver LOG REPEATS fresh|reused
// Prints: read_split_ms=T builtin_ms=T pattern_ms=T lines=N messages=N
// (medians over REPEATS, each run reading the file afresh from the page cache).
// fresh: each read goes to memory mapped for it, as a program's one read of
// a log does (its page faults are part of the read); reused: the heap keeps
// and hands out the memory of the runs before, so a read only copies.
// Without either, the C library switches between the two as it goes, and the
// baseline with it.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "driver_timing.h"
#include "pipeline/configured_log_messages.h"
#include "pipeline/log_messages.h"
#include "platform/file_read.h"
#include "platform/fs_path.h"

namespace {

std::size_t sink = 0;

// The baseline: what the log window does before any recognition.
std::size_t readAndSplit(const std::string& log) {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    if (!kirvo::platform::readRegularFile(kirvo::platform::toFsPath(log), data, size)) std::exit(1);
    std::size_t lines = 0;
    kirvo::ForEachLogLine(std::string_view(data.get(), size), [&](std::size_t, std::string_view line) {
        ++lines;
        sink += line.size();
    });
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[3], "fresh") != 0 && std::strcmp(argv[3], "reused") != 0)) {
        std::fprintf(stderr, "usage: %s LOG REPEATS fresh|reused\n", argv[0]);
        return 2;
    }
    const bool fresh = std::strcmp(argv[3], "fresh") == 0;
    mallopt(M_MMAP_THRESHOLD, fresh ? 1 << 20 : 1 << 30);
    mallopt(M_TRIM_THRESHOLD, fresh ? 1 << 20 : 1 << 30);
    // TargetLogMessages takes the target and reads its .log.
    const std::string log = argv[1];
    const std::string target = log.substr(0, log.size() - 4) + ".mml";
    const int repeats = std::max(1, std::atoi(argv[2]));
    const kirvo::LogMessageMatcher builtIn("");
    const kirvo::LogMessageMatcher pattern(
        R"((?P<file>[^ :(]+)[:(](?P<line>\d+)[,:]?(?P<col>\d*)\)? ?: (?P<severity>error|warning|note)\w*: (?P<message>.*))");
    if (!pattern.patternError().empty()) return 1;

    std::vector<double> baseline, builtin, configured;
    std::size_t lines = 0, messages = 0;
    for (int r = 0; r < repeats; ++r) {
        baseline.push_back(bench::timeMs([&] { lines = readAndSplit(log); }));
        builtin.push_back(bench::timeMs([&] { messages = kirvo::TargetLogMessages(target, builtIn).messages.size(); }));
        configured.push_back(bench::timeMs([&] { sink += kirvo::TargetLogMessages(target, pattern).messages.size(); }));
    }
    std::printf("read_split_ms=%.3f builtin_ms=%.3f pattern_ms=%.3f lines=%zu messages=%zu sink=%zu\n",
                bench::medianMs(baseline), bench::medianMs(builtin), bench::medianMs(configured), lines, messages,
                sink % 10);
    return 0;
}
