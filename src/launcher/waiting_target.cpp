// Watch mode's waiting target: where to watch for it to come back.
#include "launcher/waiting_target.h"

#include "storage/paths.h"

namespace kirvo {

std::string waitingWatchPath(const std::string& target, const std::function<bool(const std::string&)>& isFolder) {
    std::string path = target;
    while (!path.empty()) {
        const std::string folder = FolderOf(path);
        if (folder.empty()) return "";
        if (isFolder(folder)) return path;
        const std::string above = RemoveBackslash(folder);
        if (above == path) return "";
        path = above;
    }
    return "";
}

}  // namespace kirvo
