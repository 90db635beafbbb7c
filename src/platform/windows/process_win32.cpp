#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <string_view>
#include <system_error>

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/windows/path_text.h"
#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// Handles of the processes this program started and has not released yet.
// A handle outside this set is never waited on or closed: it may have been
// closed already and its value reused for something else.
std::mutex tableMutex;
std::set<ProcessId> processes;  // guarded by tableMutex
// The job of each process started in one of its own; the job handle goes
// with the process handle.
std::map<ProcessId, HANDLE> jobs;  // guarded by tableMutex
// The kept error output of each process that has one (our handle to it).
std::map<ProcessId, HANDLE> errorFiles;  // guarded by tableMutex

// The exit code of the programs a stop ends.
constexpr UINT kStoppedExitCode = 1;

HANDLE handleOf(ProcessId process) {
    return reinterpret_cast<HANDLE>(process);
}

ProcessId remember(HANDLE process) {
    const auto id = reinterpret_cast<ProcessId>(process);
    std::lock_guard lock(tableMutex);
    processes.insert(id);
    return id;
}

bool isKnownLocked(ProcessId process) {
    return processes.count(process) != 0;
}

void setJobLimits(HANDLE job, DWORD flags) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = flags;
    ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
}

// A job for one started program and everything it starts; nullptr when none
// can be made. A program that asks to break away may: it wants to outlive
// what started it, and would fail to start otherwise. The job's only handle
// is ours, and the job is killed when it closes: however this program ends
// (End task, taskkill /F), nothing of what it waits for goes on writing.
HANDLE newJob() {
    const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    setJobLimits(job, JOB_OBJECT_LIMIT_BREAKAWAY_OK | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE);
    return job;
}

// Puts a started process in a job of its own. Without one (no job can be
// made, or an outer job forbids it) only the process itself can be ended.
void joinNewJob(ProcessId process) {
    const HANDLE job = newJob();
    if (!job) return;
    if (!::AssignProcessToJobObject(job, handleOf(process))) {
        ::CloseHandle(job);
        return;
    }
    std::lock_guard lock(tableMutex);
    jobs[process] = job;
}

// How many processes of the job have not ended.
DWORD liveProcesses(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!::QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                     nullptr)) {
        return 0;
    }
    return accounting.ActiveProcesses;
}

bool terminateLocked(ProcessId process) {
    if (!isKnownLocked(process)) return false;
    const HANDLE handle = handleOf(process);
    if (::WaitForSingleObject(handle, 0) != WAIT_TIMEOUT) return false;
    // Programs shut down at exit end with code 0.
    return ::TerminateProcess(handle, 0) != FALSE;
}

// A child's standard error: a temporary file that goes when its last handle
// closes. Ours reads and empties it; the child's, inherited, appends only, so
// that after an emptying its next line is at the start again.
struct ErrorFile {
    HANDLE ours = nullptr;
    HANDLE child = nullptr;
};

void closeErrorFile(ErrorFile& file) {
    if (file.child) ::CloseHandle(file.child);
    if (file.ours) ::CloseHandle(file.ours);
    file = {};
}

// Both handles null when none can be made.
ErrorFile newErrorFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    wchar_t name[MAX_PATH + 1];
    if (!::GetTempFileNameW(folder, L"krv", 0, name)) return {};  // creates the file
    ErrorFile file;
    file.ours = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file.ours == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(name);
        return {};
    }
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, file.ours, self, &file.child, FILE_APPEND_DATA | SYNCHRONIZE | FILE_READ_ATTRIBUTES,
                           TRUE, 0)) {
        file.child = nullptr;
        closeErrorFile(file);
    }
    return file;
}

// True for an executable of the windows subsystem. A console program gets a
// console of its own, whose output handles a redirected error output would
// take away: it keeps the shell's start.
bool isWindowsSubsystemProgram(const std::string& path) {
    const DWORD_PTR type = ::SHGetFileInfoW(toWide(path).c_str(), 0, nullptr, 0, SHGFI_EXETYPE);
    return HIWORD(type) != 0;
}

bool hasFolderPart(std::string_view program) {
    return program.find_first_of("\\/:") != std::string_view::npos;
}

// The path itself when it is an executable file; for a name without an
// extension, the first of its PATHEXT forms that is (as the shell does).
std::optional<std::string> executableForm(const std::string& path) {
    if (isExecutableFile(path)) return path;
    if (!dottedExtension(path).empty()) return std::nullopt;
    for (const std::string& extension : executableExtensions()) {
        if (isExecutableFile(path + extension)) return path + extension;
    }
    return std::nullopt;
}

std::optional<std::string> absoluteExecutable(const std::string& path) {
    const std::string full = fullPathName(path);
    if (full.empty()) return std::nullopt;
    return executableForm(full);
}

// One command line: the program quoted, then each argument as it is. The
// callers quote arguments the way the program expects them.
std::wstring commandLineOf(const std::vector<std::string>& argv) {
    std::wstring line = L"\"" + toWide(argv.front()) + L"\"";
    for (std::size_t i = 1; i < argv.size(); ++i) line += L" " + toWide(argv[i]);
    return line;
}

