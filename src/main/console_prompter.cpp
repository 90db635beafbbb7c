#include "main/console_prompter.h"

#include <iostream>

namespace kirvo {

int SafeAnswerFor(int buttons) {
    switch (buttons & 0xF) {
    case 0:  // OK
        return kAnswerOk;
    case 4:  // Yes, No
        return kAnswerNo;
    default:  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
        return kAnswerCancel;
    }
}

ConsolePrompter::ConsolePrompter() : out_(std::cerr) {}

ConsolePrompter::ConsolePrompter(std::ostream& out) : out_(out) {}

int ConsolePrompter::MsgBoxCheck(WindowHandle /*owner*/, const std::string& prompt, int buttons) {
    out_ << MessageTitle(MessageKind::Check) << ": " << prompt << '\n' << std::flush;
    return SafeAnswerFor(buttons);
}

void ConsolePrompter::ShowErrorMessage(WindowHandle /*owner*/, int number, const std::string& description,
                                       const std::string& place) {
    out_ << MessageTitle(MessageKind::Error) << ": " << ErrorMessageText(number, description, place) << '\n'
         << std::flush;
}

}  // namespace kirvo
