#pragma once

// The rendezvous by which one instance of the program finds another started
// from the same program folder. The first instance listens on a channel named
// after its folder; a later one connects to it, and may ask it to bring its
// window forward. One implementation per platform.

#include <string>

namespace kirvo::platform {

class InstanceChannel {
public:
    explicit InstanceChannel(const std::string& programFolder);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // True when another instance listens; with activate it is asked to come
    // forward.
    bool otherInstanceRunning(bool activate);

    // Makes this process the one others find. A channel left behind by an
    // instance that ended without closing it is taken over. False when the
    // channel could not be made (or another instance holds it).
    bool listen();

    // The handle to watch for readiness (a socket descriptor on POSIX, an
    // event handle on Windows); -1 while not listening.
    long long readyHandle() const;

    // Takes every pending request without blocking; true when one of them
    // asked this instance to come forward.
    bool takeActivationRequests();

    // Where the channel lives (for tests and diagnostics).
    const std::string& address() const { return address_; }

private:
    std::string address_;
    long long listener_ = -1;
    [[maybe_unused]] long long activation_ = -1;  // Windows: the event that carries the requests
};

// A short stable name for a program folder: a hash in hexadecimal.
std::string channelNameFor(const std::string& programFolder);

}  // namespace kirvo::platform
