#include "platform/instance_channel.h"

namespace kirvo::platform {
namespace {

// A request: "activate\n", then optionally "file\n" and the path's bytes up
// to the end of the request (a path may hold any byte but NUL).
constexpr std::string_view kActivate = "activate\n";
constexpr std::string_view kFileHeader = "file\n";

}  // namespace

std::string instanceRequestBytes(const std::string& file) {
    std::string request(kActivate);
    if (!file.empty()) {
        // One byte past the limit is enough for the holder to see that the
        // path is too long.
        request += kFileHeader;
        request.append(file, 0, kMaxHandedOverPath + 1);
    }
    return request;
}

InstanceRequest parseInstanceRequest(std::string_view bytes) {
    InstanceRequest request;
    if (bytes.substr(0, kActivate.size()) != kActivate) return request;
    request.activate = true;
    bytes.remove_prefix(kActivate.size());
    if (bytes.substr(0, kFileHeader.size()) != kFileHeader) return request;
    bytes.remove_prefix(kFileHeader.size());
    request.file = std::string(bytes.substr(0, kMaxHandedOverPath));
    request.fileUnusable = bytes.empty() || bytes.size() > kMaxHandedOverPath || bytes.find('\0') != std::string_view::npos;
    return request;
}

}  // namespace kirvo::platform
