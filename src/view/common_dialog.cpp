/*
 * Runs an open or save dialog through the runner and turns its outcome into properties the caller
 * can read. The setters fill the state, ShowCommonDialog() clears the last error and cancel mark,
 * request() packs the state for the runner, and takeOutcome() stores the chosen path or the error.
 * The free functions turn bar-separated filters into NUL-separated lists and then pairs, and error
 * codes into texts. blnSelectFile() wraps the whole sequence for picking one file.
 */
#include "view/common_dialog.h"

#include <filesystem>
#include <system_error>

#include "platform/fs_path.h"
#include "platform/text.h"
#include "storage/paths.h"

namespace kirvo {
namespace {

// The error_code overload reports a failure, such as a deleted current folder, without throwing;
// the result is then empty.
std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : platform::fromFsPath(folder);
}

// The control numbers its errors 32767 minus the extended code, and its
// general failure 32768.
constexpr std::uint32_t fromControlNumber(std::uint32_t number) {
    // 20476 gives 12291, which is 0x3003 or FNERR_BUFFERTOOSMALL. 32768 needs its own case because
    // the unsigned subtraction would wrap round to 0xFFFFFFFF.
    return number == 32768 ? CDERR_DIALOGFAILURE : 32767 - number;
}

struct ErrorText {
    std::uint32_t code;
    std::string_view text;
};

// The control's own errors (32751 help, 32752 memory for its properties,
// 32755 cancel) have no extended code, so no dialog ends with them.
constexpr ErrorText kErrorTexts[] = {
    {fromControlNumber(20476), "メンバ lpstrFile が指すバッファが小さすぎます。"},
    {fromControlNumber(20477), "ファイル名が無効です。"},
    {fromControlNumber(20478), "メモリ不足のために、リスト ボックスをサブクラス化できません。"},
    {fromControlNumber(24574), "フォントが存在しません。"},
    {fromControlNumber(28660), "WIN.INI ファイル内の [devices] セクションに、必要なプリンタについてのエントリがありません。"},
    {fromControlNumber(28661), "PrintDlg 関数が情報コンテキストを作成できません。"},
    {fromControlNumber(28662), "DevMode データ構造と DevNames データ構造のデータが異なるプリンタを指しています。"},
    {fromControlNumber(28663), "通常使うプリンタが設定されていません。"},
    {fromControlNumber(28664), "プリンタ ドライバが見つかりません。"},
    {fromControlNumber(28665), "PrintDlg 関数を初期化できません。"},
    {fromControlNumber(28666), "プリンタ ドライバが DevMode データ構造を初期化できません。"},
    {fromControlNumber(28667), "PrintDlg 関数が、指定したプリンタ ドライバをロードできません。"},
    {fromControlNumber(28668), "PDReturnDefault フラグが設定されていますが、hDevMode フィールドまたは hDevNames フィールドが 0 ではありません。"},
    {fromControlNumber(28671), "PDReturnDefault フラグが設定されていますが、hDevMode フィールドまたは hDevNames フィールドが 0 ではありません。"},
    {fromControlNumber(28669), "CommonDialog 関数が WIN.INI の [devices] セクションの文字列を解析できません。"},
    {fromControlNumber(28670), "必要なリソースを読み込めません。"},
    {fromControlNumber(32757), "関数が、ハンドルに関連付けられたメモリをロックできません。"},
    {fromControlNumber(32758), "関数が、内部のデータ構造にメモリを割り当てられません。"},
    {fromControlNumber(32759), "関数が指定したリソースをロックできません。"},
    {fromControlNumber(32760), "関数が指定したリソースをロードできません。"},
    {fromControlNumber(32761), "関数が指定したリソースをロードできません。"},
    {fromControlNumber(32765), "関数を初期化できません。"},
    {fromControlNumber(32768), "関数がダイアログ ボックスをロードできません。"},
};

}  // namespace

std::string dialogFilterList(std::string_view written) {
    std::string list(written);
    for (char& c : list) {
        if (c == '|') c = '\0';
    }
    // The emptiness test must come first, as back() on an empty string is undefined. An empty text
    // becomes a single NUL, which filterPairs() reads as no filters.
    if (list.empty() || list.back() != '\0') list.push_back('\0');
    return list;
}

// Collects the entries first and pairs them afterwards: "a", NUL, "b", NUL, "c", NUL gives three
// entries but one pair, a with b. The entries are views into list; the pairs own their copies.
std::vector<DialogFilter> filterPairs(std::string_view list) {
    std::vector<std::string_view> entries;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        const std::string_view entry = list.substr(start, end == std::string_view::npos ? end : end - start);
        if (entry.empty()) break;
        entries.push_back(entry);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<DialogFilter> pairs;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        pairs.push_back({std::string(entries[i]), std::string(entries[i + 1])});
    }
    return pairs;
}

std::vector<std::string> filterWildcards(std::string_view pattern) {
    std::vector<std::string> wildcards;
    // Setting start to end + 1 ends the loop once the last piece is taken: in "*.txt;*.*", 9
    // characters long, start goes 0, 6, 10. An empty pattern gives one empty piece, which is
    // dropped.
    for (std::size_t start = 0; start <= pattern.size();) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string_view::npos) end = pattern.size();
        std::string wildcard = trimBlanks(pattern.substr(start, end - start));
        if (wildcard == "*.*") wildcard = "*";
        if (!wildcard.empty()) wildcards.push_back(std::move(wildcard));
        start = end + 1;
    }
    return wildcards;
}

