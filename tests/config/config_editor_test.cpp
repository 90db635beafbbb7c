/*
 * Drives ConfigEditor without a real window: the fixture hands it a view, a notifier and a dialog
 * that record calls or give prepared answers. A typical test writes ini files, loads a
 * configuration, changes a copy of values(), passes it to edit() and saves with ok() or
 * ApplyConfigure(). It then compares what the view was shown, what the prompter was asked and what
 * the files hold. Writing to an ini file after the load stands for a change made outside the
 * window. The chosen legacy code page outlives an editor, so the tests that set one put it back at
 * their end.
 */
#include "config/config_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "config/config_files.h"
#include "pipeline/pipeline_fixture.h"
#include "support/answering_dialog.h"
#include "pipeline/string_table.h"
#include "platform/legacy_text.h"
#include "storage/ini_store.h"
#include "storage/settings_keys.h"

namespace kirvo::config {
namespace {

// Keeps just the latest value of each call, so a check sees the state after the last update and
// not how often it came. The rows start negative, so they match no list row before the first
// showValues.
class RecordingEditorView : public ConfigEditorView {
public:
    ConfigWindowValues shown;
    int launcherRow = -2;
    int filterRow = -2;
    FieldStates states;
    LauncherItemControls launcherControls;
    FilterItemControls filterControls;
    std::string requiredInfo;
    // A counter and not a flag, so that a window hidden twice by one action would show up.
    int hidden = 0;
    // What askName returns; an empty string stands for a name prompt that was cancelled.
    std::string answer;

    WindowHandle windowHandle() const override { return 17; }
    void showValues(const ConfigWindowValues& values, int launcher, int filter) override {
        shown = values;
        launcherRow = launcher;
        filterRow = filter;
    }
    void showFieldStates(const FieldStates& s) override { states = s; }
    void showLauncherItemControls(const LauncherItemControls& c) override { launcherControls = c; }
    void showFilterItemControls(const FilterItemControls& c) override { filterControls = c; }
    void showRequiredInfo(const std::string& text) override { requiredInfo = text; }
    void hideWindow() override { ++hidden; }
    std::string askName(const std::string&) override { return answer; }
};

class RecordingNotifier : public SaveNotifier {
public:
    // The contents of a notice are not kept, so tests compare kinds and order only.
    std::vector<std::size_t> notices;  // the variant's index of each
    void notify(const SaveNotice& notice) override { notices.push_back(notice.index()); }
};

class ConfigEditorTest : public test::PipelineTest {
protected:
    // Members are constructed before this body runs, so editor_ already exists when the flag is
    // set; it is in place by the time of Form_Load.
    ConfigEditorTest() { state_.WindowMode = true; }

    // Form_Load reads the files here, so a test that needs certain contents has to write them
    // before this call.
    ConfigEditor& loaded(const std::string& selector = "mine") {
        editor_.Form_Load(selector);
        return editor_;
    }
    // The default differs from an empty string, so a missing key cannot pass for one stored empty.
    std::string setting(const std::string& section, const std::string& key) const {
        return ReadIniString(section, key, "<none>", state_.SettingsFile);
    }

    RecordingEditorView view_;
    RecordingNotifier notifier_;
    test::AnsweringDialog dialog_;
    int configurationsChanged_ = 0;
    // Has to stay the last member: it is built from the view, notifier, dialog and counter above,
    // which must exist first and be destroyed after it.
    ConfigEditor editor_{state_, prompter_, {view_, notifier_, dialog_, [this] { ++configurationsChanged_; }}};
};

TEST_F(ConfigEditorTest, LoadsTheSettingsTheListsAndTheNamedConfiguration) {
    WriteIniStrings({{"Option", "TimerInterval", "500"}, {"Filter", "ItemCount", "1"}, {"Filter", "Item1", "MML"},
                     {"Filter", "Extension1", "mml"}, {"ExternalProgram", "ItemCount", "1"},
                     {"ExternalProgram", "Item1", "Tool"}},
                    state_.SettingsFile);
    test::Config config;
    config.lines = {"first", "second"};
    // Listed as required but not created by this test, which is why the information line is
    // expected to name it.
    config.required = std::vector<std::string>{"drv.dat"};
    writeConfig("mine", config);
    loaded();
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "500");
    // The script field joins the numbered lines with CR LF and ends with one too, so two lines
    // give two breaks.
    EXPECT_EQ(view_.shown.configuration.script, "first\r\nsecond\r\n");
    ASSERT_EQ(view_.shown.filters.size(), 1u);
    ASSERT_EQ(view_.shown.externalPrograms.size(), 1u);
    // Lists that hold items still open with no row selected.
    EXPECT_EQ(view_.launcherRow, kNoSelection);
    EXPECT_TRUE(view_.states.consoleFrameVisible);
    EXPECT_NE(view_.requiredInfo.find("drv.dat"), std::string::npos) << view_.requiredInfo;
    EXPECT_FALSE(editor_.hasUnsavedChanges());
}

TEST_F(ConfigEditorTest, ActivationReadsFilesChangedOutsideWhileNothingWaitsToBeSaved) {
    test::Config config;
    config.lines = {"first"};
    writeConfig("mine", config);
    ConfigEditor& editor = loaded();
    WriteIniStrings({{"Option", "TimerInterval", "700"}}, state_.SettingsFile);
    // Line holds the number of script lines, so it has to rise to 2 along with the new Line2 for
    // the addition to be read.
    WriteIniStrings({{"Script", "Line", "2"}, {"Script", "Line2", "added"}}, configurationFileOf("mine"));
    editor.Form_Activate();
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "700") << "changed outside, nothing typed: read again";
    EXPECT_EQ(view_.shown.configuration.script, "first\r\nadded\r\n");
    EXPECT_FALSE(editor.hasUnsavedChanges()) << "what was read again waits for no save";

