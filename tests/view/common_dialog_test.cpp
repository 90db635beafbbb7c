/*
 * Checks the common dialog class and its helpers with runners that stand in for the real dialog,
 * so no window opens. clsCommonDlg turns its properties into a DialogRequest, hands it to the
 * runner and turns the DialogOutcome into a file name, a cancel mark and an error number.
 * FakeRunner sits at that point: tests read its requests to see what went in and queue outcomes to
 * decide what comes back. The helpers for filters, flags and error texts are checked on their own,
 * and blnSelectFile is checked on top of it all.
 */
#include "view/common_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <stdexcept>

#include "platform/fs_path.h"
#include "storage/paths.h"
#include "support/answering_dialog.h"
#include "support/scoped_current_folder.h"
#include "support/temp_program_folder.h"

namespace kirvo {

// GoogleTest finds this by the namespace of its argument, so it stands in kirvo and not in the
// unnamed namespace below. It makes a failed filter comparison readable.
static void PrintTo(const DialogFilter& f, std::ostream* os) { *os << "{" << f.description << "|" << f.pattern << "}"; }

namespace {

using namespace std::string_literals;

// Answers with the queued outcomes in order and keeps every request.
class FakeRunner : public FileDialogRunner {
public:
    // Without outcomes every run counts as cancelled, which is enough for tests that look only at
    // the request.
    explicit FakeRunner(std::deque<DialogOutcome> outcomes = {}) : outcomes_(std::move(outcomes)) {}

    DialogOutcome run(const DialogRequest& request) override {
        // Stored before anything else, so a run that throws is recorded too.
        requests.push_back(request);
        if (throws) throw std::runtime_error("no display");
        if (outcomes_.empty()) return DialogOutcome::cancelled();
        DialogOutcome next = outcomes_.front();
        outcomes_.pop_front();
        return next;
    }

