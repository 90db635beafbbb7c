#pragma once

// The open and save file dialogs on Qt's own dialog widget. The widget is used
// on every platform, since the checks that keep the dialog open (a missing
// folder, a name to create) run inside it; the owner handle is the owning
// widget (ui/common/message_boxes.h converts both ways).

#include "view/common_dialog.h"

namespace kirvo {

class QtFileDialogRunner : public FileDialogRunner {
public:
    DialogOutcome run(const DialogRequest& request) override;
};

}  // namespace kirvo
