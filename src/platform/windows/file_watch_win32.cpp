#include "platform/file_watch.h"

#include <windows.h>

#include <vector>

#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// Names coming and going, and changes of the last-write time. Windows tells
// of no close after writing, so a change of the last-write time stands for
// it; the caller's time-stamp check decides whether the file changed. A new
// name (FILE_ACTION_ADDED) is not reported: the file is still empty, and its
// writing is reported as a change.
constexpr DWORD kFolderEvents = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;
// Reads of directory changes over the network are limited to 64 KB.
constexpr DWORD kBufferBytes = 64 * 1024;

long long asValue(HANDLE handle) { return static_cast<long long>(reinterpret_cast<INT_PTR>(handle)); }

// "C:\a\b" -> "C:\a\" + "b"; "b" or "C:b" -> the current folder (of the drive) + "b".
bool splitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
    const auto separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) {
        folder = path.substr(0, separator + 1);
        name = path.substr(separator + 1);
    } else if (path.size() >= 2 && path[1] == L':') {
        folder = path.substr(0, 2);
        name = path.substr(2);
    } else {
        folder = L".";
        name = path;
    }
    return !name.empty() && name != L"." && name != L"..";
}

bool sameName(const wchar_t* text, DWORD bytes, const std::wstring& name) {
    const int length = static_cast<int>(bytes / sizeof(wchar_t));
    return CompareStringOrdinal(text, length, name.c_str(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
}

bool reported(DWORD action) {
    return action == FILE_ACTION_MODIFIED || action == FILE_ACTION_RENAMED_NEW_NAME ||
           action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME;
}

}  // namespace

struct FileWatch::State {
    HANDLE ready = nullptr;  // manual-reset event, set when a read of changes completes
    HANDLE folder = INVALID_HANDLE_VALUE;
    std::wstring name;
    OVERLAPPED overlapped{};
    std::vector<DWORD> buffer = std::vector<DWORD>(kBufferBytes / sizeof(DWORD));
    bool reading = false;

    ~State() {
        closeFolder();
        if (ready != nullptr) CloseHandle(ready);
    }

    // The system writes into the buffer until the read is cancelled and done.
    void closeFolder() {
        if (folder == INVALID_HANDLE_VALUE) return;
        if (reading) {
            CancelIoEx(folder, &overlapped);
            DWORD ignored = 0;
            GetOverlappedResult(folder, &overlapped, &ignored, TRUE);
        }
        CloseHandle(folder);
        folder = INVALID_HANDLE_VALUE;
        reading = false;
        if (ready != nullptr) ResetEvent(ready);
    }

    bool startReading() {
        overlapped = OVERLAPPED{};
        overlapped.hEvent = ready;
        ResetEvent(ready);
        reading = ReadDirectoryChangesW(folder, buffer.data(), kBufferBytes, FALSE, kFolderEvents, nullptr,
                                        &overlapped, nullptr) != 0;
        return reading;
    }

    bool concerns(DWORD size) const {
        // Too many changes for the buffer: they were lost, any may have been a save.
        if (size == 0) return true;
        const auto* bytes = reinterpret_cast<const BYTE*>(buffer.data());
        for (DWORD at = 0; at + sizeof(FILE_NOTIFY_INFORMATION) <= size;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + at);
            if (reported(change->Action) && sameName(change->FileName, change->FileNameLength, name)) return true;
            if (change->NextEntryOffset == 0) break;
            at += change->NextEntryOffset;
        }
        return false;
    }
};

FileWatch::FileWatch() = default;
FileWatch::~FileWatch() = default;

bool FileWatch::watch(const std::string& file) {
    std::wstring folder;
    std::wstring name;
    if (!splitPath(toWide(file), folder, name)) {
        stop();
        return false;
    }
    if (!state_) state_ = std::make_unique<State>();
    if (state_->ready == nullptr) state_->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state_->ready == nullptr) {
        stop();
        return false;
    }
    state_->closeFolder();
    state_->folder = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    state_->name = name;
    if (state_->folder == INVALID_HANDLE_VALUE || !state_->startReading()) {
        stop();
        return false;
    }
    return true;
}

void FileWatch::stop() { state_.reset(); }

// Shares report changes made elsewhere only in part, and a last-write change
// can come before the writer is done: the caller's timer keeps its pace.
bool FileWatch::reportsEverySave() const { return false; }

long long FileWatch::readyHandle() const { return state_ ? asValue(state_->ready) : -1; }

bool FileWatch::takeEvents() {
    if (!state_ || !state_->reading) return false;
    DWORD size = 0;
    bool concerned = true;
    if (GetOverlappedResult(state_->folder, &state_->overlapped, &size, FALSE)) {
        concerned = state_->concerns(size);
    } else if (const DWORD error = GetLastError(); error == ERROR_IO_INCOMPLETE) {
        return false;
    } else if (error != ERROR_NOTIFY_ENUM_DIR) {  // that one: too many changes, they were lost
        // The folder went away or can no longer be read: tell once, then
        // leave the handle unready.
        state_->reading = false;
        ResetEvent(state_->ready);
        return true;
    }
    if (!state_->startReading()) {
        ResetEvent(state_->ready);
        return true;
    }
    return concerned;
}

bool FileWatch::available() { return true; }

}  // namespace kirvo::platform
