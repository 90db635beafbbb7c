// kirvo.exe itself under Windows or Wine: copied into a program folder of its
// own and started as a user starts it.
#ifdef _WIN32
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/text.h"
#include "platform/windows/wide.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"
#include "support/win32_processes.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::toWide;

// Far beyond what any of these runs needs.
constexpr DWORD kBoundMs = 20000;
// Looked for word for word in the output of a start that meets a running instance.
const std::string kAlreadyStarted = "Kirvo has already started. Cannot execute from command mode.";

// A built program as a Windows path (the build names it by its Unix path,
// which Wine shows on drive Z:).
std::string builtProgram(std::string path = KIRVO_EXECUTABLE) {
    if (!path.empty() && path.front() == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// A program folder holding kirvo.exe. The program finds its folder by its
// own path, as installed: KIRVO_HOME is unset for it. Without kirvo-gui.exe
// beside it (unless a test adds one) a run that would show windows says that
// it cannot start that program and goes on without windows.
class ProgramFolder {
public:
    // temp_ is already built when this body runs, so program() names a path inside it. A copy that
    // fails throws, and the test does not go on without the program.
    ProgramFolder() { fs::copy_file(platform::toFsPath(builtProgram()), platform::toFsPath(program())); }

    // The current configuration runs the script lines through cmd.exe.
    void useScript(const std::vector<std::string>& lines) const {
        // Default=run is what selects cfg/run.ini, written below.
        temp_.writeFile("Kirvo.ini", "[Setting]\r\nDefault=run\r\n");
        std::string ini = "[Configure]\r\nConsole=" + platform::windowsFolder() +
                          "\\system32\\cmd.exe\r\nExtension=mid\r\n[Option]\r\nUseCUI=1\r\nDetectError=0\r\n"
                          "[Script]\r\nLine=" + std::to_string(lines.size()) + "\r\n";
        // Line holds the count and the script lines are numbered from 1, so two lines give Line=2,
        // Line1 and Line2.
        for (std::size_t i = 0; i < lines.size(); ++i) ini += "Line" + std::to_string(i + 1) + "=" + lines[i] + "\r\n";
        temp_.writeFile("cfg/run.ini", ini);
    }

    // kirvo-gui.exe beside kirvo.exe: a stand-in of the windows subsystem
    // that writes the text of its first argument ("CODE TEXT") to its
    // standard error and ends with CODE.
    void addWindowedStandIn() const {
        fs::copy_file(platform::toFsPath(builtProgram(KIRVO_ERROR_THEN_EXIT)),
                      platform::toFsPath(temp_.path("kirvo-gui.exe")));
    }

    std::string program() const { return temp_.path("kirvo.exe"); }
    std::string path(const std::string& relative) const { return temp_.path(relative); }
    std::string writeFile(const std::string& relative, const std::string& bytes) const {
        return temp_.writeFile(relative, bytes);
    }

private:
    TempProgramFolder temp_;
};

// One start of kirvo.exe, its standard output and error in a file.
class Kirvo {
public:
    // A start that fails is not reported here: process_ stays null, started() gives false and
    // exitStatus() gives -1.
    Kirvo(const std::string& program, const std::string& arguments, const std::string& outputFile,
          const std::string& currentFolder = "") {
        // Needed only until the constructor ends. CreateProcessW gets no environment block of its
        // own, so the child receives a copy of the current one, without KIRVO_HOME.
        const ScopedEnv installed("KIRVO_HOME", std::nullopt);
        // The TRUE makes the output handle inheritable. Together with the inherit argument of
        // CreateProcessW it lets the child write to the file.
        SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
        // Sharing lets a test read the file while this object still holds it open. CREATE_ALWAYS
        // empties a file left by an earlier start under the same name.
        output_ = ::CreateFileW(toWide(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = output_;
        startup.hStdError = output_;
        // CreateProcessW may write into the command line, so it gets a buffer of its own. The
        // quotes keep a program path with spaces in one piece.
        std::wstring line = L"\"" + toWide(program) + L"\" " + toWide(arguments);
        PROCESS_INFORMATION started{};
        // With an empty name null is passed below, and the child starts in the current folder of
        // the test.
        const std::wstring folder = toWide(currentFolder);
        if (::CreateProcessW(toWide(program).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
            process_ = started.hProcess;
            ::CloseHandle(started.hThread);
        }
    }
    // Ends a program that still runs, so a test that stops at a failed ASSERT leaves no kirvo.exe
    // behind. For a process that has already ended the call merely fails.
    ~Kirvo() {
        if (process_) {
            ::TerminateProcess(process_, 1);
            ::CloseHandle(process_);
        }
        if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
    }
    // A copy would close the same handles a second time.
    Kirvo(const Kirvo&) = delete;
    Kirvo& operator=(const Kirvo&) = delete;

    bool started() const { return process_ != nullptr; }
    // Returns before the process is surely gone; exitStatus() does the waiting and then reports
    // the 1 given here.
    void kill() const { ::TerminateProcess(process_, 1); }
    // The exit status, or -1 when it did not end within the bound.
    int exitStatus() const {
        if (::WaitForSingleObject(process_, kBoundMs) != WAIT_OBJECT_0) return -1;
        // Read only after the wait, because a process that still runs would report STILL_ACTIVE as
        // its code.
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

private:
    HANDLE process_ = nullptr;
    HANDLE output_ = INVALID_HANDLE_VALUE;
};

// Polls every 10 ms, for at most about kBoundMs. It tells that the file exists, not that its
// content has been written.
bool appears(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while (!fs::exists(platform::toFsPath(path))) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The processes of program that were not there before.
std::set<DWORD> newProcessesOf(const wchar_t* program, const std::set<DWORD>& before) {
    std::set<DWORD> found;
    for (const DWORD id : processesOf(program)) {
        if (!before.count(id)) found.insert(id);
    }
    return found;
}

// A compile that says it has begun and then runs until it is ended.
void useLongCompile(const ProgramFolder& folder) {
    // The first line leaves a marker that tests wait for with appears(). The second keeps running
    // for about ten minutes, as ping sends one request a second, so it cannot end by itself within
    // the 20 seconds of kBoundMs.
    folder.useScript({"echo begun> \"" + folder.path("begun") + "\"", "ping -n 600 127.0.0.1 > nul"});
}

TEST(WindowsProgram, AKilledKirvoTakesItsCompileWithIt) {
    const ProgramFolder folder;
    useLongCompile(folder);
    const std::string song = folder.writeFile("song.mml", "cde\r\n");
    // Taken before the start, so that a ping already running for another reason is not mistaken
    // for the one the script starts.
    const std::set<DWORD> before = processesOf(L"ping.exe");
    const Kirvo kirvo(folder.program(), "-compilenow \"" + song + "\"", folder.path("out.txt"));
    ASSERT_TRUE(kirvo.started());
    ASSERT_TRUE(appears(folder.path("begun")));
    // The script writes the marker before it reaches ping, so the marker alone does not mean that
    // ping runs; hence this second wait.
    std::set<DWORD> pings;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
    while ((pings = newProcessesOf(L"ping.exe", before)).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    // Opened while ping runs: an open handle stays valid after the process ends, whereas its id
    // could be given to a new process.
    const OpenedProcesses compile(pings);
    ASSERT_EQ(compile.handles.size(), 1u);

    kirvo.kill();  // as End task and taskkill /F do
    // Also waits for kirvo.exe to be gone before ping is judged.
    EXPECT_EQ(kirvo.exitStatus(), 1);
    // Left alone, ping would outlast this wait many times over, so an end within the bound means
    // that it was ended.
    EXPECT_EQ(::WaitForSingleObject(compile.handles.front(), kBoundMs), WAIT_OBJECT_0)
        << "the compiler goes on without kirvo.exe";
}

TEST(WindowsProgram, OneFolderByTwoSpellingsIsOneInstance) {
    const ProgramFolder folder;
    useLongCompile(folder);
    const std::string slow = folder.writeFile("slow.mml", "cde\r\n");
    const std::string song = folder.writeFile("song.mml", "efg\r\n");
    const Kirvo first(folder.program(), "-compilenow \"" + slow + "\"", folder.path("first.txt"));
    ASSERT_TRUE(first.started());
    // The second start must come while the first compile is under way, or it would find no other
    // instance.
    ASSERT_TRUE(appears(folder.path("begun")));

    const std::string program = folder.program();
    // Lower case for the drive letter and upper case for the rest: C:\Temp\kirvo.exe turns into
    // c:\TEMP\KIRVO.EXE. Both open the same file, yet a plain comparison of the two strings finds
    // them different.
    const std::string respelled = std::string(1, toLowerAscii(program[0])) + toUpperAscii(program.substr(1));
    const Kirvo second(respelled, "-compilenow \"" + song + "\"", folder.path("second.txt"));
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.exitStatus(), 3);
    EXPECT_NE(TempProgramFolder::readFile(folder.path("second.txt")).find(kAlreadyStarted), std::string::npos)
        << TempProgramFolder::readFile(folder.path("second.txt"));
}

TEST(WindowsProgram, ATargetNamedInTheLongFormIsCompiled) {
    // "\\?\" stands for a UNC name (\\server\share\...), which a test
    // cannot reach: neither may become a path on the current drive.
    const ProgramFolder folder;
    // The script records the file name it was given, so ran.txt shows both that it ran and for
    // which target.
    folder.useScript({"echo $filename$> \"" + folder.path("ran.txt") + "\""});
    const std::string song = folder.writeFile("song.mml", "cde\r\n");
    const Kirvo kirvo(folder.program(), "-compilenow \"\\\\?\\" + song + "\"", folder.path("out.txt"));
    ASSERT_TRUE(kirvo.started());
    EXPECT_EQ(kirvo.exitStatus(), 0) << TempProgramFolder::readFile(folder.path("out.txt"));
    ASSERT_TRUE(fs::exists(platform::toFsPath(folder.path("ran.txt"))));
    // Trimmed because echo ends its output with a line break.
    EXPECT_EQ(trimSpace(TempProgramFolder::readFile(folder.path("ran.txt"))), "song.mml");
}

TEST(WindowsProgram, ATargetPathTooLongToHandleIsRefusedBeforeAnythingRuns) {
    const ProgramFolder folder;
    folder.useScript({"echo new> \"$filepath$$filename2$.mid\"", "echo ran> \"" + folder.path("ran.txt") + "\""});
    // It has the name the script would write to and lies in the folder the program is started in.
    // If the folder part of the target were lost and the script ran, echo would overwrite this
    // file.
    const std::string other = folder.writeFile("music/my song.mid", "another song");
    // The loop adds 61 characters a turn, from 4 to 309 in five turns. Each folder name has only
    // 60, so it is the whole path that is too long and not a single name.
    std::string deep = "deep";
    while (deep.size() < 300) deep += "\\" + std::string(60, 'f');
    const std::string song = folder.writeFile(deep + "\\my song.mml", "cde\r\n");
    // Makes sure that the target really is overlong, whatever the length of the temporary folder.
    ASSERT_GT(song.size(), 307u);
    const Kirvo kirvo(folder.program(), "-compilenow \"" + song + "\"", folder.path("out.txt"), folder.path("music"));
    ASSERT_TRUE(kirvo.started());
    EXPECT_EQ(kirvo.exitStatus(), 3);
    EXPECT_NE(TempProgramFolder::readFile(folder.path("out.txt")).find("(characters): 259"), std::string::npos)
        << TempProgramFolder::readFile(folder.path("out.txt"));
    EXPECT_FALSE(fs::exists(platform::toFsPath(folder.path("ran.txt"))));
    EXPECT_EQ(TempProgramFolder::readFile(other), "another song");
}

TEST(WindowsProgram, LongOptionsAndTheQuestionMarkWork) {
    const ProgramFolder folder;
    folder.useScript({"echo $filename$> \"" + folder.path("ran.txt") + "\""});
    const std::string song = folder.writeFile("song.mml", "cde\r\n");
    // The three forms share help.txt, but each start empties it first, so the text of one form
    // cannot satisfy the search for the next.
    for (const char* help : {"--help", "/?", "-h"}) {
        const Kirvo kirvo(folder.program(), help, folder.path("help.txt"));
        ASSERT_TRUE(kirvo.started());
        EXPECT_EQ(kirvo.exitStatus(), 0) << help;
        EXPECT_NE(TempProgramFolder::readFile(folder.path("help.txt")).find("Usage: kirvo"), std::string::npos) << help;
    }
    const Kirvo version(folder.program(), "--version", folder.path("version.txt"));
    EXPECT_EQ(version.exitStatus(), 0);
    // A search backwards from position 0 can match only at the very start, so the output has to
    // begin with "kirvo ".
    EXPECT_EQ(TempProgramFolder::readFile(folder.path("version.txt")).rfind("kirvo ", 0), 0u);

    // Two dashes here, where the tests above use one; ran.txt then shows that the compile was
    // carried out.
    const Kirvo compile(folder.program(), "--compilenow \"" + song + "\"", folder.path("out.txt"));
    EXPECT_EQ(compile.exitStatus(), 0) << TempProgramFolder::readFile(folder.path("out.txt"));
    EXPECT_EQ(trimSpace(TempProgramFolder::readFile(folder.path("ran.txt"))), "song.mml");
}

// A run that needs windows goes to kirvo-gui.exe beside kirvo.exe: with the
// argument text as typed (two blanks kept inside the quotes), kirvo.exe's
// standard error, and its exit code as kirvo.exe's own, which waits for it.
TEST(WindowsProgram, AWindowRunIsHandedToTheWindowedProgramWhoseStatusIsKirvosOwn) {
    const ProgramFolder folder;
    folder.addWindowedStandIn();
    const Kirvo kirvo(folder.program(), "\"7 handed  over\\n\"", folder.path("out.txt"));
    ASSERT_TRUE(kirvo.started());
    EXPECT_EQ(kirvo.exitStatus(), 7);
    EXPECT_EQ(TempProgramFolder::readFile(folder.path("out.txt")), "handed  over\n");
}

// Without kirvo-gui.exe the run says so and goes on without windows.
TEST(WindowsProgram, WithoutTheWindowedProgramTheRunGoesOnWithoutWindows) {
    const ProgramFolder folder;
    folder.useScript({"echo $filename$> \"" + folder.path("ran.txt") + "\""});
    const std::string song = folder.writeFile("song.mml", "cde\r\n");
    const Kirvo kirvo(folder.program(), "-compilenow \"" + song + "\"", folder.path("out.txt"));
    ASSERT_TRUE(kirvo.started());
    EXPECT_EQ(kirvo.exitStatus(), 0);
    const std::string output = TempProgramFolder::readFile(folder.path("out.txt"));
    EXPECT_NE(output.find("kirvo: cannot start " + folder.path("kirvo-gui.exe") + "; running without windows."),
              std::string::npos)
        << output;
    EXPECT_EQ(trimSpace(TempProgramFolder::readFile(folder.path("ran.txt"))), "song.mml");
}

}  // namespace
}  // namespace kirvo::test

#endif  // _WIN32
