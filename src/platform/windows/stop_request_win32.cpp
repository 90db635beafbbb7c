#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace kirvo::platform {
namespace {

std::atomic<int> requested{0};
int watches = 0;  // the user-interface thread alone starts and ends watches

// How long the handler of a closing console holds the system back: the
// waiting thread looks at the request every 100 ms and ends what it waits
// for at once; the system itself gives a closing console 5 s.
constexpr DWORD kCloseWaitMs = 4000;

// Runs on a thread of its own. Closing the console is a request to stop like
// Ctrl+C; but the system ends the process as soon as this handler returns,
// so it waits here until the waiting thread has ended what it runs and this
// process with it. Logging off and shutting down are left to the system
// (what it kills takes its jobs with it).
BOOL WINAPI record(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    int none = 0;
    requested.compare_exchange_strong(none, SIGINT);
    if (event == CTRL_CLOSE_EVENT) ::Sleep(kCloseWaitMs);
    return TRUE;
}

}  // namespace

StopRequestWatch::StopRequestWatch() {
    if (watches++ == 0) SetConsoleCtrlHandler(record, TRUE);
}

StopRequestWatch::~StopRequestWatch() {
    if (--watches > 0) return;
    SetConsoleCtrlHandler(record, FALSE);
    if (const int signalNumber = requested.load()) exitForStopRequest(signalNumber);
}

int requestedStopSignal() { return requested.load(); }

}  // namespace kirvo::platform
