/*
 * Ends the process without cleanup, flushing first because _Exit need not.
 */
#include "platform/stop_request.h"

#include <cstdio>
#include <cstdlib>

namespace kirvo::platform {

void exitForStopRequest(int signalNumber) {
    std::fflush(nullptr);
    std::_Exit(128 + signalNumber);
}

}  // namespace kirvo::platform