    // A second outside change shows that the first reading also renewed what the editor compares
    // the files with.
    WriteIniStrings({{"Option", "TimerInterval", "800"}}, state_.SettingsFile);
    editor.Form_Activate();
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "800") << "a second change is read too";
    // Cancel goes back to the values last read, so after the new reading that means 800 and not
    // the value from Form_Load.
    editor.cancel();
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "800") << "Cancel keeps the file's value";
    EXPECT_EQ(view_.shown.configuration.script, "first\r\nadded\r\n");

    ConfigWindowValues typed = editor.values();
    typed.settings.timerIntervalText = "900";
    editor.edit(typed);
    // The same kind of outside change as before, but now an edit is waiting: reading the file
    // again would throw away the typed 900.
    WriteIniStrings({{"Option", "TimerInterval", "100"}}, state_.SettingsFile);
    editor.Form_Activate();
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "900") << "what was typed stays";
    EXPECT_TRUE(editor.hasUnsavedChanges());
    // Activation never raises the question about the changed file in this sequence; that waits for
    // a save, as the next test shows.
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(ConfigEditorTest, ASaveOverAFileChangedOutsideAsksFirstNamingTheFile) {
    test::Config config;
    config.lines = {"first"};
    writeConfig("mine", config);
    const std::string file = configurationFileOf("mine");
    ConfigEditor& editor = loaded();
    ConfigWindowValues typed = editor.values();
    typed.configuration.script = "typed\r\n";
    editor.edit(typed);
    // From here the script differs in both places, typed in the window and by hand in the file, so
    // a save would lose one of them.
    WriteIniStrings({{"Script", "Line", "2"}, {"Script", "Line2", "by hand"}}, file);
    editor.Form_Activate();
    EXPECT_EQ(view_.shown.configuration.script, "typed\r\n") << "the typed script stays";

    // Answering No has to leave both sides alone: the file keeps the hand-made line and the window
    // keeps the typed script.
    prompter_.answer = kAnswerNo;
    editor.ok();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].buttons, kButtonsQuestionYesNo);
    EXPECT_EQ(prompter_.shown[0].text, file + "\n" + LoadResString(530, 0));
    EXPECT_EQ(view_.hidden, 0) << "not saved: the window stays";
    EXPECT_EQ(ReadIniString("Script", "Line2", "", file), "by hand");
    // The settings file did not exist before, and a save writes it as well, so its absence shows
    // that the question comes before the first write to either file.
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile)) << "nothing of the save was written";

    // The same edit is still pending, so a second ok() asks again, and Yes lets the typed script
    // replace the outside change.
    prompter_.answer = kAnswerYes;
    editor.ok();
    EXPECT_EQ(view_.hidden, 1);
    EXPECT_EQ(ReadIniString("Script", "Line1", "", file), "typed");
    // Nothing changed outside since the save, so the count of questions must stay at two; the
    // editor's own writes may not look like foreign ones.
    editor.ok();
    EXPECT_EQ(prompter_.shown.size(), 2u) << "after the save the window knows the files again";

    // The settings file's fields, the same way.
    typed = editor.values();
    typed.settings.timerIntervalText = "900";
    editor.edit(typed);
    WriteIniStrings({{"Option", "TimerInterval", "100"}}, state_.SettingsFile);
    prompter_.answer = kAnswerNo;
    editor.ok();
    // The third question overall, after the No and the Yes above; this time it names the settings
    // file, since only that one changed.
    ASSERT_EQ(prompter_.shown.size(), 3u);
    EXPECT_EQ(prompter_.shown[2].text, state_.SettingsFile + "\n" + LoadResString(530, 0));
    EXPECT_EQ(ReadIniString("Option", "TimerInterval", "", state_.SettingsFile), "100");
}

