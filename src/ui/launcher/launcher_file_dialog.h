#pragma once

// The launcher's open-file dialog on the common dialog's rules: the request
// the core forms goes to blnSelectFile with whatever runner shows it.

#include "launcher/file_dialog_port.h"
#include "view/common_dialog.h"

namespace kirvo {

class LauncherFileDialog : public FileDialogPort {
public:
    explicit LauncherFileDialog(FileDialogRunner& runner) : runner_(runner) {}
    std::optional<std::string> blnSelectFile(const FileDialogRequest& request) override;

private:
    FileDialogRunner& runner_;
};

}  // namespace kirvo