    std::vector<DialogRequest> requests;
    // Can be switched on between two runs of the same runner; it takes effect before the queue is
    // touched.
    bool throws = false;

private:
    std::deque<DialogOutcome> outcomes_;
};

const DialogOutcome kCancelled = DialogOutcome::cancelled();

TEST(DialogFilter, BarsBecomeNulsAndTheListEndsAtTheFirstEmptyEntry) {
    // The s suffix keeps the NULs inside the literals; a plain C string would end at the first
    // one. In \"A||B|*.b\" the entry after A is empty and ends the list, so A has no pattern and
    // no pair is left. In \"A|*.a||B|*.b\" the A pair comes before the empty entry and survives,
    // while B is lost. A description without a pattern, such as Lonely, gives no pair either.
    const struct {
        std::string written;
        std::string list;
        std::vector<DialogFilter> pairs;
    } cases[] = {
        {"All files(*.*)|*.*", "All files(*.*)\0*.*\0"s, {{"All files(*.*)", "*.*"}}},
        {"EXE file(*.exe)|*.exe|All files(*.*)|*.*",
         "EXE file(*.exe)\0*.exe\0All files(*.*)\0*.*\0"s,
         {{"EXE file(*.exe)", "*.exe"}, {"All files(*.*)", "*.*"}}},
        // A trailing bar already ends the list: no NUL is added.
        {"MML|*.mml;*.txt|", "MML\0*.mml;*.txt\0"s, {{"MML", "*.mml;*.txt"}}},
        {"", "\0"s, {}},
        {"A||B|*.b", "A\0\0B\0*.b\0"s, {}},
        {"A|*.a||B|*.b", "A\0*.a\0\0B\0*.b\0"s, {{"A", "*.a"}}},
        {"A|*.a|Lonely", "A\0*.a\0Lonely\0"s, {{"A", "*.a"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogFilterList(c.written), c.list) << c.written;
        EXPECT_EQ(filterPairs(c.list), c.pairs) << c.written;
        // The same pairs reach the dialog, and the text reads back as written.
        FakeRunner runner;
        clsCommonDlg dialog(runner);
        dialog.Filter(c.written);
        dialog.ShowOpen();
        // The getter must give back bars, not NULs, and keep a trailing bar that was written.
        EXPECT_EQ(dialog.Filter(), c.written);
        EXPECT_EQ(runner.requests.at(0).filters, c.pairs) << c.written;
    }
}

TEST(DialogFilter, WildcardsAreSplitTrimmedAndStarDotStarMatchesEveryName) {
    // Blanks around a wildcard and empty parts between semicolons are dropped, so \" *.a ; ;*.b;\"
    // leaves two. \"*.*\" becomes \"*\" because, taken literally, it would miss names without a
    // dot.
    const struct {
        const char* pattern;
        std::vector<std::string> wildcards;
    } cases[] = {
        {"*.mml", {"*.mml"}},
        {"*.mml;*.txt", {"*.mml", "*.txt"}},
        {" *.a ; ;*.b;", {"*.a", "*.b"}},
        {"*.*", {"*"}},
        {"*.exe;*.*", {"*.exe", "*"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(filterWildcards(c.pattern), c.wildcards) << c.pattern;
}

TEST(DialogOptions, FlagsBecomeNamedOptions) {
    // OFN_FILEMUSTEXIST also turns on pathMustExist, since a file cannot exist in a missing
    // folder. The flags in the last row have no field in DialogOptions and so change nothing.
    const struct {
        std::uint32_t flags;
        DialogOptions options;  // fileMustExist, pathMustExist, createPrompt, overwritePrompt, hideReadOnly
    } cases[] = {
        {0, {}},
        {10244, {false, true, true, false, true}},  // what the launcher passes
        {OFN_HIDEREADONLY, {false, false, false, false, true}},
        {OFN_FILEMUSTEXIST, {true, true, false, false, false}},
        {OFN_OVERWRITEPROMPT, {false, false, false, true, false}},
        {OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR | OFN_EXPLORER, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogOptions(c.flags), c.options) << c.flags;
}

TEST(clsCommonDlg, ANewObjectOpensInTheFolderCurrentAtItsCreation) {
    test::TempProgramFolder temp;
    const std::filesystem::path first = platform::toFsPath(temp.path("first/x")).parent_path();
    const std::filesystem::path second = platform::toFsPath(temp.path("second/x")).parent_path();
    FakeRunner runner;
    std::string createdIn;
    // Optional, so that the object can be created inside the block, while the first folder is
    // current, and used after it.
    std::optional<clsCommonDlg> dialog;
    {
        test::ScopedCurrentFolder inFirst(first);
        // Read back from the system instead of taken from first, because the system may spell the
        // same folder differently, for example after resolving a symbolic link.
        createdIn = platform::fromFsPath(std::filesystem::current_path());
        dialog.emplace(runner);
    }
    // The current folder is now another one, so a dialog that looked it up only when shown would
    // fail the initialFolder check.
    test::ScopedCurrentFolder inSecond(second);
    dialog->ShowOpen();

    const DialogRequest& request = runner.requests.at(0);
    EXPECT_EQ(request.initialFolder, createdIn);
    EXPECT_NE(createdIn.find("first"), std::string::npos);
    EXPECT_EQ(request.kind, DialogKind::Open);
    EXPECT_EQ(request.title, "Open File");
    // The default filter appears only in the request: Filter() on a fresh object, checked below,
    // still reads as empty.
    EXPECT_EQ(request.filters, (std::vector<DialogFilter>{{"All Files (*.*)", "*.*"}}));
    EXPECT_EQ(request.selectedFilter, 0u);
    EXPECT_EQ(request.owner, 0u);
    EXPECT_EQ(request.initialName, "");
    EXPECT_EQ(request.defaultExtension, "");
    EXPECT_EQ(request.options, DialogOptions{});

    // A second object that has never shown a dialog, to read the initial values of the properties.
    // FileTitle starts as 254 blanks, not as an empty string.
    clsCommonDlg fresh(runner);
    EXPECT_EQ(fresh.Filter(), "");
    EXPECT_EQ(fresh.FileName(), "");
    EXPECT_EQ(fresh.FileTitle(), std::string(254, ' '));
    EXPECT_EQ(fresh.Form(), 0u);
    EXPECT_FALSE(fresh.CancelError());
    EXPECT_EQ(fresh.Action(), 0);
    EXPECT_FALSE(fresh.CancelButton());
    EXPECT_EQ(fresh.ErrNumber(), 0u);
}

TEST(clsCommonDlg, PropertiesReachTheDialog) {
    FakeRunner runner;
    clsCommonDlg dialog(runner);
    // No window has this handle; the number only has to arrive unchanged at the runner.
    dialog.Form(0x1234);
    dialog.DialogTitle("Save Song");
    dialog.InitDir("/music");
    dialog.FileName("song.mml");
    dialog.DefaultExt("mml");
    dialog.Flags(OFN_OVERWRITEPROMPT);
    dialog.ShowSave();

    const DialogRequest& request = runner.requests.at(0);
    EXPECT_EQ(request.kind, DialogKind::Save);
    EXPECT_EQ(request.owner, 0x1234u);
    EXPECT_EQ(request.title, "Save Song");
    EXPECT_EQ(request.initialFolder, "/music");
    EXPECT_EQ(request.initialName, "song.mml");
    EXPECT_EQ(request.defaultExtension, "mml");
    EXPECT_TRUE(request.options.overwritePrompt);
    // ShowSave leaves 2 in Action, and ShowOpen leaves 1.
    EXPECT_EQ(dialog.Action(), 2);
}

TEST(clsCommonDlg, FilterIndexCountsFromOneAndFallsBackToTheFirst) {
    // The property counts from 1 and the request from 0, so 2 selects position 1. With two
    // filters, 0, 3 and -1 are all out of range and select position 0.
    const struct {
        std::int16_t index;
        std::size_t selected;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        FakeRunner runner;
        clsCommonDlg dialog(runner);
        dialog.Filter("A|*.a|B|*.b");
        dialog.FilterIndex(c.index);
        dialog.ShowOpen();
        EXPECT_EQ(runner.requests.at(0).selectedFilter, c.selected) << c.index;
    }
}

TEST(clsCommonDlg, TheInitialNameIsCutToOneCharacterLessThanTheBuffer) {
    // One place of the buffer belongs to the closing NUL: size 7 holds all six letters, size 4
    // leaves \"abc\" and size 1 leaves nothing. The size counts characters, not bytes, so 3 keeps
    // two Japanese characters.
    const struct {
        const char* name;
        std::int32_t maxFileSize;
        const char* shown;
    } cases[] = {
        {"abcdef", 255, "abcdef"},
        {"abcdef", 7, "abcdef"},
        {"abcdef", 4, "abc"},
        {"abcdef", 1, ""},
        {"あいうえ", 3, "あい"},  // whole characters, never half of one
    };
    for (const auto& c : cases) {
        FakeRunner runner;
        clsCommonDlg dialog(runner);
        dialog.FileName(c.name);
        dialog.MaxFileSize(c.maxFileSize);
        dialog.ShowOpen();
        EXPECT_EQ(runner.requests.at(0).initialName, c.shown) << c.name << " in " << c.maxFileSize;
    }
}

TEST(clsCommonDlg, OutcomeSetsFileNameCancelButtonAndErrNumber) {
    // CancelError decides what a cancelled or failed dialog does to the object: when on, the name
    // is emptied and CancelButton set; when off, both stay as they were. ErrNumber gets the code
    // either way. A chosen path that does not fit counts as a failure: with size 8, \"/a/b.mm\"
    // has 7 characters and fits with its NUL, while \"/a/b.mml\" has 8 and gives
    // FNERR_BUFFERTOOSMALL.
    const struct {
        const char* what;
        bool cancelError;
        std::int32_t maxFileSize;
        DialogOutcome outcome;
        std::string fileName;
        bool cancelButton;
        std::uint32_t errNumber;
    } cases[] = {
        {"confirmed", true, 255, DialogOutcome::confirmed("/songs/a b.mml"), "/songs/a b.mml", false, 0},
        {"cancel reported", true, 255, kCancelled, "", true, 0},
        {"failure reported", true, 255, DialogOutcome::failed(FNERR_INVALIDFILENAME), "", true,
         FNERR_INVALIDFILENAME},
        {"cancel not reported keeps the name", false, 255, kCancelled, "before", false, 0},
        {"failure not reported keeps the name", false, 255, DialogOutcome::failed(CDERR_INITIALIZATION),
         "before", false, CDERR_INITIALIZATION},
        {"path filling the buffer up to its NUL", true, 8, DialogOutcome::confirmed("/a/b.mm"), "/a/b.mm",
         false, 0},
        {"path one longer than that", true, 8, DialogOutcome::confirmed("/a/b.mml"), "", true,
         FNERR_BUFFERTOOSMALL},
        {"too long, not reported", false, 8, DialogOutcome::confirmed("/a/b.mml"), "before", false,
         FNERR_BUFFERTOOSMALL},
        {"sizes count characters", true, 6, DialogOutcome::confirmed("/あい.m"), "/あい.m", false, 0},
    };
    for (const auto& c : cases) {
        FakeRunner runner({c.outcome});
        clsCommonDlg dialog(runner);
        dialog.CancelError(c.cancelError);
        dialog.MaxFileSize(c.maxFileSize);
        // A name that no outcome contains, so that a kept name can be told from an emptied or a
        // new one.
        dialog.FileName("before");
        dialog.ShowOpen();
        EXPECT_EQ(dialog.FileName(), c.fileName) << c.what;
        EXPECT_EQ(dialog.CancelButton(), c.cancelButton) << c.what;
        EXPECT_EQ(dialog.ErrNumber(), c.errNumber) << c.what;
        EXPECT_EQ(dialog.Action(), 1) << c.what;
    }
}

TEST(clsCommonDlg, ConfirmedFileGivesItsTitleWithoutFolderOrBlanks) {
    // The path is built with the platform's own separator. The blanks around the name must go from
    // the title.
    const std::string sep(1, separatorOf());
    FakeRunner runner({DialogOutcome::confirmed(sep + "songs" + sep + " tune.mml ")});
    clsCommonDlg dialog(runner);
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileTitle(), "tune.mml");
}

TEST(clsCommonDlg, EachDialogStartsFromAClearResult) {
    // One object runs all three outcomes in this order, so whatever a run failed to reset would
    // show up in the next.
    FakeRunner runner({DialogOutcome::failed(CDERR_DIALOGFAILURE), kCancelled, DialogOutcome::confirmed("/x.mml")});
    clsCommonDlg dialog(runner);
    dialog.CancelError(true);

    dialog.ShowOpen();
    EXPECT_TRUE(dialog.CancelButton());
    EXPECT_EQ(dialog.ErrNumber(), CDERR_DIALOGFAILURE);
    dialog.ShowOpen();
    EXPECT_TRUE(dialog.CancelButton());
    // A plain cancel has no error code, so the code of the failed run before it must be gone.
    EXPECT_EQ(dialog.ErrNumber(), 0u);
    EXPECT_EQ(dialog.FileName(), "");
    dialog.ShowSave();
    EXPECT_FALSE(dialog.CancelButton());
    EXPECT_EQ(dialog.ErrNumber(), 0u);
    EXPECT_EQ(dialog.FileName(), "/x.mml");
    EXPECT_EQ(dialog.Action(), 2);
}

TEST(clsCommonDlg, WritingActionRunsOnlyOneAndTwo) {
    // Every value is stored and can be read back, but only 1 and 2 open a dialog. The kind in the
    // other rows is a filler that is never compared.
    const struct {
        std::int16_t action;
        std::size_t dialogs;
        DialogKind kind;
    } cases[] = {{1, 1, DialogKind::Open}, {2, 1, DialogKind::Save}, {0, 0, {}}, {3, 0, {}}, {-1, 0, {}}};
    for (const auto& c : cases) {
        FakeRunner runner;
        clsCommonDlg dialog(runner);
        dialog.Action(c.action);
        EXPECT_EQ(dialog.Action(), c.action);
        // Must stop the test on a mismatch, because requests[0] is read next.
        ASSERT_EQ(runner.requests.size(), c.dialogs) << c.action;
        if (c.dialogs == 1) {
            EXPECT_EQ(runner.requests[0].kind, c.kind) << c.action;
        }
    }
}

TEST(clsCommonDlg, NoBufferMeansNoDialogAndARunnerThatThrowsIsAFailedDialog) {
    // The only queued outcome is a failure, which leaves CancelButton and ErrNumber set, so the
    // next run has something to clear.
    FakeRunner runner({DialogOutcome::failed(CDERR_INITIALIZATION)});
    clsCommonDlg dialog(runner);
    dialog.CancelError(true);
    dialog.FileName("kept");
    dialog.ShowOpen();
    ASSERT_TRUE(dialog.CancelButton());

    // The next run ends before any dialog, yet after the result was cleared.
    dialog.FileName("kept");
    // A buffer of size 0 has no room even for the NUL, so ShowSave returns before it calls the
    // runner. The request count stays at 1, and the name just set is kept, although the cancel
    // mark and error number are cleared and Action becomes 2.
    dialog.MaxFileSize(0);
    dialog.ShowSave();
    EXPECT_EQ(runner.requests.size(), 1u);
    EXPECT_FALSE(dialog.CancelButton());
    EXPECT_EQ(dialog.ErrNumber(), 0u);
    EXPECT_EQ(dialog.FileName(), "kept");
    EXPECT_EQ(dialog.Action(), 2);

    // The size has to be restored first, or the run would end early again and never reach the
    // exception.
    dialog.MaxFileSize(255);
    runner.throws = true;
    dialog.ShowOpen();
    EXPECT_TRUE(dialog.CancelButton());
    // The exception does not leave ShowOpen. It is turned into this code and then handled like any
    // failed dialog, which with CancelError on also empties the name.
    EXPECT_EQ(dialog.ErrNumber(), CDERR_DIALOGFAILURE);
    EXPECT_EQ(dialog.FileName(), "");
}

TEST(clsCommonDlg, ErrDescriptionNamesTheExtendedCode) {
    // A code without a text of its own, 0 included, gives the general message. Its half-width
    // characters are part of the expected text and must match exactly.
    const struct {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {0, "未知のｴﾗｰです。"},
        {FNERR_BUFFERTOOSMALL, "メンバ lpstrFile が指すバッファが小さすぎます。"},
        {FNERR_INVALIDFILENAME, "ファイル名が無効です。"},
        {CDERR_INITIALIZATION, "関数を初期化できません。"},
        {CDERR_DIALOGFAILURE, "関数がダイアログ ボックスをロードできません。"},
        {0x1008, "通常使うプリンタが設定されていません。"},
        {7, "関数が指定したリソースをロードできません。"},
        {6, "関数が指定したリソースをロードできません。"},
        {12, "未知のｴﾗｰです。"},  // the cancel entry has no extended code
        {32755, "未知のｴﾗｰです。"},  // a control number is no extended code
        {0x3004, "未知のｴﾗｰです。"},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogErrorText(c.code), c.text) << c.code;

    FakeRunner runner({DialogOutcome::failed(FNERR_BUFFERTOOSMALL)});
    clsCommonDlg dialog(runner);
    // No dialog has run yet, so the error number is 0 and the general message is given.
    EXPECT_EQ(dialog.ErrDescription(), "未知のｴﾗｰです。");
    dialog.ShowOpen();
    EXPECT_EQ(dialog.ErrDescription(), "メンバ lpstrFile が指すバッファが小さすぎます。");
}

TEST(blnSelectFile, OpensOneFileWithTheGivenSettingsAndReportsCancelAsFalse) {
    const struct {
        const char* what;
        DialogOutcome outcome;
        bool chosen;
        std::string file;
    } cases[] = {
        {"confirmed", DialogOutcome::confirmed("/songs/new.mml"), true, "/songs/new.mml"},
        {"cancelled", kCancelled, false, ""},
        {"failed", DialogOutcome::failed(CDERR_DIALOGFAILURE), false, ""},
    };
    for (const auto& c : cases) {
        FakeRunner runner({c.outcome});
        FileDialogRequest asked;
        asked.owner = 77;
        asked.title = "Set Target File";
        // The bar at the end must not add a third, empty filter to the two expected below.
        asked.filter = "MML|*.mml|All|*.*|";
        asked.flags = 10244;
        asked.initialFolder = "/songs";
        // Cancel and failure both come back as an empty optional, so a caller cannot tell them
        // apart.
        const std::optional<std::string> file = blnSelectFile(runner, asked);
        EXPECT_EQ(file.has_value(), c.chosen) << c.what;
        EXPECT_EQ(file.value_or(""), c.file) << c.what;

        const DialogRequest& request = runner.requests.at(0);
        EXPECT_EQ(request.kind, DialogKind::Open);
        EXPECT_EQ(request.owner, 77u);
        EXPECT_EQ(request.title, "Set Target File");
        EXPECT_EQ(request.filters, (std::vector<DialogFilter>{{"MML", "*.mml"}, {"All", "*.*"}}));
        EXPECT_EQ(request.selectedFilter, 0u);
        EXPECT_EQ(request.initialFolder, "/songs");
        EXPECT_EQ(request.initialName, "");
        // Compared with the helper's own result, whose value for 10244 is spelled out in the
        // DialogOptions test.
        EXPECT_EQ(request.options, dialogOptions(10244));
    }
}

TEST(blnSelectFile, AsksTheCommonDialogForOneExistingFolderFile) {
    test::AnsweringDialog runner;
    FileDialogRequest request;
    request.owner = 7;
    request.title = "Set target file";
    request.filter = "MML File (*.mml)|*.mml|All files (*.*)|*.*";
    request.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
    request.initialFolder = "/songs";

    // This runner gives whatever answer holds at the time, so it is set before each call.
    runner.answer = DialogOutcome::confirmed("/songs/new.mml");
    EXPECT_EQ(blnSelectFile(runner, request), "/songs/new.mml");
    ASSERT_EQ(runner.requests.size(), 1u);
    const DialogRequest& shown = runner.requests[0];
    EXPECT_EQ(shown.kind, DialogKind::Open);
    EXPECT_EQ(shown.owner, 7u);
    EXPECT_EQ(shown.title, "Set target file");
    EXPECT_EQ(shown.initialFolder, "/songs");
    EXPECT_EQ(shown.filters, (std::vector<DialogFilter>{{"MML File (*.mml)", "*.mml"}, {"All files (*.*)", "*.*"}}));
    EXPECT_EQ(shown.selectedFilter, 0u);
    // createPrompt goes together with a file that need not exist, so a new name can be chosen, but
    // only in a folder that does exist.
    EXPECT_TRUE(shown.options.pathMustExist && shown.options.createPrompt && !shown.options.fileMustExist);

    runner.answer = DialogOutcome::cancelled();
    // The same request is used again, so only the runner's answer makes the difference.
    EXPECT_EQ(blnSelectFile(runner, request), std::nullopt);
}
}  // namespace
}  // namespace kirvo
