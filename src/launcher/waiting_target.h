#pragma once

// A watch-mode target that went missing waits to come back: the path whose
// appearance is watched for is the first one missing on the way down from
// the nearest folder that still exists.

#include <functional>
#include <string>

namespace kirvo {

// The target itself while its folder exists; else the missing folder right
// below the nearest existing one ("/music/album" for /music/album/cd1/song.mml
// when only /music exists). "" when no folder on the way exists.
std::string waitingWatchPath(const std::string& target, const std::function<bool(const std::string&)>& isFolder);

}  // namespace kirvo
