/*
 * These tests pin down how a place in a source file becomes a request to open an editor there.
 * GoToLineArguments is checked alone: a template, a file and a position go in, a list of arguments
 * comes out. The OpenEditorAt fixture then writes settings into a temporary ini file, calls the
 * function under test and compares the outcome with the request its recording starter received.
 * The last test swaps that starter for the real one and reads back what the started script
 * recorded. Settings must be written before each open call, because the expected request depends
 * on them.
 */
#include "pipeline/editor_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "storage/ini_store.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

const std::string kFixtures = KIRVO_TEST_FIXTURES;

MacroEnvironment posixMachine() {
    MacroEnvironment environment;
    environment.style = PathStyle::Posix;
    environment.programFolder = "/opt/kirvo/";
    // The short form of a path is the path itself here, so expected arguments can be written
    // literally.
    environment.shortPath = [](const std::string& path) { return path; };
    return environment;
}

TEST(GoToLineArguments, EachWordIsOneArgumentAndValuesAreNeverSplitOrExpandedAgain) {
    struct Case {
        const char* what;
        std::string pattern, file;
        std::int64_t line, column;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the default", "+$line$ \"$file$\"", "/s/a b.abc", 12, 0, {"+12", "/s/a b.abc"}},
        {"any case, the column 1 when unknown", "--line=$LINE$:$Col$ $file$", "/s/x.mml", 7, 0,
         {"--line=7:1", "/s/x.mml"}},
        {"a column", "$file$:$line$:$col$", "/s/x.mml", 7, 4, {"/s/x.mml:7:4"}},
        {"a line below 1 is 1", "+$line$ $file$", "/s/x.mml", 0, -3, {"+1", "/s/x.mml"}},
        {"a negative line", "+$line$", "/s/x.mml", -1, 0, {"+1"}},
        {"a line beyond 32 bits", "+$line$", "/s/x.mml", 99999999999, 0, {"+99999999999"}},
        {"shell characters stay one argument", "+$line$ \"$file$\"", "/s/a;rm -rf x.mml", 2, 0,
         {"+2", "/s/a;rm -rf x.mml"}},
        {"a command substitution is text", "$file$", "/s/$(touch y).mml", 2, 0, {"/s/$(touch y).mml"}},
        {"a macro in the file name stays", "+$line$ $file$", "/s/$line$ $hp$.mml", 5, 0, {"+5", "/s/$line$ $hp$.mml"}},
        {"quotes in the file name stay", "$file$", "/s/\"q\".mml", 1, 0, {"/s/\"q\".mml"}},
        {"system macros of the template", "-c $hp$rc +$line$ $file$", "/s/x.mml", 3, 0,
         {"-c", "/opt/kirvo/rc", "+3", "/s/x.mml"}},
        {"an empty template opens the file", "", "/s/x.mml", 3, 0, {"/s/x.mml"}},
        {"so does one of blanks", "  \t ", "/s/x.mml", 3, 0, {"/s/x.mml"}},
        {"blanks and tabs between words", "  +$line$\t\t$file$  ", "/s/x.mml", 3, 0, {"+3", "/s/x.mml"}},
        {"a quoted word with blanks", "\"--goto $line$\" $file$", "/s/x.mml", 3, 0, {"--goto 3", "/s/x.mml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GoToLineArguments(c.pattern, c.file, c.line, c.column, posixMachine()), c.expected);
    }
}

// A program folder with a song, its include and a settings file; the starter
// records every request instead of starting anything.
class OpenEditorAt : public ::testing::Test {
protected:
    void SetUp() override {
        state_.SettingsFile = temp_.path("Kirvo.ini");
        state_.WindowMode = true;
    }
    // Writes to the file named in state_, so it works only after SetUp has set that path.
    void setSetting(const char* section, const char* key, const std::string& value) {
        WriteIniString(section, key, value, state_.SettingsFile);
    }
    // The owner 7 is an arbitrary mark that the tests look for in the request. The name is
    // qualified with kirvo:: because inside this class the plain name means the fixture itself.
    // The starter reads startSucceeds_ when it is called, so a test can change it between calls.
    EditorOpenResult open(const SourcePlace& place) {
        return kirvo::OpenEditorAt(state_, song_, place, 7, [this](AppState&, const ShellRequest& request) {
            requests_.push_back(request);
            ShellResult result;
            result.started = startSucceeds_;
            return result;
        });
    }

    // Must stay declared before song_ and include_: members are initialised in this order, and
    // both of those write their files through it.
    test::TempProgramFolder temp_;
    AppState state_;
    std::string song_ = temp_.writeFile("songs/song.abc", "X:1\n");
    std::string include_ = temp_.writeFile("songs/inc/part.abc", "K:C\n");
    std::vector<ShellRequest> requests_;
    bool startSucceeds_ = true;
};

TEST_F(OpenEditorAt, TheEditorGetsTheTemplateAndTheAssociatedProgramTheFileAlone) {
    struct Case {
        const char* what;
        std::string editor, useAssociated, pattern;  // pattern "-": the key absent
        SourcePlace place;
        std::string program;
        std::vector<std::string> arguments;
        bool documentOnly;
    };
    const std::string editor = "/usr/bin/vi";
    // When the editor is used, program is the editor and the file is its last argument. When the
    // association is used, the file itself becomes the program, the arguments are empty and the
    // position is lost. The last row shows that only the value 1 switches to the association; 2
    // leaves the editor in charge.
    const std::vector<Case> cases = {
        {"the default template, the target", editor, "0", "-", {"", 12, 3}, editor, {"+12", song_}, false},
        {"a relative name from the target's folder", editor, "0", "-", {"inc/part.abc", 4, 0}, editor,
         {"+4", include_}, false},
        {"an absolute name", editor, "0", "-", {include_, 4, 0}, editor, {"+4", include_}, false},
        {"the user's template", editor, "0", "--line $line$ --column $col$ $file$", {"", 9, 2}, editor,
         {"--line", "9", "--column", "2", song_}, false},
        {"no editor: the associated program", "", "0", "-", {"", 12, 3}, song_, {}, true},
        {"UseAssociatedEditor", editor, "1", "-", {"inc/part.abc", 12, 3}, include_, {}, true},
        {"UseAssociatedEditor tests for 1", editor, "2", "-", {"", 1, 0}, editor, {"+1", song_}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        // Each row starts from an empty settings file. Otherwise the EditorGoToLine of the fourth
        // row would still be there for the last one, which expects the default +1.
        std::filesystem::remove(state_.SettingsFile);
        setSetting("Option", "EditorWindowState", "3");
        setSetting("Setting", "Editor", c.editor);
        setSetting("Option", "UseAssociatedEditor", c.useAssociated);
        // An absent key and an empty value are different inputs, so "-" skips the write instead of
        // storing an empty template.
        if (c.pattern != "-") setSetting("Setting", "EditorGoToLine", c.pattern);
        const EditorOpenResult result = open(c.place);
        EXPECT_EQ(result.outcome, EditorOpen::Started);
        EXPECT_EQ(EditorOpenMessage(result, 0), "");
        ASSERT_EQ(requests_.size(), 1u);
        const ShellRequest& request = requests_[0];
        EXPECT_EQ(request.program, c.program);
        EXPECT_EQ(request.arguments, c.arguments);
        // The arguments travel only as a list; the single parameter string stays empty, so nothing
        // has to be quoted or split again.
        EXPECT_EQ(request.parameters, "");
        EXPECT_EQ(request.documentOnly, c.documentOnly);
        EXPECT_EQ(request.showCommand, platform::kShowMaximized);
        EXPECT_EQ(request.owner, 7);
        EXPECT_FALSE(request.wait);
        // The working folder is the temporary folder itself, not songs or songs/inc, whichever
        // file is opened.
        EXPECT_EQ(request.workingFolder, temp_.folder());
    }
}

TEST_F(OpenEditorAt, OnlyAFileThatExistsIsOpenedAndAnExecutableNeverByItsAssociation) {
    const std::string program = temp_.writeFile("songs/tool.sh", "#!/bin/sh\n");
    // The execute bit is what makes this file a program in the rows below.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // A folder with a song's extension: existing under that name is not enough to be opened.
    std::filesystem::create_directories(temp_.path("songs/folder.abc"));
    struct Case {
        const char* what;
        std::string editor;
        std::string named;
        EditorOpen outcome;
        std::string file;
        bool started;
    };
    // The started flag says that the starter was called, not that it succeeded. The last row
    // therefore has it true with the outcome NotStarted, while a missing file or a refused program
    // must never reach the starter.
    const Case cases[] = {
        {"a missing file", "/usr/bin/vi", "gone.abc", EditorOpen::FileMissing, temp_.path("songs/gone.abc"), false},
        {"a folder", "/usr/bin/vi", "folder.abc", EditorOpen::FileMissing, temp_.path("songs/folder.abc"), false},
        {"a name with shell characters that is not there", "/usr/bin/vi", "a;rm -rf x.mml", EditorOpen::FileMissing,
         temp_.path("songs/a;rm -rf x.mml"), false},
#ifndef _WIN32  // an executable by its mode
        {"an executable goes to the editor as text", "/usr/bin/vi", "tool.sh", EditorOpen::Started, program, true},
        {"an executable is not opened by association", "", "tool.sh", EditorOpen::IsProgram, program, false},
#endif
        {"an editor that does not start", "/nowhere/ed", "", EditorOpen::NotStarted, song_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests_.clear();
        // The recording starter runs nothing, so the failure of the last row has to be simulated.
        startSucceeds_ = c.outcome != EditorOpen::NotStarted;
        setSetting("Setting", "Editor", c.editor);
        const EditorOpenResult result = open({c.named, 3, 0});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.file, c.file);
        EXPECT_EQ(requests_.size(), c.started ? 1u : 0u);
    }
    // What the status bar tells, in both languages.
    const EditorOpenResult missing{EditorOpen::FileMissing, "/s/gone.abc", ""};
    EXPECT_EQ(EditorOpenMessage(missing, 0), LoadResString(strings::kEditorFileMissing, 0) + "/s/gone.abc");
    EXPECT_EQ(EditorOpenMessage(missing, 1000), LoadResString(strings::kEditorFileMissing, 1000) + "/s/gone.abc");
    // Without this check the two above would also pass if the language were ignored.
    EXPECT_NE(LoadResString(strings::kEditorFileMissing, 0), LoadResString(strings::kEditorFileMissing, 1000));
    const EditorOpenResult isProgram{EditorOpen::IsProgram, "/s/tool.sh", ""};
    EXPECT_EQ(EditorOpenMessage(isProgram, 0), LoadResString(strings::kEditorFileIsProgram, 0) + "/s/tool.sh");
    const EditorOpenResult notStarted{EditorOpen::NotStarted, "/s/a.abc", temp_.path("ed")};
    // A result of 0 from rfind with position 0 means "starts with": the message opens with the
    // program's bare name, not its folder.
    EXPECT_EQ(EditorOpenMessage(notStarted, 0).rfind("ed", 0), 0u);
}

TEST_F(OpenEditorAt, NoTargetOpensNothing) {
    setSetting("Setting", "Editor", "/usr/bin/vi");
    // Calls the function directly because open() always passes song_ as the target. With no target
    // there is no folder to resolve the name against, so it comes back unchanged.
    const EditorOpenResult result =
        kirvo::OpenEditorAt(state_, "", {"song.abc", 1, 0}, 0, [this](AppState&, const ShellRequest& request) {
            requests_.push_back(request);
            ShellResult started;
            started.started = true;
            return started;
        });
    EXPECT_EQ(result.outcome, EditorOpen::FileMissing);
    EXPECT_EQ(result.file, "song.abc");
    EXPECT_TRUE(requests_.empty());
}

#ifndef _WIN32  // the recording fixtures are shell scripts
// The real runner: a name full of shell characters reaches the editor as one
// argument, and nothing of it runs.
TEST_F(OpenEditorAt, ARealEditorGetsTheNameAsOneArgumentAndNothingRuns) {
    const std::string record = temp_.path("record");
    const test::ScopedEnv recordTo("KIRVO_RECORD", record);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The fixture folder comes first in PATH, so a program there is found before an installed one
    // of the same name. The old value was read above, before this replaces it.
    const test::ScopedEnv opener("PATH", kFixtures + "/bin-xdg:" + path);
    // An injected touch would leave its file in its working folder, so both likely folders are
    // watched.
    const std::string markers[] = {temp_.path("ran"), temp_.path("songs/ran")};
    const std::string tricky = temp_.writeFile("songs/a;touch ran;$(touch ran)`touch ran`.mml", "c\n");
    struct Case {
        const char* what;
        std::string editor, useAssociated;
        std::vector<std::string> recorded;
    };
    // The first recorded value equals the number of arguments after it, so a name split at its
    // blank would show up as a higher count.
    const Case cases[] = {
        {"the editor", kFixtures + "/bin/record-args", "0", {"2", "+8", tricky}},
        {"the associated program", kFixtures + "/bin/record-args", "1", {"1", tricky}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A record left by the previous row could otherwise pass for this one's.
        std::filesystem::remove(record);
        state_.StartedPrograms.clear();
        setSetting("Setting", "Editor", c.editor);
        setSetting("Option", "UseAssociatedEditor", c.useAssociated);
        const EditorOpenResult result = kirvo::OpenEditorAt(state_, song_, {tricky, 8, 0}, 0);
        ASSERT_EQ(result.outcome, EditorOpen::Started);
        ASSERT_EQ(state_.StartedPrograms.size(), 1u) << "recorded for AutoShutDown";
        int code = -1;
        // Opening doesn't wait for the editor, so the record may be read only once the program has
        // exited.
        ASSERT_EQ(platform::waitForExit(state_.StartedPrograms[0].ProcessHandle, 5000, code),
                  platform::WaitResult::Exited);
        platform::releaseProcess(state_.StartedPrograms[0].ProcessHandle);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(test::recordedLines(test::TempProgramFolder::readFile(record)), c.recorded);
        for (const std::string& marker : markers) EXPECT_FALSE(std::filesystem::exists(marker)) << marker;
    }
}
#endif

}  // namespace
}  // namespace kirvo