std::wstring joinedArguments(const std::vector<std::string>& arguments) {
    std::wstring text;
    for (const std::string& argument : arguments) text += (text.empty() ? L"" : L" ") + toWide(argument);
    return text;
}

// The shell's "open" with the process handle kept: what starts every program
// and document, with the show command and the owner window given.
std::optional<ProcessId> shellExecute(const std::string& file, const std::vector<std::string>& arguments,
                                      const std::string& workingFolder, int showCommand, std::uintptr_t owner) {
    const std::wstring wideFile = toWide(file);
    const std::wstring parameters = joinedArguments(arguments);
    const std::wstring folder = toWide(workingFolder);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.hwnd = reinterpret_cast<HWND>(owner);
    request.lpVerb = L"open";
    request.lpFile = wideFile.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    request.nShow = showCommand;
    if (!::ShellExecuteExW(&request)) return std::nullopt;
    // The shell may hand a document to a program that is already running
    // and start no process: started, but there is nothing to wait for.
    if (!request.hProcess) return ProcessId{0};
    return remember(request.hProcess);
}

// The plain start: CreateProcess with the arguments as they are. inJob: the
// process stays suspended until it is in a job of its own, so that nothing it
// starts escapes the job.
// errorFile: the child's standard error, the only handle it inherits; taken
// over (kept with the process, or closed).
std::optional<ProcessId> createProcess(const std::string& path, const SpawnRequest& request, bool inJob = false,
                                       ErrorFile* errorFile = nullptr) {
    std::wstring commandLine = commandLineOf(spawnArgv(path, request, currentTerminalEnvironment()));
    const std::wstring application = toWide(path);
    const std::wstring folder = toWide(request.workingFolder);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(STARTUPINFOW);
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = static_cast<WORD>(request.showCommand);
    PROCESS_INFORMATION started{};
    // A console program gets its own console, shown as the request says.
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (request.console ? CREATE_NEW_CONSOLE : 0) |
                  (inJob ? CREATE_SUSPENDED : 0);
    // The error file is the one handle the child inherits: none of this
    // program's leaks into it.
    std::vector<char> attributeBuffer;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes = nullptr;
    const bool redirected = errorFile && errorFile->child;
    if (redirected) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeBuffer.resize(size);
        attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
        if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
            closeErrorFile(*errorFile);
            return std::nullopt;
        }
        if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &errorFile->child,
                                         sizeof(HANDLE), nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(attributes);
            closeErrorFile(*errorFile);
            return std::nullopt;
        }
        startup.StartupInfo.cb = sizeof(startup);
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdError = errorFile->child;
        startup.lpAttributeList = attributes;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    // .bat and .cmd files are run by the command interpreter when named as
    // the application, so no special case is needed for them.
    const BOOL ok = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, redirected, flags,
                                     nullptr, folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo,
                                     &started);
    if (attributes) ::DeleteProcThreadAttributeList(attributes);
    if (!ok) {
        if (errorFile) closeErrorFile(*errorFile);
        return std::nullopt;
    }
    const ProcessId process = remember(started.hProcess);
    if (redirected) {
        ::CloseHandle(errorFile->child);  // the child has its own
        std::lock_guard lock(tableMutex);
        errorFiles[process] = errorFile->ours;
        *errorFile = {};
    }
    if (inJob) {
        joinNewJob(process);
        ::ResumeThread(started.hThread);
    }
    ::CloseHandle(started.hThread);
    return process;
}

// A program waited for, in a job of its own. When CreateProcess refuses it
// (one that asks for elevation), the shell starts it and it joins a job at
// once; only what it starts in that first moment could escape.
std::optional<ProcessId> startInJob(const std::string& path, const SpawnRequest& request) {
    if (auto started = createProcess(path, request, true)) return started;
    auto started = shellExecute(path, request.arguments, request.workingFolder, request.showCommand, request.owner);
    if (started && *started != 0) joinNewJob(*started);
    return started;
}

}  // namespace

std::optional<std::string> findProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (hasFolderPart(program)) return absoluteExecutable(program);
    std::string searchPath = environmentVariable("PATH");
    if (searchPath.empty()) {
        const std::string windows = windowsFolder();
        searchPath = windows + "\\system32;" + windows;
    }
    for (const std::string& folder : splitPathList(searchPath)) {
        const char last = folder.back();
        const std::string separator = last == '\\' || last == '/' ? "" : "\\";
        if (auto found = absoluteExecutable(folder + separator + program)) return found;
    }
    return std::nullopt;
}

TerminalEnvironment currentTerminalEnvironment() {
    // Windows gives a console program its own console window: no terminal
    // emulator is involved.
    TerminalEnvironment environment;
    environment.displayPresent = true;
    return environment;
}

