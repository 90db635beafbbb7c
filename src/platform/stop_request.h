#pragma once

// Requests from outside to stop the whole program: SIGINT (Ctrl+C), SIGTERM
// and SIGHUP on POSIX; Ctrl+C and Ctrl+Break in the console on Windows.
//
// While a StopRequestWatch lives, such a request no longer ends the program
// at once: it is recorded, so that a wait can first end the program it waits
// for (which, in a process group of its own, no longer gets the terminal's
// Ctrl+C itself) and then end this one. A signal that was ignored when the
// watch began stays ignored (a background job's SIGINT, nohup's SIGHUP).

namespace kirvo::platform {

class StopRequestWatch {
public:
    StopRequestWatch();
    // A request recorded but not yet acted on is carried out here, when the
    // last watch ends: the program stops as it was asked to.
    ~StopRequestWatch();
    StopRequestWatch(const StopRequestWatch&) = delete;
    StopRequestWatch& operator=(const StopRequestWatch&) = delete;
};

// The signal number of the first request recorded while a watch lived; 0
// when there was none.
int requestedStopSignal();

// Ends the process as the request asked: standard streams flushed, exit
// status 128 + the signal number (130 for SIGINT, 143 for SIGTERM). No
// destructor runs: a toolkit may still be alive.
[[noreturn]] void exitForStopRequest(int signalNumber);

}  // namespace kirvo::platform
