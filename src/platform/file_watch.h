#pragma once

// Tells at once when one file has been saved, so that watch mode need not
// wait for its next timer tick. It watches the file's folder, not the file,
// so that every way editors save is seen: writing in place, writing a
// temporary file and renaming it over the target, or deleting and creating
// it again. A save is reported when it is complete (the writer closed the
// file, or the new file was renamed into place), never for each write of a
// half-written file. Deletion and renaming away are reported too, so the
// caller can recheck. An event is only a hint: the caller still compares the
// file's time stamp itself, and keeps its timer for what no event tells
// (a file system that gives no notices, a network share).
//
// No thread: the caller watches readyHandle() in its event loop and calls
// takeEvents() when it is ready. One implementation per platform.

#include <cstdint>
#include <memory>
#include <string>

namespace kirvo::platform {

class FileWatch {
public:
    FileWatch();  // not watching
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Watches the folder of file (as the path names it) for saves of that
    // name, replacing any earlier watch. On POSIX, when file is a symbolic
    // link, the folder of the file it leads to is watched as well, so saves
    // through the link are seen. False when the folder cannot be watched
    // (missing, not a folder, no such service); the object is then not
    // watching at all.
    bool watch(const std::string& file);

    // Stops watching; readyHandle() is -1 afterwards.
    void stop();

    // The handle that becomes ready when events are pending: a non-blocking,
    // close-on-exec descriptor on POSIX, an event handle on Windows; -1 when
    // not watching. It stays the same from one watch() to the next while
    // each succeeds, and changes only after stop() or a failed watch().
    long long readyHandle() const;

    // Takes every pending event without blocking. True when one of them
    // concerned the file: a save, a deletion or renaming away, the folder
    // itself going away, or events lost because too many came at once. On
    // POSIX a folder made or renamed into place under the name counts too,
    // so a path being rebuilt can be followed down.
    bool takeEvents();

    // True while watching and every save of the file is reported: each
    // watched folder is on a file system of this machine. A network or
    // user-space file system reports only what this machine does to it, so
    // there the caller's timer stays the only way to see the rest.
    bool reportsEverySave() const;

    // Whether this platform can watch at all.
    static bool available();

private:
    struct State;  // the platform's part
    std::unique_ptr<State> state_;
};

#ifdef __linux__
// Whether a file system type (statfs's f_type) is one of this machine's own,
// whose every change the kernel reports: not a network share (NFS, SMB, AFS,
// Ceph, 9P...) nor a user-space file system (FUSE: sshfs and the like).
bool isLocalFileSystem(std::uint64_t type);
#endif

}  // namespace kirvo::platform
