#include "launcher/launcher_captions.h"

#include "pipeline/string_table.h"

namespace kirvo {

namespace {

constexpr int kFirstTooltip = 100;      // button i: text 100 + i
constexpr int kFirstMenuCaption = 130;  // popup item i: text 130 + i
constexpr int kFirstConfigPage = 180;   // the configuration window's five pages
constexpr int kConfigPages = 5;
constexpr int kDeleteLog = 114;

}  // namespace

LauncherCaptions launcherCaptions(int languageOffset) {
    LauncherCaptions captions;
    for (std::size_t i = 0; i < captions.menu.size(); ++i) {
        captions.menu[i] = LoadResString(kFirstMenuCaption + static_cast<int>(i), languageOffset);
    }
    for (std::size_t i = 1; i < captions.tooltips.size(); ++i) {
        captions.tooltips[i] = LoadResString(kFirstTooltip + static_cast<int>(i), languageOffset);
    }
    for (int page = 0; page < kConfigPages; ++page) {
        captions.configPages.push_back(LoadResString(kFirstConfigPage + page, languageOffset));
    }
    captions.deleteLog = LoadResString(kDeleteLog, languageOffset);
    return captions;
}

std::string numberedCaption(std::size_t n, std::string_view separator, std::string_view text) {
    std::string caption = "&" + std::to_string(n) + std::string(separator);
    for (const char c : text) {
        if (c == '&') caption += '&';
        caption += c;
    }
    return caption;
}

}  // namespace kirvo
