#include "platform/instance_channel.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace kirvo::platform {
namespace {

// The listening instance holds a named mutex; an auto-reset event named after
// it carries the requests to come forward.
std::wstring eventName(const std::string& address) { return toWide(address + "-activate"); }

HANDLE asHandle(long long value) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(value)); }
long long asValue(HANDLE handle) { return static_cast<long long>(reinterpret_cast<INT_PTR>(handle)); }

}  // namespace

InstanceChannel::InstanceChannel(const std::string& programFolder)
    : address_("Local\\" + channelNameFor(programFolder)) {}

InstanceChannel::~InstanceChannel() {
    if (listener_ >= 0) CloseHandle(asHandle(listener_));
    if (activation_ >= 0) CloseHandle(asHandle(activation_));
}

bool InstanceChannel::otherInstanceRunning(bool activate) {
    if (listener_ >= 0) return false;
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, toWide(address_).c_str());
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    if (activate) {
        if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName(address_).c_str())) {
            SetEvent(event);
            CloseHandle(event);
        }
    }
    return true;
}

bool InstanceChannel::listen() {
    if (listener_ >= 0) return true;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, toWide(address_).c_str());
    if (mutex == nullptr) return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    listener_ = asValue(mutex);
    if (HANDLE event = CreateEventW(nullptr, FALSE, FALSE, eventName(address_).c_str())) activation_ = asValue(event);
    return true;
}

long long InstanceChannel::readyHandle() const { return activation_; }

bool InstanceChannel::takeActivationRequests() {
    return activation_ >= 0 && WaitForSingleObject(asHandle(activation_), 0) == WAIT_OBJECT_0;
}

}  // namespace kirvo::platform