// Choosing a configuration moves the point that cancel() returns to: the window must stay on b and
// not fall back to a, which was loaded first.
TEST_F(ConfigEditorTest, AChosenConfigurationIsTheBaselineOfCancel) {
    test::Config a, b;
    a.lines = {"script of a"};
    b.lines = {"script of b"};
    writeConfig("a", a);
    writeConfig("b", b);
    ConfigEditor& editor = loaded("a");
    editor.chooseConfiguration("b");
    EXPECT_FALSE(editor.hasUnsavedChanges()) << "a configuration just chosen waits for no save";
    editor.cancel();
    EXPECT_EQ(view_.shown.configurationName, "b");
    EXPECT_EQ(view_.shown.configuration.script, "script of b\r\n");
    // Saving after the cancel checks that b's file gets b's own script and not the one loaded from
    // a.
    editor.ok();
    EXPECT_EQ(ReadIniString("Script", "Line1", "", configurationFileOf("b")), "script of b");
}

// After a deletion the editor still holds the deleted values for a moment; an ok() must not use
// them to create the file anew.
TEST_F(ConfigEditorTest, ADeletedConfigurationIsNotSavedAgain) {
    writeConfig("spare", {});
    ConfigEditor& editor = loaded("spare");
    editor.deleteConfiguration();
    EXPECT_FALSE(std::filesystem::exists(configurationFileOf("spare")));
    editor.configurationsListed("");  // the launcher's refill leaves the selector blank
    EXPECT_EQ(view_.shown.configurationName, "");
    EXPECT_FALSE(editor.hasUnsavedChanges());
    editor.ok();
    // The first prompt was the confirmation of the deletion, so the message about the missing name
    // is the second.
    ASSERT_EQ(prompter_.shown.size(), 2u);
    EXPECT_EQ(prompter_.shown[1].text, LoadResString(9, 0));
    EXPECT_EQ(view_.hidden, 0);
    EXPECT_FALSE(std::filesystem::exists(configurationFileOf("spare")));
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile));

    // The selector can also land on a remaining configuration after a refill; the editor then has
    // to load that one's values.
    writeConfig("other", {});
    editor.configurationsListed("other");  // a refill that selects another
    EXPECT_EQ(editor.values().configurationName, "other");
    EXPECT_EQ(view_.shown.configuration.extension, "mid");
}

// The rows run in order on one editor, and a refused text falls back to what the row before left.
// So 15o returns to 15, 150. and -150 return to 150, and 1e3 returns to the empty text accepted
// just before it.
TEST_F(ConfigEditorTest, ASlipTypedIntoANumberFieldIsNotTaken) {
    ConfigEditor& editor = loaded();
    for (const auto& [typed, kept] : {std::pair{"15", "15"}, std::pair{"15o", "15"}, std::pair{"150", "150"},
                                      std::pair{"150.", "150"}, std::pair{"-150", "150"}, std::pair{"", ""},
                                      std::pair{"1e3", ""}}) {
        SCOPED_TRACE(typed);
        ConfigWindowValues values = editor.values();
        values.settings.timerIntervalText = typed;
        // Edited in the same call as the interval, to show that refusing one field does not
        // discard the others.
        values.settings.iconSizeText = "24";
        editor.edit(values);
        EXPECT_EQ(editor.values().settings.timerIntervalText, kept);
        // Only a refused text has to be sent back to the view, because there the field shows
        // something the editor did not take.
        if (std::string(typed) != kept) {
            EXPECT_EQ(view_.shown.settings.timerIntervalText, kept) << "shown again";
        }
        EXPECT_EQ(editor.values().settings.iconSizeText, "24");
    }
}

