// What files dropped on the configuration window and files chosen with its
// Refer buttons do to the values it shows.
#include "config/config_editor.h"
#include "config/executable_check.h"
#include "pipeline/macros.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"

namespace kirvo::config {

namespace {

// One dialog entry is a shown text, a bar and a pattern. programsFilter adds this one behind the
// programs entry with a further bar, so neither half may hold a bar itself.
constexpr std::string_view kAllFiles = "All files(*.*)|*.*";
constexpr std::string_view kLineBreak = "\r\n";

// The folder a file dialog opens in for a field's text: the text's macros
// expanded, and the folder of a file it names.
std::string initialFolderOf(const std::string& fieldText) {
    const std::string expanded = ExpandSystemMacros(fieldText);
    // A text that already names a folder is used whole; anything else is cut down to the folder in
    // front of its last part.
    return blnIsDirectory(expanded) ? expanded : FolderOf(expanded);
}

// The result has no dot: "a.tar.gz" gives "gz", while "Makefile" and "name." both give "". Cutting
// to the file name first keeps a dot in a folder name from counting.
std::string extensionOf(const std::string& path) {
    const std::string name = FileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The file's name as the file system has it; "" for what is no file.
std::string existingFileName(const std::string& path) { return blnFileExists(path) ? FileName(path) : std::string(); }

}  // namespace

// The Refer dialogs of the programs offer programs first: on Windows by
// their extensions, elsewhere as the executable files.
std::string ConfigEditor::programsFilter(bool console) const {
#ifdef _WIN32
    return console ? "EXE/COM file(*.exe/*.com)|*.exe;*.com|All files(*.*)|*.*"
                   : "EXE file(*.exe)|*.exe|All files(*.*)|*.*";
#else
    (void)console;
    return text(strings::kPrograms) + "|" + std::string(kProgramsPattern) + "|" + std::string(kAllFiles);
#endif
}

// Only the required files take every dropped path; the other targets use the first one. The empty
// test has to come before front(), which needs an element.
void ConfigEditor::drop(DropTarget target, const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    const std::string& first = paths.front();
    // This runs only where a case calls it, so drops on the two lists and on the required files
    // store names and paths without passing through strExecutableFile.
    const auto program = [&] { return strExecutableFile(first, prompter_, ports_.view.windowHandle()); };
    switch (target) {
    case DropTarget::EditorFrame:
        values_.settings.editor = program();
        break;
    case DropTarget::ConsoleFrame:
        values_.configuration.console = program();
        ViewUpdate_RequiredInfo();
        break;
    case DropTarget::PlayerFrame:
        values_.configuration.player = program();
        break;
    case DropTarget::LauncherItemFrame:
        // With no selected row itemAt gives null, and then program() is not even called.
        if (ExternalProgramItem* item = itemAt(values_.externalPrograms, launcherRow_)) item->Command = program();
        break;
    case DropTarget::FilterList:
        dropOnFilterList(first);
        break;
    case DropTarget::LauncherItemList:
        dropOnLauncherItemList(first);
        break;
    case DropTarget::RequiredFiles: {
        std::string added;
        for (const std::string& path : paths) added += existingFileName(path) + std::string(kLineBreak);
        // The leading break keeps the first new name off the box's last line, which may have no
        // break at its end. Dropping a.h and b.h on "x" gives "x", "a.h" and "b.h" on lines of
        // their own, with a break after the last.
        values_.configuration.requiredFiles += std::string(kLineBreak) + added;
        ViewUpdate_RequiredInfo();
        break;
    }
    }
    showAll();
}

// The first row that already covers the extension is only selected; a new row is added when none
// does. Showing the result is left to drop().
void ConfigEditor::dropOnFilterList(const std::string& path) {
    const std::string ext = extensionOf(path);
    for (std::size_t k = 0; k < values_.filters.size(); ++k) {
        const std::string& extensions = values_.filters[k].Extension;
        if (!extensions.empty() && containsNoCase(extensions, ext)) {
            filterRow_ = static_cast<int>(k);
            return;
        }
    }
    // For notes.txt, ext is "txt": the name becomes "txt", the suffix text and " (*.txt)", the
    // extension is "txt", and the last part stays empty.
    values_.filters.push_back({ext + text(strings::kFileSuffix) + " (*." + ext + ")", ext, ""});
    filterRow_ = static_cast<int>(values_.filters.size()) - 1;
}

void ConfigEditor::dropOnLauncherItemList(const std::string& path) {
    ExternalProgramItem item;
    item.Command = path;
    item.Name = existingFileName(path);
    item.StartUpFolder = FolderOf(path);
    // Code 1 is the first entry of the window state list, since itemWindowState shows the code
    // less one.
    item.WindowState = 1;
    values_.externalPrograms.push_back(item);
    launcherRow_ = static_cast<int>(values_.externalPrograms.size()) - 1;
}

// The first switch picks the title, filter and starting text, the second stores the chosen file.
// Nothing in values_ changes before the dialog has returned a file, so cancelling leaves the
// fields as they were.
void ConfigEditor::refer(ReferField field) {
    struct Dialog {
        int title;
        std::string filter;
        std::string fieldText;
    };
    // This points into externalPrograms and is used again after the dialog, so the list must not
    // gain or lose rows in between.
    ExternalProgramItem* item = itemAt(values_.externalPrograms, launcherRow_);
    const bool itemField = field == ReferField::LauncherCommand || field == ReferField::LauncherOption;
    // This must stand before the lambda below, which reads item->Command and item->Option without
    // a test of its own.
    if (itemField && item == nullptr) return;
    const Dialog dialog = [&]() -> Dialog {
        switch (field) {
        case ReferField::Console:
            return {strings::kConsoleFrame, programsFilter(true), values_.configuration.console};
        case ReferField::Editor:
            return {strings::kEditorFrame, programsFilter(false), values_.settings.editor};
        case ReferField::Player:
            return {strings::kPlayerFrame, programsFilter(false), values_.configuration.player};
        case ReferField::LauncherCommand:
            return {strings::kLauncherItemTitle, std::string(kAllFiles), item->Command};
        case ReferField::LauncherOption:
            return {strings::kLauncherItemTitle, std::string(kAllFiles), item->Option};
        case ReferField::RequiredFile:
            return {strings::kRequiredFileTitle, std::string(kAllFiles), values_.configuration.console};
        }
        return {};
    }();
    FileDialogRequest request;
    request.owner = ports_.view.windowHandle();
    request.title = text(dialog.title);
    request.filter = dialog.filter;
    request.flags = OFN_HIDEREADONLY;
    request.initialFolder = initialFolderOf(dialog.fieldText);
    const std::optional<std::string> file = blnSelectFile(ports_.fileDialog, request);
    if (!file) return;
    const std::string& chosen = *file;
    switch (field) {
    case ReferField::Console:
        values_.configuration.console = chosen;
        ViewUpdate_RequiredInfo();
        break;
    case ReferField::Editor:
        values_.settings.editor = chosen;
        break;
    case ReferField::Player:
        values_.configuration.player = chosen;
        break;
    case ReferField::LauncherCommand:
        item->Command = chosen;
        // A new command also replaces the item's name and start folder, even if the user had typed
        // others; choosing an option file leaves both alone.
        item->Name = FileName(chosen);
        item->StartUpFolder = FolderOf(chosen);
        break;
    case ReferField::LauncherOption:
        item->Option = chosen;
        break;
    case ReferField::RequiredFile:
        // Only the name is added, not its folder. The break goes in front, so the box ends without
        // one.
        values_.configuration.requiredFiles += std::string(kLineBreak) + FileName(chosen);
        ViewUpdate_RequiredInfo();
        break;
    }
    showAll();
}

}  // namespace kirvo::config
