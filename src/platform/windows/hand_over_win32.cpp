#include "platform/hand_over.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// This process's standard handles, each one the child can inherit; a handle
// that is absent or cannot be inherited is left out (null).
struct StandardHandles {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    HANDLE error = nullptr;
    std::vector<HANDLE> distinct;  // each inheritable handle once
};

StandardHandles inheritableStandardHandles() {
    StandardHandles handles;
    for (auto [which, slot] : {std::pair{STD_INPUT_HANDLE, &handles.input}, std::pair{STD_OUTPUT_HANDLE, &handles.output},
                               std::pair{STD_ERROR_HANDLE, &handles.error}}) {
        const HANDLE handle = ::GetStdHandle(which);
        if (!handle || handle == INVALID_HANDLE_VALUE) continue;
        if (!::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) continue;
        *slot = handle;
        if (std::find(handles.distinct.begin(), handles.distinct.end(), handle) == handles.distinct.end()) {
            handles.distinct.push_back(handle);
        }
    }
    return handles;
}

}  // namespace

std::optional<std::string> rawArgumentText() {
    return std::string(commandLineAfterProgram(fromWide(::GetCommandLineW())));
}

std::optional<int> handOverRun(const std::string& program, char** /*argv*/) {
    const std::wstring application = toWide(program);
    std::wstring commandLine = toWide(handOverCommandLine(program, rawArgumentText().value_or("")));
    StandardHandles handles = inheritableStandardHandles();

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = handles.input;
    startup.StartupInfo.hStdOutput = handles.output;
    startup.StartupInfo.hStdError = handles.error;
    // The standard handles are the only ones the program inherits: nothing
    // else this process holds leaks into it.
    std::vector<char> attributeBuffer;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes = nullptr;
    if (!handles.distinct.empty()) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributeBuffer.resize(size);
        attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
        if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return std::nullopt;
        if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.distinct.data(),
                                         handles.distinct.size() * sizeof(HANDLE), nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(attributes);
            return std::nullopt;
        }
        startup.lpAttributeList = attributes;
    }
    PROCESS_INFORMATION started{};
    // No working folder and no environment: the program keeps this run's.
    const BOOL ok = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                     attributes != nullptr, EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                     &startup.StartupInfo, &started);
    if (attributes) ::DeleteProcThreadAttributeList(attributes);
    if (!ok) return std::nullopt;
    ::CloseHandle(started.hThread);
    // The program has the run now: whatever happens to the wait, this run
    // must not start a second one without windows.
    DWORD code = 1;
    if (::WaitForSingleObject(started.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(started.hProcess, &code)) {
        code = 1;
    }
    ::CloseHandle(started.hProcess);
    return static_cast<int>(code);
}

}  // namespace kirvo::platform
