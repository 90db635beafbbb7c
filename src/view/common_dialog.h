#pragma once

// The open and save file dialogs behind the property interface of a
// common-dialog control. The object holds the state and the rules; the dialog
// itself is shown by a FileDialogRunner that the user interface implements, so
// every rule here is tested with a fake runner.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window_handle.h"

namespace kirvo {

// Option flags of the Windows file dialogs, as the callers pass them.
inline constexpr std::uint32_t OFN_READONLY = 0x1;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x8;
inline constexpr std::uint32_t OFN_SHOWHELP = 0x10;
inline constexpr std::uint32_t OFN_NOVALIDATE = 0x100;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::uint32_t OFN_EXTENSIONDIFFERENT = 0x400;
inline constexpr std::uint32_t OFN_PATHMUSTEXIST = 0x800;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
inline constexpr std::uint32_t OFN_CREATEPROMPT = 0x2000;
inline constexpr std::uint32_t OFN_SHAREAWARE = 0x4000;
inline constexpr std::uint32_t OFN_NOREADONLYRETURN = 0x8000;
inline constexpr std::uint32_t OFN_NOTESTFILECREATE = 0x10000;
inline constexpr std::uint32_t OFN_EXPLORER = 0x80000;

// Extended error codes a dialog can end with (0: none, or a plain cancel).
inline constexpr std::uint32_t CDERR_INITIALIZATION = 0x2;
inline constexpr std::uint32_t CDERR_DIALOGFAILURE = 0xFFFF;
inline constexpr std::uint32_t FNERR_INVALIDFILENAME = 0x3002;
inline constexpr std::uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

enum class DialogKind { Open, Save };

// The pattern of a filter that shows the programs, executable files, which
// on POSIX have no extension a wildcard could match.
inline constexpr std::string_view kProgramsPattern = "<programs>";

struct DialogFilter {
    std::string description;
    std::string pattern;  // wildcards separated by ";", or kProgramsPattern

    friend bool operator==(const DialogFilter&, const DialogFilter&) = default;
};

// The OFN_ flags that change what a dialog accepts, by name. There is no
// multiple selection: every caller picks one file, so OFN_ALLOWMULTISELECT is
// not passed on; the flags that only concern the Windows dialog box itself
// (help button, hooks, templates, share checks) have no counterpart.
struct DialogOptions {
    bool fileMustExist = false;
    bool pathMustExist = false;    // also set by OFN_FILEMUSTEXIST
    bool createPrompt = false;     // ask before accepting a name that does not exist
    bool overwritePrompt = false;  // ask before accepting an existing name (save)
    bool hideReadOnly = false;

    friend bool operator==(const DialogOptions&, const DialogOptions&) = default;
};

DialogOptions dialogOptions(std::uint32_t flags);

// Everything a dialog needs to show itself.
struct DialogRequest {
    DialogKind kind = DialogKind::Open;
    WindowHandle owner = 0;  // 0: the dialog has no owner
    std::string title;
    std::string initialFolder;
    std::string initialName;
    std::vector<DialogFilter> filters;  // empty: every file is shown
    std::size_t selectedFilter = 0;     // index into filters
    std::string defaultExtension;       // added to a typed name without one
    DialogOptions options;
};

struct DialogOutcome {
    enum class Kind { Confirmed, Cancelled, Failed };
    Kind kind = Kind::Cancelled;
    std::string path;             // Confirmed: the chosen full path
    std::uint32_t errorCode = 0;  // Failed: the extended error code