TEST_F(ConfigEditorTest, OkSavesTellsTheLauncherAndHides) {
    writeConfig("mine", {});
    ConfigEditor& editor = loaded();
    ConfigWindowValues typed = editor.values();
    // An empty interval is accepted while typing and replaced by 250 at the save.
    typed.settings.timerIntervalText = "";
    // Two empty lines stand between a and b. The save drops them, so four lines become two and the
    // stored count is 2.
    typed.configuration.script = "a\r\n\r\n\r\nb\r\n";
    editor.edit(typed);
    editor.ok();
    EXPECT_EQ(view_.hidden, 1);
    EXPECT_EQ(setting("Setting", "Default"), "mine");
    EXPECT_EQ(setting("Option", "TimerInterval"), "250");
    // The window must show the values as they were stored, not as they were typed, or it would
    // differ from the files right after saving.
    EXPECT_EQ(view_.shown.settings.timerIntervalText, "250");
    EXPECT_EQ(view_.shown.configuration.script, "a\r\nb\r\n");
    EXPECT_EQ(ReadIniString("Script", "Line", "", configurationFileOf("mine")), "2");
    // Stops the test here when nothing was announced, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(notifier_.notices.empty());
    // The refresh has to come last, after the other notices of the save. Only the index of the
    // variant is compared, so an empty RefreshAfterSave serves as the model.
    EXPECT_EQ(notifier_.notices.back(), SaveNotice(RefreshAfterSave{}).index());
    for (const std::size_t notice : notifier_.notices) {
        EXPECT_NE(notice, SaveNotice(ShowRequiredTools{}).index()) << "the information line is the window's own";
    }
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

TEST_F(ConfigEditorTest, CancelGivesUpTheEditsAndReopeningShowsTheStoredOnes) {
    WriteIniStrings({{"Filter", "ItemCount", "1"}, {"Filter", "Item1", "MML"}, {"Filter", "Extension1", "mml"}},
                    state_.SettingsFile);
    ConfigEditor& editor = loaded();
    // Both calls add a record in memory only, which gives cancel() something to take back in each
    // list.
    editor.newFilter();
    editor.newLauncherItem();
    editor.cancel();
    EXPECT_EQ(view_.hidden, 1);
    // The editor object lives on while the window is hidden, so reopening goes through activation
    // and not through another Form_Load.
    editor.Form_Activate();  // shown again
    EXPECT_EQ(view_.shown.filters.size(), 1u) << "only the stored file types";
    EXPECT_TRUE(view_.shown.externalPrograms.empty());
    // Saving now proves that the added file type is gone from the editor's records and not merely
    // from the view.
    editor.ok();
    EXPECT_EQ(ReadIniString("Filter", "ItemCount", "", state_.SettingsFile), "1");
}

// An empty selector leaves the configuration without a name, and a save needs one to know its
// file. The settings, which need no name, are held back as well.
TEST_F(ConfigEditorTest, WithoutANameNothingIsSavedAndOkKeepsTheWindow) {
    ConfigEditor& editor = loaded("");
    editor.ok();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, LoadResString(9, 0));
    EXPECT_EQ(view_.hidden, 0);
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile));
}

TEST_F(ConfigEditorTest, AFailedSaveIsReportedAndTheWindowKeepsTheValues) {
    writeConfig("mine", {});
    ConfigEditor& editor = loaded();
    // The settings file cannot be written: a folder has its name.
    std::filesystem::remove(state_.SettingsFile);
    std::filesystem::create_directories(state_.SettingsFile);
    ConfigWindowValues typed = editor.values();
    typed.settings.editor = "/usr/bin/typed-editor";
    editor.edit(typed);
    // This file could be written, so its bytes are taken before the save to show that a failure in
    // the settings file leaves it untouched too.
    const std::string configurationBytes = test::TempProgramFolder::readFile(configurationFileOf("mine"));
    editor.ok();
    EXPECT_EQ(view_.hidden, 0);
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].errorPlace, "Config-WriteIniFile");
    EXPECT_EQ(editor.values().settings.editor, "/usr/bin/typed-editor");
    EXPECT_TRUE(editor.hasUnsavedChanges());
    // Notices may go out only after the files are written; otherwise the launcher would act on
    // settings that do not exist on disk.
    EXPECT_TRUE(notifier_.notices.empty()) << "nothing announced that was not stored";
    EXPECT_EQ(test::TempProgramFolder::readFile(configurationFileOf("mine")), configurationBytes)
        << "no file holds a part of the save";
}

