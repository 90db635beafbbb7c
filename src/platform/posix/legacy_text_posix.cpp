#include "platform/legacy_text.h"

namespace kirvo::platform {

// POSIX files are UTF-8; bytes that are not are kept as they are.
std::string legacyToUtf8(std::string_view bytes, unsigned) { return std::string(bytes); }

std::string utf8ToLegacy(std::string_view text, unsigned) { return std::string(text); }

}  // namespace kirvo::platform
