// Commands, toolbar and menus: the captions, read through the command table.
#include "launcher/launcher_captions.h"

#include "launcher/launcher_command_table.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"

namespace kirvo {

namespace {

// The configuration window's pages, in order.
constexpr int kConfigPageCaptions[] = {strings::kBasicPage, strings::kCompilePage, strings::kScriptPage,
                                       strings::kFrontendPage, strings::kFilterPage};

}  // namespace

// Walks the popup's slots and then the command rows, so a caption follows its command wherever the
// table puts it. menu[i] belongs to popup item i.
LauncherCaptions launcherCaptions(int languageOffset) {
    LauncherCaptions captions;
    const auto& slots = popupSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const PopupSlot& slot = slots[i];
        // A command slot carries caption 0 and takes its text from the command's row; separators
        // and submenus hold their own id.
        const int id = slot.kind == PopupSlotKind::Command ? commandRow(slot.command).caption : slot.caption;
        captions.menu[i] = LoadResString(id, languageOffset);
    }
    for (const LauncherCommandRow& row : launcherCommands()) {
        // Commands without a button hold kNoSlot, -1, which the cast below would turn into a huge
        // index.
        if (row.button != kNoSlot) {
            captions.tooltips[static_cast<std::size_t>(row.button)] = LoadResString(row.tooltip, languageOffset);
        }
    }
    for (const int page : kConfigPageCaptions) captions.configPages.push_back(LoadResString(page, languageOffset));
    captions.deleteLog = LoadResString(strings::kDeleteLog, languageOffset);
    return captions;
}

// Doubles each "&" of text but leaves separator as it is: 1, " : " and "a&b" give "&1 : a&&b".
std::string numberedCaption(std::size_t n, std::string_view separator, std::string_view text) {
    std::string caption = "&" + std::to_string(n) + std::string(separator);
    for (const char c : text) {
        if (c == '&') caption += '&';
        caption += c;
    }
    return caption;
}

}  // namespace kirvo
