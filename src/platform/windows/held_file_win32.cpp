#include "platform/held_file.h"

#include <windows.h>

#include <system_error>

namespace kirvo::platform {
namespace {

HANDLE handleOf(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// A process id that may still name a running holder. When the process cannot
// be asked, it counts as running.
bool isRunning(std::uint64_t pid) {
    if (pid > MAXDWORD) return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    const bool running = !::GetExitCodeProcess(process, &exitCode) || exitCode == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

std::error_code lastError() { return std::error_code(static_cast<int>(::GetLastError()), std::system_category()); }

}  // namespace

std::uint64_t currentProcessId() { return ::GetCurrentProcessId(); }

HeldFile::Creation HeldFile::create(const std::filesystem::path& path) {
    // No delete sharing: nobody can remove it while it is open.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_FILE_EXISTS) return {nullptr, Outcome::Exists, {}};
        return {nullptr, Outcome::Failed, lastError()};
    }
    return {std::unique_ptr<HeldFile>(new HeldFile(path, reinterpret_cast<std::intptr_t>(file))), Outcome::Created,
            {}};
}

HeldFile::~HeldFile() {
    if (handle_ != -1) ::CloseHandle(handleOf(handle_));
    if (!renamed_) ::DeleteFileW(path_.c_str());
}

FileResult HeldFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!::WriteFile(handleOf(handle_), bytes.data(), chunk, &written, nullptr)) return lastError();
        if (written == 0) return std::error_code(ERROR_WRITE_FAULT, std::system_category());
        bytes.remove_prefix(written);
    }
    return {};
}

FileResult HeldFile::flush() {
    if (!::FlushFileBuffers(handleOf(handle_))) return lastError();
    return {};
}

FileResult HeldFile::renameOver(const std::filesystem::path& target, bool, bool flushFolder) {
    // The rename needs the file closed; from here to the rename the holder's
    // running process keeps cleaners away.
    ::CloseHandle(handleOf(handle_));
    handle_ = -1;
    // Write-through: the move returns once it is on the disk.
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (flushFolder ? MOVEFILE_WRITE_THROUGH : 0);
    if (!::MoveFileExW(path_.c_str(), target.c_str(), flags)) return lastError();
    renamed_ = true;
    return {};
}

void removeIfAbandoned(const std::filesystem::path& path, std::uint64_t pid) {
    if (pid == currentProcessId() || isRunning(pid)) return;
    ::DeleteFileW(path.c_str());  // fails while a holder still has it open
}

}  // namespace kirvo::platform
