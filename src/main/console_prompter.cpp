/*
 * Both message methods build a UTF-8 text, convert it to the prompter's code page and flush it at
 * once; a question then gets its answer from SafeAnswerFor, with no input read.
 */
#include "main/console_prompter.h"

#include <iostream>

#include "platform/legacy_text.h"

namespace kirvo {

int SafeAnswerFor(int buttons) {
    // Only the low four bits choose the button set; flags above them are masked off, so 0x24 is
    // handled as 4 and answers No.
    switch (buttons & 0xF) {
    case 0:  // OK
        return kAnswerOk;
    case 4:  // Yes, No
        return kAnswerNo;
    default:  // OK/Cancel, Yes/No/Cancel, Retry/Cancel
        return kAnswerCancel;
    }
}

ConsolePrompter::ConsolePrompter() : ConsolePrompter(std::cerr) {}

ConsolePrompter::ConsolePrompter(std::ostream& out, unsigned codePage) : out_(out), codePage_(codePage) {}

int ConsolePrompter::MsgBoxCheck(WindowHandle /*owner*/, const std::string& prompt, int buttons) {
    out_ << platform::utf8ToLegacy(MessageTitle(MessageKind::Check) + ": " + prompt + "\n",
                                   codePage_)
         << std::flush;
    return SafeAnswerFor(buttons);
}

void ConsolePrompter::ShowErrorMessage(WindowHandle /*owner*/, int number, const std::string& description,
                                       const std::string& place) {
    out_ << platform::utf8ToLegacy(MessageTitle(MessageKind::Error) + ": " +
                                       ErrorMessageText(number, description, place) + "\n",
                                   codePage_)
         << std::flush;
}

}  // namespace kirvo
