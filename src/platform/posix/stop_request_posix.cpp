#include "platform/stop_request.h"

#include <signal.h>

#include <csignal>

namespace kirvo::platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

volatile std::sig_atomic_t requested = 0;
int watches = 0;  // the user-interface thread alone starts and ends watches
struct sigaction previous[kSignalCount];
bool installed[kSignalCount] = {};

void record(int signalNumber) {
    if (requested == 0) requested = signalNumber;
}

}  // namespace

StopRequestWatch::StopRequestWatch() {
    if (watches++ > 0) return;
    struct sigaction recordIt {};
    recordIt.sa_handler = record;
    sigemptyset(&recordIt.sa_mask);
    // Other calls carry on; a poll still returns early, which is what wakes a wait.
    recordIt.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        installed[i] = sigaction(kStopSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN &&
                       sigaction(kStopSignals[i], &recordIt, nullptr) == 0;
    }
}

StopRequestWatch::~StopRequestWatch() {
    if (--watches > 0) return;
    for (int i = 0; i < kSignalCount; ++i) {
        if (installed[i]) sigaction(kStopSignals[i], &previous[i], nullptr);
        installed[i] = false;
    }
    if (requested != 0) exitForStopRequest(requested);
}

int requestedStopSignal() { return requested; }

}  // namespace kirvo::platform
