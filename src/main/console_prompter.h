#pragma once

// A Prompter for runs without a display: it writes each message as one line,
// in the console's output code page, and never waits, answering with the
// choice that changes nothing.

#include <iosfwd>

#include "pipeline/prompter.h"
#include "platform/legacy_text.h"

namespace kirvo {

class ConsolePrompter : public Prompter {
public:
    ConsolePrompter();  // writes to standard error
    explicit ConsolePrompter(std::ostream& out, unsigned codePage = platform::kConsoleOutputCodePage);

    // OK for an OK-only box, No for Yes/No, Cancel wherever there is one.
    int MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) override;
    void ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                          const std::string& place) override;

private:
    std::ostream& out_;
    unsigned codePage_;
};

// The answer ConsolePrompter gives for a buttons code.
int SafeAnswerFor(int buttons);

}  // namespace kirvo