// Files from the Windows program stay in their code page: a typed value that
// the file's code page lacks stops the save before any file changes, and the
// message names the character, the file and the code page.
TEST_F(ConfigEditorTest, AValueTheFileCodePageLacksStopsTheSave) {
    // Spelled as UTF-8 bytes so that the compiler's source character set cannot alter them.
    const std::string emoji = "\xf0\x9f\x8e\xb5", hangul = "\xed\x95\x9c", kana = "\xe3\x81\x82";
    const std::string eAcute = "\xc3\xa9", katakana = "\xe3\x83\x86";
    struct Case {
        unsigned codePage;
        std::string legacyComment;  // makes both files legacy
        std::string editor;
        std::string scriptLine;
        std::string refused;  // "" when the save goes through
        bool inConfiguration = false;
    };
    // What counts is the code page, not whether a character is plain ASCII: the accented e passes
    // in 1252 and is refused in 932, while Japanese kana pass in 932 and are refused in 1252. The
    // last field says which file holds the refused character.
    const Case cases[] = {
        {932, "\x90\xdd\x92\xe8", "/opt/" + katakana, "echo " + katakana, ""},
        {932, "\x90\xdd\x92\xe8", "/opt/" + emoji, "echo 1", emoji},
        {932, "\x90\xdd\x92\xe8", "/opt/x", "echo " + hangul, hangul, true},
        {932, "\x90\xdd\x92\xe8", "/opt/caf" + eAcute, "echo 1", eAcute},
        {1252, "caf\xe9", "/opt/caf" + eAcute, "echo " + eAcute, ""},
        {1252, "caf\xe9", "/opt/" + kana, "echo 1", kana},
        {1252, "caf\xe9", "/opt/x", "echo x" + emoji, emoji, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor + " / " + c.scriptLine);
        // Chosen before the editor loads, because the bytes of both files are read according to
        // it.
        platform::chooseLegacyText(c.codePage, false);
        // The comment's bytes are not valid UTF-8, and that is what makes a file count as legacy;
        // the keys below it are plain ASCII.
        const std::string comment = "; " + c.legacyComment + "\r\n";
        temp_.writeFile("Kirvo.ini", comment + "[Setting]\r\nEditor=/opt/old\r\n");
        const std::string configuration = writeConfig("mine", {});
        temp_.writeFile("cfg/mine.ini", comment + test::TempProgramFolder::readFile(configuration));
        // The prompter is shared by all the cases, so messages of the previous one would spoil the
        // count.
        prompter_.shown.clear();
        // A new editor for each case, so that nothing remembered about the previous case's files
        // can lead to a question.
        ConfigEditor editor{state_, prompter_, {view_, notifier_, dialog_, [] {}}};
        editor.Form_Load("mine");
        ConfigWindowValues typed = editor.values();
        typed.settings.editor = c.editor;
        typed.configuration.script = c.scriptLine + "\r\n";
        editor.edit(typed);
        // Both files are compared with these bytes, although only one holds the refused character.
        // In the third case the settings could be stored and only the script cannot, yet the
        // settings file must stay as it was.
        const std::string settingsBytes = test::TempProgramFolder::readFile(state_.SettingsFile);
        const std::string configurationBytes = test::TempProgramFolder::readFile(configuration);
        const bool saved = editor.ApplyConfigure();
        if (c.refused.empty()) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(prompter_.shown.empty());
            EXPECT_EQ(setting("Setting", "Editor"), c.editor);
            EXPECT_EQ(ReadIniString("Script", "Line1", "", configuration), c.scriptLine);
            // Still not valid UTF-8 after the save: the file kept its code page instead of being
            // converted.
            EXPECT_FALSE(platform::isValidUtf8(test::TempProgramFolder::readFile(state_.SettingsFile)));
            EXPECT_FALSE(platform::isValidUtf8(test::TempProgramFolder::readFile(configuration)));
            continue;
        }
        EXPECT_FALSE(saved);
        const std::string file = c.inConfiguration ? configurationFileOf("mine") : state_.SettingsFile;
        // The message takes the character for %1, the code page number for %2 and the path of the
        // file for %3.
        std::string expected = LoadResString(650, 0);
        expected.replace(expected.find("%1"), 2, c.refused);
        expected.replace(expected.find("%2"), 2, std::to_string(c.codePage));
        expected.replace(expected.find("%3"), 2, file);
        ASSERT_EQ(prompter_.shown.size(), 1u);
        EXPECT_EQ(prompter_.shown[0].text, expected);
        EXPECT_EQ(prompter_.shown[0].errorPlace, "Config-WriteIniFile");
        EXPECT_EQ(editor.values().settings.editor, c.editor) << "the typed values stay";
        EXPECT_TRUE(editor.hasUnsavedChanges());
        EXPECT_EQ(test::TempProgramFolder::readFile(state_.SettingsFile), settingsBytes);
        EXPECT_EQ(test::TempProgramFolder::readFile(configuration), configurationBytes);
    }
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

// On Windows the language never changes the code page (the system's ANSI one).
#ifndef _WIN32
// A save that switches to Japanese can switch the files' code page (the
// launcher chooses it again as it is told): the window then holds the values
// as they read now, not as the old code page garbled them.
TEST_F(ConfigEditorTest, ASaveThatChangesTheCodePageShowsTheValuesReadInTheNewOne) {
    // Plays the launcher's part: it chooses the code page from the settings file in the middle of
    // the save, when the language change is announced. The editor therefore has to read its values
    // again after the notice.
    class ChoosingNotifier : public SaveNotifier {
    public:
        explicit ChoosingNotifier(std::string file) : file_(std::move(file)) {}
        void notify(const SaveNotice& notice) override {
            if (std::holds_alternative<ChangeLanguage>(notice)) settings::chooseLegacyTextOf(file_);
        }

    private:
        std::string file_;
    };
    // The two bytes after /opt/ form one character in code page 932 and two in 1252, so the same
    // file gives a different path under each.
    temp_.writeFile("Kirvo.ini", "[Setting]\r\nLanguage=English\r\nEditor=/opt/\x83\x65\r\n");
    writeConfig("mine", {});
    platform::chooseLegacyText(1252, false);
    ChoosingNotifier notifier(state_.SettingsFile);
    ConfigEditor editor{state_, prompter_, {view_, notifier, dialog_, [] {}}};
    editor.Form_Load("mine");
    const std::string garbled = editor.values().settings.editor;
    // Makes sure the test starts from the wrong reading; if the path were right already, the check
    // at the end would prove nothing.
    ASSERT_NE(garbled, "/opt/\xe3\x83\x86");
    ConfigWindowValues typed = editor.values();
    // Only the language is edited. The path goes into the save in its garbled form, and the file
    // must still yield the right path under 932 afterwards.
    typed.settings.language = Language::Japanese;
    editor.edit(typed);
    ASSERT_TRUE(editor.ApplyConfigure());
    // kAnsiCodePage resolves to the page in force, which was set to 1252 above, so 932 shows that
    // the notice took effect.
    EXPECT_EQ(platform::resolvedCodePage(platform::kAnsiCodePage), 932u);
    EXPECT_EQ(editor.values().settings.editor, "/opt/\xe3\x83\x86");
    // The path in the window changed through reading, not typing, so it must not count as an edit.
    EXPECT_FALSE(editor.hasUnsavedChanges());
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}
#endif

