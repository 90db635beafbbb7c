// The system calls of a rewrite, seen by strace attached to this process:
// the new file reaches the disk before it replaces the old one, and the
// folder after, once per file however many writes a batch holds.
#include <gtest/gtest.h>

#ifdef __linux__
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

bool traced() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

// Runs body while strace records fsync and rename calls of this process;
// the lines of its log, or nothing when strace cannot attach here.
template <class Body>
std::vector<std::string> tracedCalls(const std::string& log, Body body) {
    if (::system("strace -V >/dev/null 2>&1") != 0) return {};
    const pid_t self = ::getpid();
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        const std::string pid = std::to_string(self);
        ::execlp("strace", "strace", "-qq", "-y", "-e", "trace=fsync,fdatasync,rename,renameat,renameat2", "-o",
                 log.c_str(), "-p", pid.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::prctl(PR_SET_PTRACER, tracer, 0, 0, 0);  // where a child may not trace its parent otherwise
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!traced() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool attached = traced();
    if (attached) body();
    ::kill(tracer, SIGINT);  // detaches
    ::waitpid(tracer, nullptr, 0);
    ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    std::vector<std::string> lines;
    if (!attached) return lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(IniFlush, ARewriteReachesTheDiskBeforeTheRenameAndTheFolderAfterOncePerFile) {
    test::TempProgramFolder temp;
    const std::string file = temp.writeFile("Kirvo.ini", "[S]\nK=old\n");
    const std::string script = temp.writeFile("Kirvo.sh", "old\n");
    std::vector<IniWrite> batch;
    for (int i = 0; i < 100; ++i) batch.push_back({"S", "K" + std::to_string(i), std::to_string(i)});
    const std::vector<std::string> calls = tracedCalls(temp.path("strace.log"), [&] {
        ASSERT_TRUE(WriteIniStrings(batch, file));
        ASSERT_TRUE(WriteTextFile(script, "new"));
    });
    if (calls.empty()) GTEST_SKIP() << "strace cannot attach here";
    std::string seen;
    const std::regex temporaryFlush(R"(^f(data)?sync\(\d+<.*/Kirvo\.ini\.~\d+-[0-9a-f]{16}\.tmp>\)\s*= 0)");
    const std::regex rename(R"(^rename(at2?)?\(.*Kirvo\.ini\.~.*\.tmp".*Kirvo\.ini"(, \d+)?\)\s*= 0)");
    const std::regex scriptRename(R"(^rename(at2?)?\(.*Kirvo\.sh\.~.*\.tmp".*Kirvo\.sh"(, \d+)?\)\s*= 0)");
    std::string folder = temp.folder();
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const auto folderFlush = [&](const std::string& line) {
        return line.rfind("fsync(", 0) == 0 && line.find("<" + folder + ">)") != std::string::npos &&
               line.ends_with("= 0");
    };
    for (const std::string& line : calls) {
        if (std::regex_search(line, temporaryFlush)) seen += "flush-file ";
        else if (std::regex_search(line, rename)) seen += "rename ";
        else if (folderFlush(line)) seen += "flush-folder ";
        else if (std::regex_search(line, scriptRename)) seen += "rename-script ";
        else seen += "other ";
    }
    // The script is written anew at every compile: no flush.
    EXPECT_EQ(seen, "flush-file rename flush-folder rename-script ") << testing::PrintToString(calls);
}

}  // namespace
}  // namespace kirvo
#endif
