#include "platform/instance_channel.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/os.h"
#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// The holder owns a named mutex: creating it and learning whether it existed
// is one step, so that step is the claim. A named pipe of one instance,
// which only this user may open, carries the requests: one message each.
constexpr DWORD kListenWaitMs = 500;  // the holder makes its pipe right after the mutex
constexpr DWORD kRetryStepMs = 5;
constexpr DWORD kReplyWaitMs = 200;  // no one client can hold the holder up longer
constexpr int kMostRequestsAtOnce = 64;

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

// Pipe names are seen by every session; the mutex's Local\ name is not.
std::wstring pipeName(const std::string& address) {
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    const std::string name = address.substr(address.find('\\') + 1);
    return L"\\\\.\\pipe\\" + toWide(name + "-" + std::to_string(session));
}

// The user a process runs as; empty when it cannot be looked at.
std::vector<unsigned char> userOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> info(size);
    const bool ok = size > 0 && ::GetTokenInformation(token, TokenUser, info.data(), size, &size);
    ::CloseHandle(token);
    if (!ok) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    std::vector<unsigned char> copy(::GetLengthSid(sid));
    if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
    return copy;
}

const std::vector<unsigned char>& ownUser() {
    static const std::vector<unsigned char> user = userOf(::GetCurrentProcess());
    return user;
}

bool runsAsThisUser(ULONG processId) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    std::vector<unsigned char> user = userOf(process);
    ::CloseHandle(process);
    return !user.empty() && !ownUser().empty() && ::EqualSid(user.data(), const_cast<unsigned char*>(ownUser().data()));
}

// A security descriptor whose only entry lets this user read and write.
class OwnUserOnly {
public:
    OwnUserOnly() {
        const std::vector<unsigned char>& sid = ownUser();
        if (sid.empty()) return;
        acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
        auto* acl = reinterpret_cast<ACL*>(acl_.data());
        ok_ = ::InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
              ::AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE,
                                    const_cast<unsigned char*>(sid.data())) &&
              ::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              ::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
        attributes_ = {sizeof attributes_, &descriptor_, FALSE};
    }
    SECURITY_ATTRIBUTES* attributes() { return ok_ ? &attributes_ : nullptr; }

private:
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool ok_ = false;
};

// Writes the request as one message, waiting at most kReplyWaitMs.
void writeRequest(HANDLE pipe, const std::string& request) {
    OVERLAPPED write{};
    write.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!write.hEvent) return;
    DWORD written = 0;
    if (!::WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), nullptr, &write) &&
        ::GetLastError() == ERROR_IO_PENDING && ::WaitForSingleObject(write.hEvent, kReplyWaitMs) != WAIT_OBJECT_0) {
        ::CancelIo(pipe);
    }
    ::GetOverlappedResult(pipe, &write, &written, TRUE);
    ::CloseHandle(write.hEvent);
}

// Best effort: the other instance runs whether or not the request reaches it.
void askToComeForward(const std::string& address, const std::string& file) {
    const std::wstring name = pipeName(address);
    const ULONGLONG deadline = ::GetTickCount64() + kListenWaitMs;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (;;) {
        // Identification only: the holder may learn who asks, never act as us.
        pipe = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) break;
        const DWORD error = ::GetLastError();
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline || (error != ERROR_PIPE_BUSY && error != ERROR_FILE_NOT_FOUND)) return;
        if (error == ERROR_PIPE_BUSY) {
            ::WaitNamedPipeW(name.c_str(), static_cast<DWORD>(deadline - now));
        } else {
            ::Sleep(kRetryStepMs);
        }
    }
    // A pipe of that name made by another user's program gets nothing.
    ULONG holder = 0;
    if (::GetNamedPipeServerProcessId(pipe, &holder) && runsAsThisUser(holder)) {
        // Our window may hand the foreground on to the holder's.
        ::AllowSetForegroundWindow(holder);
        writeRequest(pipe, instanceRequestBytes(file));
    }
    ::CloseHandle(pipe);
}

// The bytes of the message on the connected pipe: at most one byte more than
// a request may have, read for at most kReplyWaitMs.
std::string readRequest(HANDLE pipe) {
    std::string bytes(kMaxInstanceRequest + 1, '\0');
    std::size_t got = 0;
    OVERLAPPED read{};
    read.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!read.hEvent) return {};
    const ULONGLONG deadline = ::GetTickCount64() + kReplyWaitMs;
    while (got < bytes.size()) {
        if (!::ReadFile(pipe, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), nullptr, &read)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_IO_PENDING && error != ERROR_MORE_DATA) break;  // the client has gone
        }
        const ULONGLONG now = ::GetTickCount64();
        DWORD part = 0;
        if (::WaitForSingleObject(read.hEvent, now < deadline ? static_cast<DWORD>(deadline - now) : 0) !=
            WAIT_OBJECT_0) {
            ::CancelIo(pipe);
            ::GetOverlappedResult(pipe, &read, &part, TRUE);
            got += part;
            break;
        }
        const BOOL whole = ::GetOverlappedResult(pipe, &read, &part, FALSE);
        got += part;
        if (whole || ::GetLastError() != ERROR_MORE_DATA) break;
    }
    ::CloseHandle(read.hEvent);
    bytes.resize(got);
    return bytes;
}

}  // namespace

