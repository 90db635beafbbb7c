#pragma once
#ifdef __linux__

// Counts the rewrites of a file: each atomic rewrite renames a temporary
// over it. Events are queued before the rename returns, so count() needs
// no wait. The temporaries' moves are watched too: the kernel merges
// identical events that follow each other unread.

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "storage/paths.h"

namespace kirvo::test {

class RewriteCounter {
public:
    explicit RewriteCounter(const std::string& file)
        : name_(FileName(file)), descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(descriptor_, FolderOf(file).c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~RewriteCounter() { close(descriptor_); }
    RewriteCounter(const RewriteCounter&) = delete;
    RewriteCounter& operator=(const RewriteCounter&) = delete;

    int count() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(descriptor_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name) ++count_;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    std::string name_;
    int descriptor_;
    int count_ = 0;
};

}  // namespace kirvo::test

#endif