    static DialogOutcome confirmed(std::string chosen) { return {Kind::Confirmed, std::move(chosen), 0}; }
    static DialogOutcome cancelled() { return {}; }
    static DialogOutcome failed(std::uint32_t code) { return {Kind::Failed, {}, code}; }
};

// Shows a dialog and returns when the user has closed it.
class FileDialogRunner {
public:
    virtual ~FileDialogRunner() = default;
    virtual DialogOutcome run(const DialogRequest& request) = 0;
};

// "a|b|c" becomes "a", NUL, "b", NUL, "c", NUL: every bar a NUL, then one NUL
// unless the text already ends with one.
std::string dialogFilterList(std::string_view written);
// The description and pattern pairs of a NUL-separated list. As the dialogs
// read it, the list ends at the first empty entry, and a description without
// a pattern is dropped.
std::vector<DialogFilter> filterPairs(std::string_view list);
// The wildcards of a pattern: split at ";", blanks trimmed, empty ones dropped.
// "*.*" matches every file in the Windows dialogs, names without a dot too, so
// it becomes "*".
std::vector<std::string> filterWildcards(std::string_view pattern);

class clsCommonDlg {
public:
    // The initial folder is the process's current folder at this moment.
    explicit clsCommonDlg(FileDialogRunner& runner);

    // The text as written reads back; the dialog gets the NUL-separated copy.
    void Filter(std::string_view filter);
    const std::string& Filter() const { return filter_; }
    void Flags(std::uint32_t flags) { flags_ = flags; }
    void DialogTitle(std::string title) { dialogTitle_ = std::move(title); }
    // In characters. The initial name is cut to one less, and a chosen path
    // that does not fit fails with FNERR_BUFFERTOOSMALL.
    void MaxFileSize(std::int32_t size) { maxFileSize_ = size; }
    void InitDir(std::string folder) { initDir_ = std::move(folder); }
    // Before a dialog the name it shows; after a confirmed one the chosen path.
    void FileName(std::string name) { fileName_ = std::move(name); }
    const std::string& FileName() const { return fileName_; }
    // 1-based; outside the list the first filter is selected.
    void FilterIndex(std::int16_t index) { filterIndex_ = index; }
    void DefaultExt(std::string extension) { defaultExt_ = std::move(extension); }
    // After a confirmed dialog: the chosen file's name, without its folder and
    // surrounding blanks.
    void FileTitle(std::string title) { fileTitle_ = std::move(title); }
    const std::string& FileTitle() const { return fileTitle_; }
    void Form(WindowHandle owner) { form_ = owner; }
    WindowHandle Form() const { return form_; }
    void CancelError(bool on) { cancelError_ = on; }
    bool CancelError() const { return cancelError_; }
    // 1 runs ShowOpen, 2 ShowSave; any other value is only stored.
    void Action(std::int16_t action);
    std::int16_t Action() const { return action_; }
    // The last dialog ended without a file while CancelError was on.
    bool CancelButton() const { return cancelButton_; }
    std::uint32_t ErrNumber() const { return errNumber_; }
    std::string ErrDescription() const;

    void ShowOpen();
    void ShowSave();

private:
    void ShowCommonDialog(std::int16_t action);
    DialogRequest request(DialogKind kind) const;
    void takeOutcome(const DialogOutcome& outcome);

    FileDialogRunner& runner_;
    std::string filter_;
    std::string dialogFilter_;
    std::uint32_t flags_ = 0;
    std::string dialogTitle_ = "Open File";
    std::int32_t maxFileSize_ = 255;
    std::string initDir_;
    std::string fileName_;
    std::int16_t filterIndex_ = 0;
    std::string defaultExt_;
    std::string fileTitle_ = std::string(254, ' ');
    WindowHandle form_ = 0;
    bool cancelError_ = false;
    std::int16_t action_ = 0;
    bool cancelButton_ = false;
    std::uint32_t errNumber_ = 0;
};

// The text of a dialog's extended error code; "未知のｴﾗｰです。" for a code
// without one (0 included).
std::string dialogErrorText(std::uint32_t errorCode);

// What blnSelectFile asks the open dialog for.
struct FileDialogRequest {
    WindowHandle owner = 0;
    std::string title;
    // Pairs of description and pattern, all separated by "|"; a pattern may
    // hold several wildcards separated by ";".
    std::string filter;
    std::uint32_t flags = 0;  // OFN_ flags
    std::string initialFolder;
};

// Asks for one file with the open dialog (filter index 1, cancel
// reported). The chosen path; nullopt when the user cancelled or the dialog
// failed.
std::optional<std::string> blnSelectFile(FileDialogRunner& runner, const FileDialogRequest& request);

}  // namespace kirvo
