#pragma once

// A window as the system knows it, passed down to the calls that need an
// owner (message boxes, the shell's own prompts); 0 for none.

#include <cstdint>

namespace kirvo {

using WindowHandle = std::uintptr_t;

}  // namespace kirvo