TEST_F(ConfigEditorTest, ListButtonsWorkOnTheRecordsAndTheSelection) {
    ConfigEditor& editor = loaded();
    // A new item is selected as it is added, so after two of them row 1 is current; being the
    // last, it can move up but not down.
    editor.newLauncherItem();
    editor.newLauncherItem();
    EXPECT_EQ(view_.shown.externalPrograms.size(), 2u);
    EXPECT_EQ(view_.launcherRow, 1);
    EXPECT_TRUE(view_.launcherControls.upEnabled);
    EXPECT_FALSE(view_.launcherControls.downEnabled);
    // The argument true means up, which takes the selected item from row 1 to row 0, and the
    // selection follows it.
    editor.moveLauncherItem(true);
    EXPECT_EQ(view_.launcherRow, 0);
    editor.deleteLauncherItem();
    EXPECT_EQ(view_.launcherRow, kNoSelection) << "deleting the first row leaves none selected";
    EXPECT_EQ(view_.shown.externalPrograms.size(), 1u);

    editor.newFilter();
    // Switching this on stores the current configuration's name in the selected file type's
    // Default, and switching it off empties that field again. The check box state is derived from
    // it.
    editor.setFilterChangesAutomatically(true);
    EXPECT_EQ(editor.values().filters[0].Default, "mine");
    EXPECT_EQ(view_.filterControls.changeAutomatically, 1);
    editor.setFilterChangesAutomatically(false);
    EXPECT_EQ(editor.values().filters[0].Default, "");
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile)) << "no list button writes";
}

#ifndef _WIN32
TEST_F(ConfigEditorTest, ExecuteRunsTheItemAsItsFieldsShowItUnsaved) {
    ConfigEditor& editor = loaded();
    editor.newLauncherItem();
    ConfigWindowValues typed = editor.values();
    // A small fixture program that records the arguments it was started with, so the test can see
    // what really reached it.
    typed.externalPrograms[0].Command = test::kFixtureBin + "record-args";
    typed.externalPrograms[0].Option = "$filename$";
    editor.edit(typed);
    editor.runLauncherItem();
    // The program runs as a process of its own, so its record has to be waited for. $filename$ has
    // been replaced by song.mml before the start.
    EXPECT_EQ(awaitRecord(), (std::vector<std::string>{"1", "song.mml"}));
    EXPECT_EQ(state_.StartedPrograms.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile));
}
#endif

TEST_F(ConfigEditorTest, NewAndDeleteOfAConfiguration) {
    ConfigEditor& editor = loaded();
    // The slash cannot be part of a file name and becomes an underscore, so the configuration is
    // created as a_b. Its new file holds nothing but one line break.
    view_.answer = "a/b";
    editor.newConfiguration();
    EXPECT_EQ(test::TempProgramFolder::readFile(configurationFileOf("a_b")), "\r\n");
    EXPECT_EQ(editor.values().configurationName, "a_b");
    EXPECT_EQ(configurationsChanged_, 1);
    view_.answer = "";
    editor.newConfiguration();
    EXPECT_EQ(configurationsChanged_, 1) << "a cancelled name creates nothing";
    EXPECT_TRUE(prompter_.shown.empty()) << "and says nothing";
    // Names no list would show, or no file system take, are refused with the reason.
    for (const auto& [typed, message] : {std::pair{"../up", 531}, std::pair{"..", 531},
                                         std::pair{"   ", 533}}) {
        view_.answer = typed;
        editor.newConfiguration();
        // Guards the back() that follows. Unlike a/b, the name ../up is refused outright and not
        // turned into a name with an underscore.
        ASSERT_FALSE(prompter_.shown.empty()) << typed;
        EXPECT_EQ(prompter_.shown.back().text, LoadResString(message, 0)) << typed;
    }
    // Longer than the 255 bytes or characters that common file systems allow for one name, so it
    // has a message of its own.
    view_.answer = std::string(300, 'n');
    editor.newConfiguration();
    EXPECT_EQ(prompter_.shown.back().text, LoadResString(532, 0));
    // Three refusals from the loop and this one. The cancelled name before them added none, and
    // the counter and the current name stay as they were after a_b.
    EXPECT_EQ(prompter_.shown.size(), 4u);
    EXPECT_EQ(configurationsChanged_, 1);
    EXPECT_EQ(editor.values().configurationName, "a_b");
    prompter_.shown.clear();

    // The deletion asks with OK and Cancel, unlike the Yes and No of a save, so each answer is
    // tried in those terms.
    prompter_.answer = kAnswerCancel;
    editor.deleteConfiguration();
    EXPECT_TRUE(std::filesystem::exists(configurationFileOf("a_b")));
    prompter_.answer = kAnswerOk;
    editor.deleteConfiguration();
    EXPECT_FALSE(std::filesystem::exists(configurationFileOf("a_b")));
    EXPECT_EQ(configurationsChanged_, 2);
    // The last text shown is still the question itself, so a deletion that worked adds no further
    // message.
    EXPECT_EQ(prompter_.shown.back().text, LoadResString(303, 0) + " " + LoadResString(301, 0));
}

