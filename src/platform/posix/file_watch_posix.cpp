#include "platform/file_watch.h"

#if __has_include(<sys/inotify.h>)

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace kirvo::platform {
namespace {

// A save shows as the writer closing the file or a file renamed into place;
// creation, deletion and renaming away are taken so the caller can recheck.
// Plain writes (IN_MODIFY) are left out: they come while the file is half
// written.
constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A drain reads at most this much, so that a folder flooded with events
// cannot hold the caller; what is left keeps the handle ready.
constexpr std::size_t kReadBuffer = 16 * 1024;
constexpr int kMaxReadsPerDrain = 64;

}  // namespace

bool isLocalFileSystem(std::uint64_t type) {
    constexpr std::uint64_t kRemote[] = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x65735546,  // FUSE
        0x5346414F,  // AFS
        0x00C36400,  // Ceph
        0x01021997,  // 9P
        0x73757245,  // Coda
        0x564C,      // NCP
        0x47504653,  // GPFS
        0x0BD00BD0,  // Lustre
    };
    return std::find(std::begin(kRemote), std::end(kRemote), type) == std::end(kRemote);
}

namespace {

struct Entry {
    std::string folder;  // absolute, so a later change of the current folder does not matter
    std::string name;
    int descriptor = -1;
};

// "/a/b" -> "/a" + "b", "/b" -> "/" + "b"; a relative path is taken from the
// current folder.
std::optional<Entry> entryFor(const std::string& path) {
    const auto slash = path.rfind('/');
    Entry entry;
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (entry.name.empty() || entry.name == "." || entry.name == "..") return std::nullopt;
    if (slash == 0) {
        entry.folder = "/";
    } else if (slash != std::string::npos && path[0] == '/') {
        entry.folder = path.substr(0, slash);
    } else {
        char* current = getcwd(nullptr, 0);
        if (current == nullptr) return std::nullopt;
        entry.folder = current;
        std::free(current);
        if (slash != std::string::npos) entry.folder += "/" + path.substr(0, slash);
    }
    return entry;
}

// A new name that is complete at once: a symbolic link, a folder (on the way
// to a file that is awaited), or a second link to a file that exists. A file
// created by opening it is still being written; its close comes as an event
// of its own.
bool createdComplete(const Entry& entry) {
    const std::string path = entry.folder == "/" ? "/" + entry.name : entry.folder + "/" + entry.name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return false;
    return S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1);
}

bool entryConcerns(const Entry& entry, const inotify_event& event) {
    if (event.wd != entry.descriptor) return false;
    // The folder went away, was moved, or can no longer be watched.
    if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) return true;
    if (event.len == 0 || std::strcmp(event.name, entry.name.c_str()) != 0) return false;
    if ((event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) != 0) return true;
    return (event.mask & IN_CREATE) != 0 && createdComplete(entry);
}

}  // namespace

struct FileWatch::State {
    int descriptor = -1;
    std::vector<Entry> entries;
    bool everySaveReported = false;

    ~State() {
        if (descriptor >= 0) close(descriptor);
    }

    bool concerns(const inotify_event& event) const {
        // Events were lost; any of them may have been a save.
        if ((event.mask & IN_Q_OVERFLOW) != 0) return true;
        for (const Entry& entry : entries) {
            if (entryConcerns(entry, event)) return true;
        }
        return false;
    }
};

FileWatch::FileWatch() = default;
FileWatch::~FileWatch() = default;

bool FileWatch::watch(const std::string& file) {
    std::optional<Entry> given = entryFor(file);
    if (!given) {
        stop();
        return false;
    }
    if (!state_) state_ = std::make_unique<State>();
    if (state_->descriptor < 0) state_->descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int descriptor = state_->descriptor;
    if (descriptor < 0) {
        stop();
        return false;
    }

    std::vector<Entry> entries;
    given->descriptor = inotify_add_watch(descriptor, given->folder.c_str(), kFolderEvents);
    if (given->descriptor < 0) {
        stop();
        return false;
    }
    entries.push_back(*given);

    // An editor writing through a link changes the file it leads to, in that
    // file's folder. Best effort: the link's own folder is what must work.
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* resolved = realpath(file.c_str(), nullptr)) {
            std::optional<Entry> real = entryFor(resolved);
            std::free(resolved);
            if (real) {
                real->descriptor = inotify_add_watch(descriptor, real->folder.c_str(), kFolderEvents);
                if (real->descriptor >= 0) entries.push_back(*real);
            }
        }
    }

    // Folders watched before and not now are let go. Watching a folder again
    // gives the same descriptor, which must stay; events already queued for
    // the old entries no longer match any entry.
    for (const Entry& old : state_->entries) {
        bool kept = false;
        for (const Entry& entry : entries) kept = kept || entry.descriptor == old.descriptor;
        if (!kept) inotify_rm_watch(descriptor, old.descriptor);
    }
    state_->entries = std::move(entries);
    state_->everySaveReported = std::all_of(state_->entries.begin(), state_->entries.end(), [](const Entry& entry) {
        struct statfs system {};
        return statfs(entry.folder.c_str(), &system) == 0 &&
               isLocalFileSystem(static_cast<std::uint64_t>(system.f_type));
    });
    return true;
}

void FileWatch::stop() { state_.reset(); }

bool FileWatch::reportsEverySave() const { return state_ && state_->everySaveReported; }

long long FileWatch::readyHandle() const { return state_ ? state_->descriptor : -1; }

bool FileWatch::takeEvents() {
    if (!state_ || state_->descriptor < 0) return false;
    bool concerned = false;
    alignas(inotify_event) char buffer[kReadBuffer];
    for (int reads = 0; reads < kMaxReadsPerDrain;) {
        const ssize_t size = read(state_->descriptor, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) break;  // drained (EAGAIN) or broken
        ++reads;
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            concerned = concerned || state_->concerns(*event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return concerned;
}

bool FileWatch::available() {
    const int descriptor = inotify_init1(IN_CLOEXEC);
    if (descriptor < 0) return false;
    close(descriptor);
    return true;
}

}  // namespace kirvo::platform

#else  // a POSIX system without inotify: the caller keeps to its timer

namespace kirvo::platform {

struct FileWatch::State {};

FileWatch::FileWatch() = default;
FileWatch::~FileWatch() = default;
bool FileWatch::watch(const std::string&) { return false; }
void FileWatch::stop() {}
bool FileWatch::reportsEverySave() const { return false; }
long long FileWatch::readyHandle() const { return -1; }
bool FileWatch::takeEvents() { return false; }
bool FileWatch::available() { return false; }

}  // namespace kirvo::platform

#endif
