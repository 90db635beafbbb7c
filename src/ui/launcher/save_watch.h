#pragma once

// Saves of the watched target reported inside the event loop, so that watch
// mode compiles at once instead of at its next timer tick; also the return of
// a target that went missing.

#include <QObject>

#include <functional>
#include <string>

#include "platform/file_watch.h"

namespace kirvo {

class SaveWatch : public QObject {
    Q_OBJECT
public:
    // changed runs when the file was saved, deleted or renamed away.
    explicit SaveWatch(std::function<void()> changed, QObject* parent = nullptr);
    ~SaveWatch() override;

    // Watches file, "" for none; the same file again changes nothing. A file
    // that cannot be watched is left to the timer.
    void follow(const std::string& file);
    const std::string& file() const { return file_; }
    bool watching() const { return watch_.readyHandle() >= 0; }
    // Every save of the file is reported (a local file system).
    bool reportsEverySave() const { return watch_.reportsEverySave(); }

private:
    void onReady();
    void listen();

    platform::FileWatch watch_;
    std::function<void()> changed_;
    std::string file_;
    long long handle_ = -1;
    QObject* notifier_ = nullptr;  // a child of this object
};

}  // namespace kirvo
