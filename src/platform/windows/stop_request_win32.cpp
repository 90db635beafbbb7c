#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace kirvo::platform {
namespace {

std::atomic<int> requested{0};
int watches = 0;  // the user-interface thread alone starts and ends watches

// Runs on a thread of its own. Closing the console, logging off and shutting
// down are left to the system: it ends the process soon after any answer.
BOOL WINAPI record(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    int none = 0;
    requested.compare_exchange_strong(none, SIGINT);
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
