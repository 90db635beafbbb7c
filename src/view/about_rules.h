#pragma once

// The About window's rules, free of any toolkit: its texts, its two fixed
// sizes, what a key and a close do, and the link with its visited mark. The
// widget asks and carries out the answer.

#include <string>

#include "pipeline/process_runner.h"
#include "storage/app_state.h"
#include "view/window_geometry.h"

namespace kirvo {

inline constexpr int kAboutWidth = 4470;            // twips, in both states
inline constexpr int kAboutCollapsedHeight = 1860;  // the header alone
inline constexpr int kAboutExpandedHeight = 4740;   // the header and the shortcut list

// The link opens minimized (Windows show command 2) in the desktop's browser.
inline constexpr int kAboutLinkShowCommand = 2;

struct RgbColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const RgbColour&, const RgbColour&) = default;
};
inline constexpr RgbColour kVisitedLinkColour{127, 0, 127};

enum class AboutAction {
    None,
    Hide,   // the window becomes invisible; its state stays
    Move,   // place the window at the answer's rect
    Close,  // the unload goes on
};

struct AboutKeyAnswer {
    AboutAction action = AboutAction::None;
    bool used = false;  // the key goes no further
    WindowRect placed;  // Move
};

struct AboutSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const AboutSize&, const AboutSize&) = default;
};

// The texts of the window in the current language.
struct AboutTexts {
    std::string caption;
    std::string name;
    std::string version;
    std::string build;
    std::string notice;
    std::string link;
    std::string ok;
    std::string tips;
    std::string tipsText;  // the shortcut list
};

class AboutRules {
public:
    explicit AboutRules(AppState& state) : state_(state) {}

    // Read at every call, so that a language switch shows at the next reload.
    AboutTexts Texts() const;

    bool Expanded() const { return expanded_; }
    // cmdCommand(1): shows or hides the shortcut list.
    void Tips() { expanded_ = !expanded_; }
    // Form_Resize: whatever size was asked for, the window keeps this one.
    AboutSize Size() const;
    // The shortcut list takes input exactly while it is shown.
    bool TextEnabled() const { return expanded_; }

    // Every key the window sees (on its buttons, its text box or itself).
    // Ctrl+cursor keys move the window; the size stays. Esc hides.
    AboutKeyAnswer Form_KeyDown(int keyCode, int shift, const WindowRect& current, ScreenSize screen) const;

    // The distribution page, as the link starts it.
    ShellRequest LinkRequest() const;
    // lblLabel2_Click: starts the page and marks the link visited for the rest
    // of the run, whether or not a browser started.
    ShellResult lblLabel2_Click();
    bool LinkVisited() const { return visited_; }

    // A close hides the window until the program ends.
    AboutAction Form_Unload() const { return state_.Terminating ? AboutAction::Close : AboutAction::Hide; }

private:
    AppState& state_;
    bool expanded_ = false;
    bool visited_ = false;
};

}  // namespace kirvo