DialogOptions dialogOptions(std::uint32_t flags) {
    DialogOptions options;
    options.fileMustExist = (flags & OFN_FILEMUSTEXIST) != 0;
    options.pathMustExist = (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    options.createPrompt = (flags & OFN_CREATEPROMPT) != 0;
    options.overwritePrompt = (flags & OFN_OVERWRITEPROMPT) != 0;
    options.hideReadOnly = (flags & OFN_HIDEREADONLY) != 0;
    return options;
}

std::string dialogErrorText(std::uint32_t errorCode) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == errorCode) return std::string(entry.text);
    }
    return "未知のｴﾗｰです。";
}

// The runner is held by reference and must outlive this object. Until Filter() is called the
// dialog offers all files, while the filter reads back as empty.
clsCommonDlg::clsCommonDlg(FileDialogRunner& runner)
    : runner_(runner), dialogFilter_(dialogFilterList("All Files (*.*)|*.*")), initDir_(currentFolder()) {}

void clsCommonDlg::Filter(std::string_view filter) {
    filter_ = filter;
    dialogFilter_ = dialogFilterList(filter);
}

void clsCommonDlg::Action(std::int16_t action) {
    if (action == 1) {
        ShowOpen();
    } else if (action == 2) {
        ShowSave();
    } else {
        action_ = action;
    }
}

std::string clsCommonDlg::ErrDescription() const { return dialogErrorText(errNumber_); }

void clsCommonDlg::ShowOpen() { ShowCommonDialog(1); }

void clsCommonDlg::ShowSave() { ShowCommonDialog(2); }

DialogRequest clsCommonDlg::request(DialogKind kind) const {
    DialogRequest request;
    request.kind = kind;
    request.owner = form_;
    request.title = dialogTitle_;
    request.initialFolder = initDir_;
    // Needs maxFileSize_ to be at least 1, which ShowCommonDialog() checks first; a negative
    // difference would become a huge size in the cast. The default of 255 leaves 254 characters.
    request.initialName = firstCharacters(fileName_, static_cast<std::size_t>(maxFileSize_ - 1));
    request.filters = filterPairs(dialogFilter_);
    // Turns the 1-based index into a 0-based one. With two filters, 2 selects entry 1, while 0 or
    // 3 leaves the default, entry 0.
    if (filterIndex_ >= 1 && static_cast<std::size_t>(filterIndex_) <= request.filters.size()) {
        request.selectedFilter = static_cast<std::size_t>(filterIndex_ - 1);
    }
    request.defaultExtension = defaultExt_;
    request.options = dialogOptions(flags_);
    return request;
}

void clsCommonDlg::ShowCommonDialog(std::int16_t action) {
    action_ = action;
    errNumber_ = 0;
    cancelButton_ = false;
    // Without room for even the ending NUL there is no file-name buffer to
    // build: the run ends before any dialog.
    if (maxFileSize_ < 1) return;
    DialogOutcome outcome;
    try {
        // The request is built inside the try as well, so an exception from either step ends as a
        // failed dialog and not in the caller.
        outcome = runner_.run(request(action == 1 ? DialogKind::Open : DialogKind::Save));
    } catch (...) {
        // A dialog that could not be shown at all.
        outcome = DialogOutcome::failed(CDERR_DIALOGFAILURE);
    }
    takeOutcome(outcome);
}

void clsCommonDlg::takeOutcome(const DialogOutcome& outcome) {
    // Strictly less, to leave room for the ending NUL: with a size of 255 a path of 254 characters
    // fits and one of 255 does not.
    const bool fits = characterCount(outcome.path) < static_cast<std::size_t>(maxFileSize_);
    if (outcome.kind == DialogOutcome::Kind::Confirmed && fits) {
        fileName_ = outcome.path;
        fileTitle_ = trimBlanks(kirvo::FileName(outcome.path));
        return;
    }
    // A confirmed outcome that gets here is one whose path was too long.
    switch (outcome.kind) {
    case DialogOutcome::Kind::Confirmed:
        errNumber_ = FNERR_BUFFERTOOSMALL;
        break;
    case DialogOutcome::Kind::Failed:
        errNumber_ = outcome.errorCode;
        break;
    case DialogOutcome::Kind::Cancelled:
        errNumber_ = 0;
        break;
    }
    // With CancelError on, failures and too long paths raise the cancel mark just as a real cancel
    // does; ErrNumber() tells them apart. With it off, the mark stays down and the earlier file
    // name remains.
    if (cancelError_) {
        cancelButton_ = true;
        fileName_.clear();
    }
}

std::optional<std::string> blnSelectFile(FileDialogRunner& runner, const FileDialogRequest& request) {
    clsCommonDlg dialog(runner);
    dialog.Form(request.owner);
    dialog.DialogTitle(request.title);
    dialog.Filter(request.filter);
    dialog.FilterIndex(1);
    dialog.Flags(request.flags);
    dialog.InitDir(request.initialFolder);
    // Must be on before the dialog runs: the test of CancelButton() below relies on it to catch
    // cancels and failures alike.
    dialog.CancelError(true);
    dialog.ShowOpen();
    if (dialog.CancelButton()) return std::nullopt;
    return dialog.FileName();
}

}  // namespace kirvo
