#include "ui/launcher/launcher_file_dialog.h"

namespace kirvo {

std::optional<std::string> LauncherFileDialog::blnSelectFile(const FileDialogRequest& request) {
    // The common dialog always opens on the first filter, which is all the
    // launcher asks for.
    return kirvo::blnSelectFile(runner_, request);
}

}  // namespace kirvo
