#ifdef _WIN32
#include <windows.h>

#include <random>
#include <system_error>

#include "storage/ini_file_io.h"

namespace kirvo::ini {
namespace {

constexpr int kAttempts = 100;

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// A process id that may still name a running writer. When the process
// cannot be asked, it counts as running.
bool isRunning(std::uint64_t pid) {
    if (pid > MAXDWORD) return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    const bool running = !::GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

}  // namespace

std::uint64_t currentProcessId() { return ::GetCurrentProcessId(); }

std::unique_ptr<TemporaryFile> TemporaryFile::createBeside(const fs::path& target) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path path = target;
        path += temporarySuffix(currentProcessId(), random());
        // No delete sharing: nobody can remove it while it is open.
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS) continue;
            return nullptr;
        }
        return std::unique_ptr<TemporaryFile>(new TemporaryFile(std::move(path), reinterpret_cast<std::intptr_t>(file)));
    }
    return nullptr;
}

TemporaryFile::~TemporaryFile() {
    if (handle_ != -1) ::CloseHandle(handleOf(handle_));
    if (!replaced_) ::DeleteFileW(path_.c_str());
}

bool TemporaryFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handleOf(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool TemporaryFile::replace(const fs::path& target, bool) {
    // The rename needs the file closed; from here to the rename the writer's
    // running process keeps cleaners away.
    ::CloseHandle(handleOf(handle_));
    handle_ = -1;
    std::error_code error;
    fs::rename(path_, target, error);
    if (error) return false;
    replaced_ = true;
    return true;
}

void removeIfAbandoned(const fs::path& temporary, std::uint64_t pid) {
    if (pid == currentProcessId() || isRunning(pid)) return;
    ::DeleteFileW(temporary.c_str());  // fails while a writer still has it open
}

}  // namespace kirvo::ini
#endif  // _WIN32