#ifndef _WIN32
TEST_F(ConfigEditorTest, DroppedFilesFillTheFieldsAndAddItems) {
    const std::string program = temp_.writeFile("bin/mc", "#!/bin/sh\n");
    // POSIX asks for the execute permission before a file counts as a program that can be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string text = temp_.writeFile("docs/readme.txt", "");
    temp_.writeFile("bin/drv.dat", "");
    WriteIniStrings({{"Filter", "ItemCount", "1"}, {"Filter", "Item1", "MML"}, {"Filter", "Extension1", "mml;mus"}},
                    state_.SettingsFile);
    ConfigEditor& editor = loaded();

    // Two files land on a field that holds one path; the program is taken and the text file is
    // ignored.
    editor.drop(DropTarget::ConsoleFrame, {program, text});
    EXPECT_EQ(view_.shown.configuration.console, program);
    // The expected text is one leading break, then drv.dat with its break, then a bare break each
    // for other.dat, which does not exist, and bin, which is a folder.
    editor.drop(DropTarget::RequiredFiles, {temp_.path("bin/drv.dat"), temp_.path("bin/other.dat"), temp_.path("bin")});
    EXPECT_EQ(view_.shown.configuration.requiredFiles, "\r\ndrv.dat\r\n\r\n\r\n")
        << "names of existing files, one per line; nothing for what is no file";
    EXPECT_EQ(view_.requiredInfo, LoadResString(501, 0));
    editor.drop(DropTarget::PlayerFrame, {text});
    EXPECT_EQ(view_.shown.configuration.player, "") << "no program: the field is emptied";

    // SONG.MML matches the mml in the list mml;mus although the case differs, so the existing type
    // is selected and no new one is added.
    editor.drop(DropTarget::FilterList, {temp_.path("songs/SONG.MML")});
    EXPECT_EQ(view_.filterRow, 0) << "the type that holds the extension is selected";
    EXPECT_EQ(view_.shown.filters.size(), 1u);
    // No type holds this extension, so one is built from it: ABC keeps the case it was dropped
    // with, and the Default is left empty.
    editor.drop(DropTarget::FilterList, {temp_.path("songs/tune.ABC")});
    ASSERT_EQ(view_.shown.filters.size(), 2u);
    EXPECT_EQ(view_.shown.filters[1], (FilterItem{"ABC File (*.ABC)", "ABC", ""}));
    EXPECT_EQ(view_.filterRow, 1);

    editor.drop(DropTarget::LauncherItemList, {temp_.path("docs")});
    ASSERT_EQ(view_.shown.externalPrograms.size(), 1u);
    EXPECT_EQ(view_.shown.externalPrograms[0].Name, "") << "a folder is no file";
    // The path of x without its last character is the temporary folder with its trailing
    // separator, which is the folder that contains docs.
    EXPECT_EQ(view_.shown.externalPrograms[0].StartUpFolder, temp_.path("x").substr(0, temp_.path("x").size() - 1));
    // An empty drop is a valid call and must not touch the files either.
    editor.drop(DropTarget::EditorFrame, {});
    EXPECT_FALSE(std::filesystem::exists(state_.SettingsFile) &&
                 ReadIniString("Setting", "Editor", "", state_.SettingsFile) != "")
        << "drops write nothing";
}
#endif

