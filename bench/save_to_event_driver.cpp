// Watches one file with the program's file watch and writes a line "event"
// to standard output each time a look at the events finds one about it, for
// bench/save_to_event.py (which builds it against the core library).
// Usage: save_to_event_driver FILE
// Prints "ready" once watching; ends when standard input is closed.
#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "platform/file_watch.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_to_event_driver FILE\n");
        return 2;
    }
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
            if (write(STDOUT_FILENO, "event\n", 6) != 6) return 1;
        }
    }
}
