#pragma once

// Windows tests that watch the processes a program starts.
#ifdef _WIN32

#include <windows.h>
#include <tlhelp32.h>

#include <set>
#include <vector>

namespace kirvo::test {

// The ids of the processes that run program.
inline std::set<DWORD> processesOf(const wchar_t* program) {
    std::set<DWORD> ids;
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, program) == 0) ids.insert(entry.th32ProcessID);
    }
    ::CloseHandle(snapshot);
    return ids;
}

// Processes opened to be waited for; whatever a failed test leaves running
// is ended with them.
struct OpenedProcesses {
    std::vector<HANDLE> handles;

    explicit OpenedProcesses(const std::set<DWORD>& ids) {
        for (const DWORD id : ids) {
            if (const HANDLE h = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id)) handles.push_back(h);
        }
    }
    ~OpenedProcesses() {
        for (const HANDLE h : handles) {
            ::TerminateProcess(h, 1);
            ::CloseHandle(h);
        }
    }
    OpenedProcesses(const OpenedProcesses&) = delete;
    OpenedProcesses& operator=(const OpenedProcesses&) = delete;
};

}  // namespace kirvo::test

#endif  // _WIN32
