// Watches one file and writes a line "event NS" to standard output each time a
// look at the events finds one about it, for bench/save_to_event.py (which
// builds it against the core library): with the program's file watch, or
// with --raw by raw inotify on the file's folder (write-close, rename in,
// delete naming the file), the floor of any watch of that kind. NS is the
// monotonic clock when the look found it, so that the pipe's wake-up is not
// counted.
// Usage: save_to_event_driver [--raw] FILE
// Prints "ready" once watching; ends when standard input is closed.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/file_watch.h"

namespace {

bool report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[48];
    const int size = std::snprintf(line, sizeof line, "event %lld\n",
                                   static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    return write(STDOUT_FILENO, line, static_cast<std::size_t>(size)) == size;
}

int watchRaw(const std::string& file) {
    const auto slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    pollfd ready[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        if (poll(ready, 2, -1) < 0) continue;
        if (ready[1].revents != 0) return 0;
        bool about = false;
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name == event->name) about = true;
                at += sizeof(inotify_event) + event->len;
            }
        }
        if (about && !report()) return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool raw = argc == 3 && std::strcmp(argv[1], "--raw") == 0;
    if (argc != 2 && !raw) {
        std::fprintf(stderr, "usage: save_to_event_driver [--raw] FILE\n");
        return 2;
    }
    if (raw) return watchRaw(argv[2]);
    kirvo::platform::FileWatch watch;
    if (!watch.watch(argv[1])) {
        std::fprintf(stderr, "save_to_event_driver: cannot watch %s\n", argv[1]);
        return 1;
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    pollfd ready[2] = {{static_cast<int>(watch.readyHandle()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        if (poll(ready, 2, -1) < 0) continue;
        if (ready[1].revents != 0) return 0;
        if ((ready[0].revents & POLLIN) != 0 && watch.takeEvents()) {
            if (!report()) return 1;
        }
    }
}
