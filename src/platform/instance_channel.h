#pragma once

// The rendezvous by which one instance of the program finds another started
// from the same program folder. Exactly one process at a time holds the
// claim on a folder; the claim is taken and tested in one atomic step, so of
// any number of simultaneous starts exactly one wins. The holder listens for
// requests to bring its window forward. One implementation per platform.

#include <string>

namespace kirvo::platform {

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

    // The handle to watch for requests (a socket descriptor on POSIX, an
    // event handle on Windows); -1 while this process does not hold the claim.
    long long readyHandle() const;

    // Takes every pending request without blocking; true when one of them
    // asked this instance to come forward.
    bool takeActivationRequests();

    // Where the requests arrive, and the file whose lock is the claim on
    // POSIX (for tests and diagnostics).
    const std::string& address() const { return address_; }
    const std::string& lockFile() const { return lockFile_; }

private:
    std::string address_;
    std::string lockFile_;
    long long claim_ = -1;     // POSIX: the locked file; Windows: the named mutex
    long long requests_ = -1;  // POSIX: the listening socket; Windows: the event that carries the requests
};

// A short stable name for a program folder: a hash in hexadecimal.
std::string channelNameFor(const std::string& programFolder);

}  // namespace kirvo::platform
