/*
 * Holds the claim to be the one running instance of a program folder and turns later starts into
 * Qt signals. blnPrevInstance makes the claim and, if it succeeds, attaches a notifier to the
 * channel's handle; the event loop then calls onReady, which emits one anotherStart for each
 * waiting request.
 */
#include "ui/common/instance_guard.h"

#ifdef _WIN32
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

namespace kirvo {

InstanceGuard::InstanceGuard(const std::string& programFolder, QObject* parent)
    : QObject(parent), channel_(programFolder) {}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::blnPrevInstance(bool activate, const std::string& handOver) {
    // Set before claim, which is where a running instance is asked to come forward.
    channel_.setHandOver(handOver);
    if (channel_.claim(activate) == platform::InstanceClaim::OtherRuns) return true;
    // A negative handle leaves nothing to watch, and a repeated call keeps the first notifier.
    if (channel_.readyHandle() >= 0 && !notifier_) {
        const long long handle = channel_.readyHandle();
#ifdef _WIN32
        auto* notifier = new QWinEventNotifier(reinterpret_cast<Qt::HANDLE>(static_cast<qintptr>(handle)));
        connect(notifier, &QWinEventNotifier::activated, this, &InstanceGuard::onReady);
#else
        auto* notifier = new QSocketNotifier(static_cast<qintptr>(handle), QSocketNotifier::Read);
        connect(notifier, &QSocketNotifier::activated, this, &InstanceGuard::onReady);
#endif
        notifier_.reset(notifier);
    }
    return false;
}

void InstanceGuard::onReady() {
    for (const platform::InstanceRequest& request : channel_.takeRequests()) emit anotherStart(request);
}

}  // namespace kirvo
