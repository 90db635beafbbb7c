#pragma once

// The open-file dialog as the core asks for it.

#include <optional>
#include <string>

#include "view/common_dialog.h"  // the request and the OFN_ option flags

namespace kirvo {

class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // The chosen full path; nullopt when the user cancelled or the dialog failed.
    virtual std::optional<std::string> blnSelectFile(const FileDialogRequest& request) = 0;
};

}  // namespace kirvo
