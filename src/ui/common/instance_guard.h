#pragma once

// The instance rendezvous inside the event loop: another instance's request
// to come forward arrives as a signal.

#include <QObject>

#include <memory>
#include <string>

#include "platform/instance_channel.h"

namespace kirvo {

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit InstanceGuard(const std::string& programFolder, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // True when another instance of this program folder runs (with activate
    // it is asked to come forward and given handOver, a full path or "");
    // otherwise this instance holds the claim from now on.
    bool blnPrevInstance(bool activate, const std::string& handOver = {});

signals:
    // Another start asked this instance to come forward, with the file it
    // was started with, if any.
    void anotherStart(const kirvo::platform::InstanceRequest& request);

private:
    void onReady();

    platform::InstanceChannel channel_;
    std::unique_ptr<QObject> notifier_;
};

}  // namespace kirvo
