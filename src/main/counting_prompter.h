#pragma once

// Passes every message on and counts them (notices aside), so that command
// mode can tell a run that a message stopped from one that went through.

#include "pipeline/prompter.h"

namespace kirvo {

class CountingPrompter : public Prompter {
public:
    explicit CountingPrompter(Prompter& inner) : inner_(inner) {}

    int MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) override {
        ++shown_;
        return inner_.MsgBoxCheck(owner, prompt, buttons);
    }
    void ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                          const std::string& place) override {
        ++shown_;
        inner_.ShowErrorMessage(owner, number, description, place);
    }
    // Not counted: the run goes on.
    void ShowNotice(WindowHandle owner, const std::string& text) override { inner_.ShowNotice(owner, text); }
    int shown() const { return shown_; }

private:
    Prompter& inner_;
    int shown_ = 0;
};

}  // namespace kirvo
