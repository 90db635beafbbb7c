#pragma once

// The port through which the core asks and tells the user. The UI implements it
// with message boxes; command mode without a display and tests use their own.

#include <string>
#include <string_view>

#include "platform/window_handle.h"

namespace kirvo {

// Windows message-box answers.
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Windows message-box button codes as the program uses them.
inline constexpr int kButtonsInfoOk = 64;
inline constexpr int kButtonsInfoOkCancel = 65;
inline constexpr int kButtonsInfoYesNo = 68;
inline constexpr int kButtonsQuestionYesNo = 36;
inline constexpr int kButtonsExclamationOk = 48;

enum class MessageKind { Check, Error };

class Prompter {
public:
    virtual ~Prompter() = default;
    // Raises owner (0: none), asks with the given buttons, returns the answer.
    virtual int MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) = 0;
    virtual void ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                                  const std::string& place) = 0;
    // Tells of something the run works around and goes on (an exclamation
    // box with OK); unlike the messages above it never stops a command-mode
    // run.
    virtual void ShowNotice(WindowHandle owner, const std::string& text) {
        MsgBoxCheck(owner, text, kButtonsExclamationOk);
    }
};

// description + " (" + number + ":" + place + ")"
std::string ErrorMessageText(int number, std::string_view description, std::string_view place);
// "Kirvo - Check" or "Kirvo - Error".
std::string MessageTitle(MessageKind kind);

}  // namespace kirvo
