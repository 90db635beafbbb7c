#include <cstdint>
#include <cstdio>

#include "platform/instance_channel.h"

namespace kirvo::platform {

std::string channelNameFor(const std::string& programFolder) {
    // FNV-1a: stable across runs and builds, which std::hash is not.
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : programFolder) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char text[32];
    std::snprintf(text, sizeof text, "kirvo-%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace kirvo::platform
