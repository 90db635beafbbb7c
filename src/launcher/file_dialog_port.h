#pragma once

// The open-file dialog as the core asks for it.

#include <cstdint>
#include <optional>
#include <string>

#include "storage/app_state.h"
#include "view/common_dialog.h"  // the OFN_ option flags

namespace kirvo {

struct FileDialogRequest {
    WindowHandle owner = 0;
    std::string title;
    // Pairs of description and pattern, all separated by "|"; a pattern may
    // hold several wildcards separated by ";".
    std::string filter;
    int filterIndex = 1;  // the pair selected when the dialog opens, from 1
    std::uint32_t flags = 0;
    std::string initialFolder;
};

class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // The chosen full path; nullopt when the user cancelled or the dialog failed.
    virtual std::optional<std::string> blnSelectFile(const FileDialogRequest& request) = 0;
};

}  // namespace kirvo
