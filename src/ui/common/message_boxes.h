#pragma once

// Message boxes for the Prompter port, and the conversion between widgets and
// the core's owner-window handles.

#include "pipeline/prompter.h"

class QWidget;

namespace kirvo {

WindowHandle toWindowHandle(QWidget* widget);
QWidget* toWidget(WindowHandle handle);

class QtPrompter : public Prompter {
public:
    int MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) override;
    void ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                          const std::string& place) override;
};

}  // namespace kirvo
