/*
 * Decides what the About window shows, its size, and what a key or a click on the link does. Texts
 * and link are put together at each call from the shared state; between calls only the expanded
 * and visited flags are kept here.
 */
#include "view/about_rules.h"

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "pipeline/version.h"
#include "storage/settings_keys.h"

namespace kirvo {

namespace {

constexpr const char* kBuildText = "1";

}  // namespace

AboutTexts AboutRules::Texts() const {
    const int offset = state_.LanguageOffset;
    AboutTexts t;
    t.caption = "Kirvo - About";
    t.name = "Kirvo";
    t.version = "Version " + VersionString();
    t.build = std::string("Build ") + kBuildText;
    t.notice = "A front end for MML compilers.";
    t.link = "Go to distribution page";
    t.ok = LoadResString(strings::kAboutOk, offset);
    t.tips = "Tips";
    t.tipsText = LoadResString(strings::kAboutShortcutKeys, offset);
    return t;
}

AboutSize AboutRules::Size() const {
    return {kAboutWidth, expanded_ ? kAboutExpandedHeight : kAboutCollapsedHeight};
}

AboutKeyAnswer AboutRules::Form_KeyDown(int keyCode, int shift, const WindowRect& current,
                                        ScreenSize screen) const {
    AboutKeyAnswer answer;
    const KeyboardMoveResize moved = blnKeyboardMoveResize(current, keyCode, shift, false, screen);
    // The rect is read only after used() has confirmed there is one. A move wins over the Esc test
    // below.
    if (moved.used()) {
        answer.placed = *moved.placed;
        answer.action = AboutAction::Move;
        answer.used = true;
        return answer;
    }
    // The shift state is not tested, so Esc hides with Shift or Ctrl held too.
    if (keyCode == kKeyEscape) return {AboutAction::Hide, true, {}};
    return {};
}

ShellRequest AboutRules::LinkRequest() const {
    ShellRequest request;
    request.program = readString(settings::AboutUrl, state_.SettingsFile);
    request.showCommand = kAboutLinkShowCommand;
    return request;
}

ShellResult AboutRules::lblLabel2_Click() {
    const ShellResult result = RunProgram(state_, LinkRequest());
    // Set without looking at the result, so a failed start marks the link as well.
    visited_ = true;
    return result;
}

}  // namespace kirvo
