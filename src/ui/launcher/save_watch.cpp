#include "ui/launcher/save_watch.h"

#ifdef _WIN32
#include <QWinEventNotifier>
#else
#include <QSocketNotifier>
#endif

namespace kirvo {
namespace {

#ifdef _WIN32
using Notifier = QWinEventNotifier;
Notifier* makeNotifier(long long handle, QObject* parent) {
    return new Notifier(reinterpret_cast<Qt::HANDLE>(static_cast<qintptr>(handle)), parent);
}
#else
using Notifier = QSocketNotifier;
Notifier* makeNotifier(long long handle, QObject* parent) {
    return new Notifier(static_cast<qintptr>(handle), QSocketNotifier::Read, parent);
}
#endif

}  // namespace

SaveWatch::SaveWatch(std::function<void()> changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {}

// The notifier goes before the handle it listens to is closed.
SaveWatch::~SaveWatch() { delete notifier_; }

void SaveWatch::follow(const std::string& file) {
    if (file == file_) return;
    file_ = file;
    if (file.empty() || !watch_.watch(file)) watch_.stop();
    listen();
}

// The ready handle only changes when a watch stops or fails: the notifier
// is made again only then.
void SaveWatch::listen() {
    const long long handle = watch_.readyHandle();
    if (handle == handle_) return;
    handle_ = handle;
    if (auto* old = static_cast<Notifier*>(notifier_)) {
        // A change of target may come from inside this notifier's own signal.
        old->setEnabled(false);
        old->deleteLater();
        notifier_ = nullptr;
    }
    if (handle < 0) return;
    auto* notifier = makeNotifier(handle, this);
    connect(notifier, &Notifier::activated, this, &SaveWatch::onReady);
    notifier_ = notifier;
}

void SaveWatch::onReady() {
    if (watch_.takeEvents() && changed_) changed_();
}

}  // namespace kirvo