// The holder's end of the pipe, with a connect always pending: its event is
// signalled when a client has connected.
struct InstanceChannel::Listener {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED connect{};
    bool connected = false;

    explicit Listener(const std::string& address) {
        connect.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        OwnUserOnly security;
        if (!connect.hEvent || !security.attributes()) return;
        // The first instance, and the only one: no other program can make
        // one of this name while we hold it.
        pipe = ::CreateNamedPipeW(pipeName(address).c_str(),
                                  PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                  PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                  1, 0, static_cast<DWORD>(kMaxInstanceRequest + 1), 0, security.attributes());
        if (pipe != INVALID_HANDLE_VALUE && !listen()) close();
    }
    ~Listener() {
        close();
        if (connect.hEvent) ::CloseHandle(connect.hEvent);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool open() const { return pipe != INVALID_HANDLE_VALUE; }

    void close() {
        if (!open()) return;
        ::CancelIo(pipe);
        DWORD ignored = 0;
        ::GetOverlappedResult(pipe, &connect, &ignored, TRUE);
        ::CloseHandle(pipe);
        pipe = INVALID_HANDLE_VALUE;
        ::ResetEvent(connect.hEvent);
    }

    // Waits for the next client; false when the pipe cannot take one.
    bool listen() {
        connected = false;
        ::ResetEvent(connect.hEvent);
        if (::ConnectNamedPipe(pipe, &connect)) return true;  // completes through the event
        switch (::GetLastError()) {
        case ERROR_IO_PENDING:
            return true;
        case ERROR_PIPE_CONNECTED:  // a client came before the call
            connected = true;
            ::SetEvent(connect.hEvent);
            return true;
        default:
            return false;
        }
    }

    // True when a client is connected now.
    bool takeConnection() {
        if (connected) return true;
        DWORD ignored = 0;
        if (::GetOverlappedResult(pipe, &connect, &ignored, FALSE)) return connected = true;
        if (::GetLastError() == ERROR_IO_INCOMPLETE) return false;
        // A client that failed to connect: wait for the next.
        ::DisconnectNamedPipe(pipe);
        if (!listen()) close();
        return false;
    }

    // The request of the connected client; none from another user.
    std::optional<InstanceRequest> take() {
        ULONG client = 0;
        std::optional<InstanceRequest> request;
        if (::GetNamedPipeClientProcessId(pipe, &client) && runsAsThisUser(client)) {
            request = parseInstanceRequest(readRequest(pipe));
        }
        ::DisconnectNamedPipe(pipe);
        if (!listen()) close();
        return request;
    }
};

InstanceChannel::InstanceChannel(const std::string& programFolder)
    : address_("Local\\" + channelNameFor(canonicalFolder(programFolder))) {}

InstanceChannel::~InstanceChannel() {
    listener_.reset();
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
        if (activate) askToComeForward(address_, handOver_);
        return InstanceClaim::OtherRuns;
    }
    claim_ = asValue(mutex);
    // Without a pipe no one can ask this instance to come forward, but the
    // claim holds all the same.
    auto listener = std::make_unique<Listener>(address_);
    if (listener->open()) {
        requests_ = asValue(listener->connect.hEvent);
        listener_ = std::move(listener);
    }
    return InstanceClaim::Claimed;
}

long long InstanceChannel::readyHandle() const { return requests_; }

bool InstanceChannel::takeActivationRequests() {
    bool activate = false;
    for (const InstanceRequest& request : takeRequests()) activate = activate || request.activate;
    return activate;
}

std::vector<InstanceRequest> InstanceChannel::takeRequests() {
    std::vector<InstanceRequest> requests;
    // Bounded, so that a flood of clients cannot hold up the caller.
    for (int taken = 0; listener_ && listener_->open() && taken < kMostRequestsAtOnce; ++taken) {
        if (!listener_->takeConnection()) break;
        std::optional<InstanceRequest> request = listener_->take();
        if (request && request->activate) requests.push_back(std::move(*request));
    }
    return requests;
}

}  // namespace kirvo::platform