TEST_F(ConfigEditorTest, ReferButtonsAskForAFileAndFillTheirFields) {
    ConfigEditor& editor = loaded();
    // The field belongs to a selected item, so without one the dialog must not even open.
    editor.refer(ReferField::LauncherCommand);
    EXPECT_TRUE(dialog_.requests.empty()) << "no launcher item selected";
    editor.newLauncherItem();
    const std::string tool = temp_.path("bin/tool");
    dialog_.answer = DialogOutcome::confirmed(tool);
    editor.refer(ReferField::LauncherCommand);
    ASSERT_EQ(dialog_.requests.size(), 1u);
    EXPECT_EQ(dialog_.requests[0].title, LoadResString(291, 0));
    EXPECT_TRUE(dialog_.requests[0].options.hideReadOnly);
    // Refers into the view's latest copy of the values, so it has to be read before another call
    // to the editor replaces that copy.
    const ExternalProgramItem& item = view_.shown.externalPrograms[0];
    EXPECT_EQ(item.Command, tool);
    // One chosen path fills three fields: the command itself, the name from its file name, and the
    // start-up folder with its trailing separator.
    EXPECT_EQ(item.Name, "tool");
    EXPECT_EQ(item.StartUpFolder, temp_.path("bin/x").substr(0, temp_.path("bin/x").size() - 1));

    // Only the file name goes into the list, added behind a line break even when the list was
    // empty.
    dialog_.answer = DialogOutcome::confirmed(temp_.path("tools/drv.dat"));
    editor.refer(ReferField::RequiredFile);
    EXPECT_EQ(view_.shown.configuration.requiredFiles, "\r\ndrv.dat");
    dialog_.answer = DialogOutcome::cancelled();
    // The whole set of values is compared, so a cancelled dialog cannot change some other field
    // unnoticed.
    const ConfigWindowValues before = editor.values();
    editor.refer(ReferField::Console);
    EXPECT_EQ(editor.values(), before) << "a cancelled dialog changes nothing";
#ifndef _WIN32
    // The programs first: POSIX programs have no extension to filter by.
    for (const ReferField field : {ReferField::Console, ReferField::Editor, ReferField::Player}) {
        // The dialog still answers with a cancel, so this looks at the request alone; back() is
        // the one made for this field.
        editor.refer(field);
        EXPECT_EQ(dialog_.requests.back().filters,
                  (std::vector<DialogFilter>{{LoadResString(535, 0), std::string(kProgramsPattern)},
                                             {"All files(*.*)", "*.*"}}));
    }
#endif
}

#ifndef _WIN32
// cfg/テスト.ini copied from Windows without renaming: its name is Shift_JIS
// bytes. The window opens and saves that file (never a second one), and
// offers its UTF-8 name once, naming both.
TEST_F(ConfigEditorTest, AConfigurationNamedInTheCodePageIsUsedAndItsUtf8NameOffered) {
    // One name in two encodings: the UTF-8 form the window works with, and the Shift_JIS bytes the
    // file on disk carries.
    const std::string test = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";
    const std::string testSjis = "\x83\x65\x83\x58\x83\x67";
    platform::chooseLegacyText(932, true);
    // The last byte of the script line is also the ASCII backslash, so reading it correctly takes
    // the code page's two-byte characters into account.
    const std::string legacyFile = temp_.writeFile("cfg/" + testSjis + ".ini",
                                                   "[Script]\r\nLine=1\r\nLine1=echo \x83\x5c\r\n");
    const std::string utf8File = temp_.path("cfg/" + test + ".ini");
    // Lists the file names as raw bytes, which shows which of the two names is in use and that no
    // second file has appeared.
    const auto iniFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp_.path("cfg"))) {
            if (entry.path().extension() == ".ini") names.push_back(entry.path().filename().string());
        }
        return names;
    };

    prompter_.answer = kAnswerNo;
    loaded(test);
    EXPECT_EQ(view_.shown.configuration.script, "echo \xe3\x82\xbd\r\n");
    ASSERT_EQ(prompter_.shown.size(), 1u);
    // Both names look the same once shown as UTF-8, so the old one is followed by its bytes in
    // hex, six for the three characters.
    EXPECT_EQ(prompter_.shown[0].text,
              LoadResString(581, 0) + "\n" + utf8File + " (83 65 83 58 83 67)\n-> " + utf8File);
    // The refusal is remembered: choosing the same configuration again must not repeat the offer.
    editor_.chooseConfiguration(test);
    EXPECT_EQ(prompter_.shown.size(), 1u) << "offered once";
    // After the No, the save has to go to the file under its old name and leave it the only one in
    // the folder.
    ASSERT_TRUE(editor_.ApplyConfigure());
    EXPECT_EQ(iniFiles(), std::vector<std::string>{testSjis + ".ini"});
    EXPECT_EQ(ReadIniString("Script", "Line1", "", legacyFile), "echo \xe3\x82\xbd");

    // A second editor is needed because editor_ has made its offer already and would not ask
    // again.
    ConfigEditor agreeing{state_, prompter_, {view_, notifier_, dialog_, [] {}}};
    prompter_.answer = kAnswerYes;
    agreeing.Form_Load(test);
    // Agreeing renames the file, so the old name is gone, and the script still reads as before.
    EXPECT_EQ(iniFiles(), std::vector<std::string>{test + ".ini"});
    EXPECT_EQ(view_.shown.configuration.script, "echo \xe3\x82\xbd\r\n");
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}
#endif

}  // namespace
}  // namespace kirvo::config
