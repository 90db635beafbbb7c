#pragma once

// The rendezvous by which one instance of the program finds another started
// from the same program folder. Exactly one process at a time holds the
// claim on a folder; the claim is taken and tested in one atomic step, so of
// any number of simultaneous starts exactly one wins. The holder listens for
// requests to bring its window forward. One implementation per platform.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kirvo::platform {

// One request of another start of the program.
struct InstanceRequest {
    bool activate = false;            // come forward
    std::optional<std::string> file;  // the file it was started with, as it sent it
    bool fileUnusable = false;        // it sent a file, but too long or not readable as one
};

// Requests carry at most this many bytes of a path; a longer one is unusable.
inline constexpr std::size_t kMaxHandedOverPath = 16384;
// A whole request is never longer than this: its two header lines and a
// path one byte too long, which is enough to tell that it is.
inline constexpr std::size_t kMaxInstanceRequest = sizeof("activate\nfile\n") - 1 + kMaxHandedOverPath + 1;

// The bytes of a request that asks to come forward with file ("" for none),
// and what the holder reads from the bytes one request brought. The same on
// every platform.
std::string instanceRequestBytes(const std::string& file);
InstanceRequest parseInstanceRequest(std::string_view bytes);

enum class InstanceClaim {
    Claimed,    // this process is the instance of its folder
    OtherRuns,  // another process holds the claim
    Unguarded,  // no claim can be made here at all (no private folder): run as if alone
};

class InstanceChannel {
public:
    explicit InstanceChannel(const std::string& programFolder);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes the claim for this process, or finds that another process holds
    // it; with activate the holder is then asked to come forward. The claim
    // lasts until the object is destroyed or the process ends, however it
    // ends. Claiming again after Claimed changes nothing.
    InstanceClaim claim(bool activate);

    // The file (a full path) that claim(true) hands over with its request
    // when another process holds the claim.
    void setHandOver(std::string file) { handOver_ = std::move(file); }

    // The handle to watch for requests (a socket descriptor on POSIX, an
    // event handle on Windows, signalled while a request waits); -1 while
    // this process does not hold the claim.
    long long readyHandle() const;

    // Takes every pending request without blocking; true when one of them
    // asked this instance to come forward.
    bool takeActivationRequests();
    // The same, with what each request carried, in the order they came.
    std::vector<InstanceRequest> takeRequests();

    // Where the requests arrive, and the file whose lock is the claim on
    // POSIX (for tests and diagnostics).
    const std::string& address() const { return address_; }
    const std::string& lockFile() const { return lockFile_; }

private:
    struct Listener;  // Windows: the pipe the requests come through

    std::string address_;
    std::string lockFile_;
    std::string handOver_;
    long long claim_ = -1;     // POSIX: the locked file; Windows: the named mutex
    long long requests_ = -1;  // POSIX: the listening socket; Windows: the listener's event
    std::unique_ptr<Listener> listener_;
};

// A short stable name for a program folder: a hash in hexadecimal.
std::string channelNameFor(const std::string& programFolder);

}  // namespace kirvo::platform