std::vector<std::string> spawnArgv(const std::string& programPath, const SpawnRequest& request,
                                   const TerminalEnvironment&) {
    std::vector<std::string> argv{programPath};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    return argv;
}

std::optional<ProcessId> spawnProgram(const SpawnRequest& request) {
    const auto path = findProgram(request.program);
    if (!path) return std::nullopt;
    // The shell would start the program in some other folder instead.
    std::error_code error;
    if (!request.workingFolder.empty() && !std::filesystem::is_directory(toFsPath(request.workingFolder), error)) {
        return std::nullopt;
    }
    if (request.ownProcessGroup) return startInJob(*path, request);
    // Kept error output needs an inherited handle, which only CreateProcess
    // gives; when it refuses (elevation), the shell starts the program.
    if (request.keepErrorOutput && !request.console && isWindowsSubsystemProgram(*path)) {
        ErrorFile errorFile = newErrorFile();
        if (errorFile.child) {
            if (auto started = createProcess(*path, request, false, &errorFile)) return started;
        }
    }
    if (auto started = shellExecute(*path, request.arguments, request.workingFolder, request.showCommand,
                                    request.owner)) {
        return started;
    }
    return createProcess(*path, request);
}

std::optional<ProcessId> openWithAssociatedProgram(const std::string& documentOrUrl, int showCommand,
                                                   std::uintptr_t owner, bool) {
    if (documentOrUrl.empty()) return std::nullopt;
    return shellExecute(documentOrUrl, {}, "", showCommand, owner);
}

WaitResult waitForExit(ProcessId process, int timeoutMs, int& exitCode) {
    std::lock_guard lock(tableMutex);
    if (!isKnownLocked(process)) return WaitResult::Error;
    const DWORD waited = ::WaitForSingleObject(handleOf(process), static_cast<DWORD>(std::max(timeoutMs, 0)));
    if (waited == WAIT_TIMEOUT) return WaitResult::Running;
    if (waited != WAIT_OBJECT_0) return WaitResult::Error;
    // The handle is signalled, so even a code of 259 is the real exit code.
    DWORD code = 0;
    if (!::GetExitCodeProcess(handleOf(process), &code)) return WaitResult::Error;
    exitCode = static_cast<int>(code);
    return WaitResult::Exited;
}

bool terminateProcess(ProcessId process) {
    std::lock_guard lock(tableMutex);
    return terminateLocked(process);
}

bool endProcessGroup(ProcessId process, int graceMs) {
    std::lock_guard lock(tableMutex);
    if (!isKnownLocked(process)) return false;
    const auto job = jobs.find(process);
    // Without a job the programs it started are out of reach.
    if (job == jobs.end()) return terminateLocked(process);
    if (liveProcesses(job->second) == 0) return false;
    // Console programs have no request to end that they must answer: the job
    // ends at once, and graceMs bounds the wait until it has.
    if (!::TerminateJobObject(job->second, kStoppedExitCode)) return terminateLocked(process);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(graceMs, 0));
    while (liveProcesses(job->second) != 0 && std::chrono::steady_clock::now() < deadline) ::Sleep(10);
    return true;
}

std::string errorOutputStart(ProcessId process, std::size_t maxBytes) {
    std::lock_guard lock(tableMutex);
    const auto found = errorFiles.find(process);
    if (found == errorFiles.end()) return {};
    std::string bytes(maxBytes, '\0');
    std::size_t got = 0;
    while (got < maxBytes) {
        OVERLAPPED at{};  // a read at an offset, whatever the file pointer
        at.Offset = static_cast<DWORD>(got);
        DWORD read = 0;
        if (!::ReadFile(found->second, bytes.data() + got, static_cast<DWORD>(maxBytes - got), &read, &at) ||
            read == 0) {
            break;
        }
        got += read;
    }
    bytes.resize(got);
    return bytes;
}

void discardErrorOutput(ProcessId process) {
    std::lock_guard lock(tableMutex);
    const auto found = errorFiles.find(process);
    if (found == errorFiles.end()) return;
    LARGE_INTEGER start{};
    if (::SetFilePointerEx(found->second, start, nullptr, FILE_BEGIN)) ::SetEndOfFile(found->second);
}

void releaseProcess(ProcessId process) {
    std::lock_guard lock(tableMutex);
    if (processes.erase(process) == 0) return;
    ::CloseHandle(handleOf(process));
    if (const auto file = errorFiles.find(process); file != errorFiles.end()) {
        ::CloseHandle(file->second);
        errorFiles.erase(file);
    }
    if (const auto job = jobs.find(process); job != jobs.end()) {
        // Released after its wait: what the program left running on purpose
        // (a player started in the background) outlives the job as before.
        setJobLimits(job->second, JOB_OBJECT_LIMIT_BREAKAWAY_OK);
        ::CloseHandle(job->second);
        jobs.erase(job);
    }
}

void reapFinishedChildren() {
    // Nothing to reap: an ended process leaves no zombie, and its handle is
    // kept until releaseProcess.
}

}  // namespace kirvo::platform
