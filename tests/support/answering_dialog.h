#pragma once

// A file dialog that gives the answer the test set, and keeps every request.

#include <vector>

#include "view/common_dialog.h"

namespace kirvo::test {

class AnsweringDialog : public FileDialogRunner {
public:
    DialogOutcome answer;
    std::vector<DialogRequest> requests;

    DialogOutcome run(const DialogRequest& request) override {
        requests.push_back(request);
        return answer;
    }
};

}  // namespace kirvo::test
