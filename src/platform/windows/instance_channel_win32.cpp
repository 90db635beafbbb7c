#include "platform/instance_channel.h"

#include <windows.h>

#include <algorithm>

#include "platform/os.h"
#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// The holder owns a named mutex: creating it and learning whether it existed
// is one step, so that step is the claim. An auto-reset event named after it
// carries the requests to come forward.
std::wstring eventName(const std::string& address) { return toWide(address + "-activate"); }

// The holder creates its event right after the mutex; a request that comes in
// between is retried this long.
constexpr DWORD kEventWaitMs = 500;
constexpr DWORD kRetryStepMs = 5;

// One text for every spelling of a folder: the path of the folder itself as
// the system resolves it (8.3 names made long, links followed, the drive as
// mounted), then in upper case, as the file system compares names. A folder
// that cannot be opened keeps its full path name.
std::string canonicalFolder(const std::string& folder) {
    std::wstring path = toWide(folder);
    const HANDLE opened = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring resolved;
    if (opened != INVALID_HANDLE_VALUE) {
        resolved = sizedCall([opened](wchar_t* buffer, DWORD size) {
            return ::GetFinalPathNameByHandleW(opened, buffer, size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        });
        ::CloseHandle(opened);
    }
    if (resolved.empty()) resolved = toWide(fullPathName(folder));
    if (!resolved.empty()) path = resolved;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    if (path.empty()) return folder;
    const int size = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(),
                                     static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr, 0);
    std::wstring upper(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size <= 0 || ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.c_str(),
                                     static_cast<int>(path.size()), upper.data(), size, nullptr, nullptr, 0) != size) {
        return fromWide(path);
    }
    return fromWide(upper);
}

HANDLE asHandle(long long value) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)); }
long long asValue(HANDLE handle) { return static_cast<long long>(reinterpret_cast<INT_PTR>(handle)); }

void askToComeForward(const std::string& address) {
    const std::wstring name = eventName(address);
    for (DWORD waited = 0;; waited += kRetryStepMs) {
        if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str())) {
            SetEvent(event);
            CloseHandle(event);
            return;
        }
        if (waited >= kEventWaitMs) return;
        Sleep(kRetryStepMs);
    }
}

}  // namespace

InstanceChannel::InstanceChannel(const std::string& programFolder)
    : address_("Local\\" + channelNameFor(canonicalFolder(programFolder))) {}

InstanceChannel::~InstanceChannel() {
    if (requests_ >= 0) CloseHandle(asHandle(requests_));
    if (claim_ >= 0) CloseHandle(asHandle(claim_));
}

InstanceClaim InstanceChannel::claim(bool activate) {
    if (claim_ >= 0) return InstanceClaim::Claimed;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, toWide(address_).c_str());
    if (mutex == nullptr) {
        // A mutex of that name we may not open is held by another user's
        // process; anything else leaves us unguarded.
        if (GetLastError() == ERROR_ACCESS_DENIED) return InstanceClaim::OtherRuns;
        return InstanceClaim::Unguarded;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        if (activate) askToComeForward(address_);
        return InstanceClaim::OtherRuns;
    }
    claim_ = asValue(mutex);
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, eventName(address_).c_str())) requests_ = asValue(event);
    return InstanceClaim::Claimed;
}

long long InstanceChannel::readyHandle() const { return requests_; }

bool InstanceChannel::takeActivationRequests() {
    return requests_ >= 0 && WaitForSingleObject(asHandle(requests_), 0) == WAIT_OBJECT_0;
}

std::vector<InstanceRequest> InstanceChannel::takeRequests() {
    if (!takeActivationRequests()) return {};
    return {InstanceRequest{true, std::nullopt, false}};
}

}  // namespace kirvo::platform
