#include "ui/launcher/launcher_file_dialog.h"

namespace kirvo {

std::optional<std::string> LauncherFileDialog::blnSelectFile(const FileDialogRequest& request) {
    // The common dialog always opens on the first filter, which is all the
    // launcher asks for.
    std::string file;
    if (!kirvo::blnSelectFile(runner_, request.owner, request.title, request.filter, request.flags,
                              request.initialFolder, file)) {
        return std::nullopt;
    }
    return file;
}

}  // namespace kirvo
