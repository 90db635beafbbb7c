// Target file and file filter: how a file becomes the target (drops, the
// open dialog, the history, the start), with the filter's configuration.
#include <filesystem>
#include <string_view>

#include "launcher/launcher.h"
#include "pipeline/editor_start.h"
#include "pipeline/file_filter.h"
#include "pipeline/macros.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/fs_path.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

constexpr std::string_view kStandardFilter =
    "MML File (*.mml)|*.mml|MUS File (*.mus)|*.mus|Text File (*.txt)|*.txt|All files (*.*)|*.*";

// A full path without control characters: what another start sends for a
// file it was given. Anything else did not come from a command line.
bool usableHandedOverPath(const std::string& path) {
    // A relative path is refused because it would be resolved against this process's current
    // folder, not that of the start that sent it.
    if (path.empty() || !platform::toFsPath(path).is_absolute()) return false;
    // The bytes are read as unsigned so that those of non-ASCII UTF-8 characters, 0x80 and up, do
    // not turn negative and count as control characters.
    for (const unsigned char c : path) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool isStandardExtension(const std::string& path) {
    const std::string ext = toUpperAscii(FileExtension(path));
    return ext == "MML" || ext == "MUS" || ext == "TXT";
}

}  // namespace

// The configuration is chosen by extension before the file becomes the target. A question is asked
// when the filters match nothing, or when there are no filter items and the extension is not a
// standard one: song.mml then passes silently, song.abc asks. Declining keeps the previous target.
void Launcher::SetFile(const std::string& path) {
    const std::string file = UnquotePath(path);
    if (!blnFileExists(file)) return;
    const std::int32_t code = blnAutoChangeConfigBystrGetExtension(file);
    const bool ask = (code == kFilterNoItems && !isStandardExtension(file)) || code == kFilterNoMatch;
    if (ask && !blnSetFileInfo(file)) return;
    SetWatchFile(file);
    WatchFileOptionChk();
}

bool Launcher::blnSetFileInfo(const std::string& path) {
    const std::string prompt = path + "\n" + text(strings::kSetAsTarget) + "\n" + text(strings::kOkQuestion);
    return prompter_.MsgBoxCheck(owner(), prompt, kButtonsInfoOkCancel) == kAnswerOk;
}

std::int32_t Launcher::blnAutoChangeConfigBystrGetExtension(const std::string& path) {
    std::string name;
    const std::int32_t code = lngGetConfigByExtension(path, name, state_.SettingsFile);
    if (code == kFilterConfigurationFound) {
        tellRefusedWrite(state_.SettingsFile, writeString(settings::CurrentConfiguration, name, state_.SettingsFile));
        ViewUpdate_Configure();
    }
    return code;
}

void Launcher::SetWatchFile(const std::string& path) {
    // Any target chosen ends the wait for the one that went missing.
    endWait();
    // A verdict tells of the target it was made for.
    if (path != state_.TargetFile && lastCompile_) {
        lastCompile_.reset();
        showPanelOne();
    }
    const bool wasOn = watchOn_;
    watchOn_ = false;
    state_.TargetFile = path;
    missingSince_.reset();
    if (const auto stamp = ports_.clock.fileStamp(path)) {
        StampTime_ = stamp;
        watchOn_ = wasOn;
    } else {
        state_.TargetFile.clear();
    }
    setTitleForTarget();
    publishTimer();
    ViewUpdate();
}

// Works on state_.TargetFile, so SetWatchFile must have run first. If the file is gone by now,
// watching is switched off and the history stays as it was.
void Launcher::WatchFileOptionChk() {
    const std::string& settingsFile = state_.SettingsFile;
    if (blnFileExists(state_.TargetFile)) {
        RefreshIcon();
        // One decision on three keys of one section: read together, before
        // the editor starts (which may show a message).
        bool minimize = false, open = false, watch = false;
        {
            const IniReadScope options;
            minimize = readFlag(settings::AutoMinimize, settingsFile);
            open = readFlag(settings::AutoOpen, settingsFile);
            watch = readFlag(settings::AutoWatch, settingsFile);
        }
        if (minimize) minimizeWindow();
        if (open) startEditor();
        // AutoWatch can only switch watching on; when it is not set, the state SetWatchFile
        // carried over stays.
        if (watch) ViewChange_OnOff(true);
        HistoryUpdate();
    } else {
        ViewChange_OnOff(false);
    }
    ViewUpdate();
}

void Launcher::startEditor() { RunProgram(state_, EditorRequest(state_, state_.TargetFile, owner())); }

// One target is possible at a time, so only the first path counts and the rest are ignored.
void Launcher::dropFiles(const std::vector<std::string>& paths) {
    if (!paths.empty()) SetFile(paths.front());
}

void Launcher::anotherStart(const std::optional<std::string>& file, bool unusable) {
    if (state_.InTray) CMD_OutIconFromTaskTray();
    if (!file) return;
    if (unusable || !usableHandedOverPath(*file)) {
        showStatus(text(strings::kHandedOverUnusable));
    } else if (!blnPathExists(*file)) {
        showStatus(text(strings::kHandedOverMissing) + *file);
    } else if (!isRegularFile(*file)) {
        // A folder, a FIFO or a device: a compile would read nothing or wait for ever.
        showStatus(text(strings::kHandedOverNoFile) + *file);
    } else {
        dropFiles({*file});
    }
}

void Launcher::CMD_ShowFileDialog() {
    // The user picks the target now: the missing one is waited for no more.
    endWait();
    const std::string recent = History_.empty() ? std::string() : History_.front();
    FileDialogRequest request;
    request.owner = owner();
    request.title = text(strings::kSetTargetFile);
    request.filter = strGetFilter();
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
    request.initialFolder = blnPathExists(recent) ? FolderOf(recent) : ProgramFolder();
    const std::optional<std::string> file = blnSelectFile(ports_.fileDialog, request);
    if (!file) return;
    // The user agreed to create it: a text file with one empty line.
    if (!blnPathExists(*file)) WriteTextFile(*file, "");
    SetWatchFile(*file);
    blnAutoChangeConfigBystrGetExtension(*file);
    WatchFileOptionChk();
}

std::string Launcher::strGetFilter() const {
    const std::string& settingsFile = state_.SettingsFile;
    if (readCount(settings::FileFilters, settingsFile) <= 0) return std::string(kStandardFilter);
    const std::vector<std::string> names = readNumberedList(settings::FilterName, settingsFile);
    const std::vector<std::string> lists = readNumberedList(settings::FilterExtensions, settingsFile);
    std::string filter;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // A count beyond the items written would list that many empty entries.
        if (names[i].empty() && lists[i].empty()) continue;
        // Each extension gets its own asterisk: the name Music with the list .mml;.mus becomes
        // Music|*.mml;*.mus| here. The bar after the last entry is taken off below.
        filter += names[i] + "|*" + replaceAll(lists[i], ";", ";*") + "|";
    }
    if (!filter.empty()) filter.pop_back();
    return filter;
}

}  // namespace kirvo
