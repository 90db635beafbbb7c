/*
 * Tests a save in two halves: planSave turns the window's values into an ordered list of steps,
 * and applySave carries the list out on disk and hands the notices to a SaveNotifier. The plan
 * tests use made-up paths and compare the steps as readable lines. The file tests save into a
 * temporary folder and pass the input through storedForSave first, so that the plan can tell what
 * has changed. The last tests cover Shift_JIS files and failing saves, after which the old
 * contents must be in place and no notice sent.
 */
#include "config/config_save.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config_load.h"
#include "platform/legacy_text.h"
#include "storage/ini_store.h"
#include "storage/paths.h"
#include "storage/settings_keys.h"
#include "support/temp_program_folder.h"

namespace kirvo::config {
namespace {

namespace fs = std::filesystem;

// Stands in for the launcher and keeps the notices in the order they arrive. They pile up over
// several saves, so a test that looks at one save clears the list before it.
struct RecordingNotifier : SaveNotifier {
    void notify(const SaveNotice& notice) override { notices.push_back(notice); }
    std::vector<SaveNotice> notices;
};

// A made-up path in the system's own spelling: the plan is never applied.
std::string fakePath(const std::string& relative) {
#ifdef _WIN32
    std::string path = "C:\\p\\" + relative;
    // Callers write cfg/a.ini with a forward slash on both systems; here it takes the spelling of
    // the drive path in front of it.
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
#else
    return "/p/" + relative;
#endif
}

// One line for each kind of notice, so that expected lists can be written as plain text.
std::string describe(const SaveNotice& notice) {
    // std::visit needs an overload for each alternative of SaveNotice, so a new kind of notice
    // does not compile until it has a line here.
    struct Describer {
        std::string operator()(const SetTopMost& n) const { return "SetTopMost " + std::to_string(n.on); }
        std::string operator()(const SetUseAltPopUp& n) const { return "SetUseAltPopUp " + std::to_string(n.on); }
        std::string operator()(const ChangeTimerInterval& n) const {
            return "ChangeTimerInterval " + std::to_string(n.ms);
        }
        std::string operator()(const ViewChangeIconSize& n) const {
            return "ViewChangeIconSize " + std::to_string(n.pixels);
        }
        std::string operator()(const ChangeLanguage& n) const {
            return "ChangeLanguage " + std::to_string(n.offset);
        }
        std::string operator()(const ShowRequiredTools& n) const {
            // The console text follows after a space even when it is empty, which is why some
            // expected lines end in a blank.
            return "ShowRequiredTools " + FileName(n.configurationFile) + " " + n.console;
        }
        std::string operator()(const AddExternalProgram&) const { return "AddExternalProgram"; }
        std::string operator()(const RefreshAfterSave&) const { return "RefreshAfterSave"; }
    };
    return std::visit(Describer{}, notice);
}

// The plan as lines: "backup <name>", "[<file name>]" opening each rewrite
// followed by its writes as "Section/Key=value", and the notices.
std::vector<std::string> describe(const SavePlan& plan) {
    std::vector<std::string> lines;
    for (const SaveStep& step : plan.steps) {
        // The steps are tried as backup, then write group. What is left must be a notice, and
        // std::get throws if it is not, so an unknown kind of step cannot pass unseen.
        if (const auto* backup = std::get_if<BackupCopy>(&step)) {
            lines.push_back("backup " + FileName(backup->from) + " -> " + FileName(backup->to));
        } else if (const auto* group = std::get_if<WriteGroup>(&step)) {
            lines.push_back("[" + FileName(group->file) + "]");
            for (const IniWrite& w : group->writes) lines.push_back(w.section + "/" + w.key + "=" + w.value);
        } else {
            lines.push_back(describe(std::get<SaveNotice>(step)));
        }
    }
    return lines;
}

// Drops the backup and the writes but keeps the order of the notices, for tests that care about
// what the launcher is told.
std::vector<std::string> notices(const SavePlan& plan) {
    std::vector<std::string> lines;
    for (const SaveStep& step : plan.steps) {
        if (const auto* notice = std::get_if<SaveNotice>(&step)) lines.push_back(describe(*notice));
    }
    return lines;
}

// The value each write of the plan gives key, in order ("" keys absent).
std::vector<std::string> writtenValues(const SavePlan& plan, const std::string& key) {
    // An empty result means that the plan does not write the key, while one empty string means
    // that it writes the key with an empty value. Two entries would show that a key is written
    // twice.
    std::vector<std::string> values;
    for (const SaveStep& step : plan.steps) {
        if (const auto* group = std::get_if<WriteGroup>(&step)) {
            for (const IniWrite& w : group->writes) {
                if (w.key == key) values.push_back(w.value);
            }
        }
    }
    return values;
}

// The smallest input a plan can be made from. Everything not set here keeps the initial value of
// SaveInput, and the name "a" is what the save stores under Setting/Default.
SaveInput inputFor(const std::string& settingsFile, const std::string& configurationFile) {
    SaveInput input;
    input.settingsFile = settingsFile;
    input.configurationFile = configurationFile;
    input.values.configurationName = "a";
    return input;
}

TEST(ConfigSave, PlanWritesEveryKeyInOrderInOneRewritePerFileThenTellsTheLauncher) {
    SaveInput input = inputFor(fakePath("Kirvo.ini"), fakePath("cfg/x_y.ini"));
    ConfigWindowValues& v = input.values;
    // The comma becomes an underscore in the stored name: the plan writes Default=x_y.
    v.configurationName = "x,y";
    v.settings.editor = "ed";
    // Positions count from 0 and stored states from 1, so 2 is written as EditorWindowState=3.
    v.settings.editorWindowState = 2;
    v.settings.useAssociatedEditor = 1;
    v.settings.editorGoToLine = "--line $line$ $file$";
    // AutoClose is the 2 at index 7, a value no other box has here. It is written after
    // AutoShutDown, which follows it in the array, because its key belongs to another section.
    v.settings.options = {1, 1, 0, 1, 0, 1, 1, 2, 1};
    v.settings.language = Language::English;
    v.settings.timerIntervalText = "500";
    v.settings.iconSizeText = "24";
    // No selection is written as CUIWindowState=0, and position 1 of the other window as 2. The
    // blank lines between a and b are dropped, leaving a count of 2. The break after b leaves one
    // empty text at the end, written as Line3 but not counted. The required files end without a
    // break, so they get no such extra key.
    v.configuration = {1, "cc", kNoSelection, "mid", 1, 0, 1, 1, 1, "pl", "-Os $generated$", 1, 0,
                       "a\r\n\r\n\r\nb\r\n", "r1\r\n\r\nr2"};
    v.externalPrograms = {{"N", "C", "O", "S", 1, 1, 3}};  // AutoShutDown 1: never written
    v.filters = {{"MML", "*.mml", "x_y"}, {"All", "*.*", ""}};
    // The stored values differ from the chosen 1 and 24, so both keys are written and both changes
    // told. The language equals what is stored, and therefore neither a Language line nor a
    // ChangeLanguage notice is expected.
    input.storedAlwaysTop = 0;
    input.storedIconSize = 16;

    const SavePlan plan = planSave(input);
    // The order is part of the check. The backup comes before any write, the settings file before
    // the configuration file, and the notices after both, so the launcher hears of a change when
    // the files already hold it.
    const std::vector<std::string> expected = {
        "backup x_y.ini -> x_y.txt",
        "[Kirvo.ini]",
        "Setting/Default=x_y",
        "Option/AlwaysTop=1",
        "Option/AutoSetFile=1",
        "Option/AutoOpen=0",
        "Option/AutoWatch=1",
        "Option/AutoMinimize=0",
        "Option/TaskTray=1",
        "Option/UseAltPopUp=1",
        "Option/AutoShutDown=1",
        "ResultWindow/AutoClose=2",
        "Setting/Editor=ed",
        "Option/EditorWindowState=3",
        "Option/UseAssociatedEditor=1",
        "Setting/EditorGoToLine=--line $line$ $file$",
        "Option/TimerInterval=500",
        "Option/IconSize=24",
        "ExternalProgram/ItemCount=1",
        "ExternalProgram/Item1=N",
        "ExternalProgram/Command1=C",
        "ExternalProgram/Option1=O",
        "ExternalProgram/StartUpFolder1=S",
        "ExternalProgram/AutoRun1=1",
        "ExternalProgram/WindowState1=3",
        "Filter/ItemCount=2",
        "Filter/Item1=MML",
        "Filter/Extension1=*.mml",
        "Filter/Default1=x_y",
        "Filter/Item2=All",
        "Filter/Extension2=*.*",
        "Filter/Default2=",
        "[x_y.ini]",
        "Option/UseCUI=1",
        "Configure/Console=cc",
        "Option/CUIWindowState=0",
        "Configure/Extension=mid",
        "Option/ForceShortName=1",
        "Option/StepMode=0",
        "Option/DetectError=1",
        "Option/DetectErrorInLog=1",
        "Option/UseGUI=1",
        "Configure/Player=pl",
        "Configure/PlayerParameters=-Os $generated$",
        "Option/GUIWindowState=2",
        "Option/UseAssociated=0",
        "Script/Line=2",
        "Script/Line1=a",
        "Script/Line2=b",
        "Script/Line3=",
        // A last line without a break is counted, so it is never lost.
        "Required/ItemCount=2",
        "Required/Item1=r1",
        "Required/Item2=r2",
        "SetTopMost 1",
        "SetUseAltPopUp 1",
        "ChangeTimerInterval 500",
        "ViewChangeIconSize 24",
        "ShowRequiredTools x_y.ini cc",
        "AddExternalProgram",
        "RefreshAfterSave",
    };
    EXPECT_EQ(describe(plan), expected);
    // The boxes get back what was stored and not what was typed: the blank lines are gone, while
    // the required files still end without a break.
    EXPECT_EQ(plan.shown, (ShownAfterSave{"a\r\nb\r\n", "r1\r\nr2", "500", "24"}));
}

TEST(ConfigSave, NumericFieldsGetTheirDefaultOrAreHeldInTheLaunchersRange) {
    struct Case {
        std::string timerText;
        std::string iconText;
        // What the settings file held before the save; the icon size is compared with it after
        // defaulting and limiting.
        std::int32_t storedIconSize;
        // The number stored and the text left in the box are separate results. For " 300 " the
        // file gets 300 and the box keeps its blanks.
        std::string timerWritten, timerShown;
        std::vector<std::string> iconWritten;  // empty: IconSize not written, launcher not told
        std::string iconShown;
    };
    // The timer is held to 0 through 65535 and the icon size to 16 through 64. Text that is no
    // plain decimal number, such as 1e3, 0x10 or a lone dot, gives the default, 250 or 16.
    // Fractions are rounded: 12.5 gives 12, 24.5 gives 24 and 12.51 gives 13. The box keeps its
    // text unless a default or a limit replaced the number: -5 shows 0, but 12.51 stays. An icon
    // size that ends up equal to the stored one is not written.
    const Case cases[] = {
        {"", "", 0, "250", "250", {"16"}, "16"},
        {"", "", 16, "250", "250", {}, "16"},
        {"fast", "big", 16, "250", "250", {}, "16"},
        {" 300 ", "16", 16, "300", " 300 ", {}, "16"},
        {"99999999999", "100", 16, "65535", "65535", {"64"}, "64"},
        {"999999999999999999999999", "0", 16, "65535", "65535", {}, "16"},
        {"", "1000", 16, "250", "250", {"64"}, "64"},
        {"", "0", 1, "250", "250", {"16"}, "16"},
        {"-5", "-3", 1, "0", "0", {"16"}, "16"},
        {"12.5", "13.5", 16, "12", "12.5", {}, "16"},
        {"12.5", "24.5", 16, "12", "12.5", {"24"}, "24.5"},
        {"12.51", "1.", 16, "13", "12.51", {}, "16"},
        {"+7", ".5", 0, "7", "+7", {"16"}, "16"},
        {"1e3", "0x10", 16, "250", "250", {}, "16"},
        {".", "-", 16, "250", "250", {}, "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timerText + " | " + c.iconText);
        SaveInput input = inputFor(fakePath("Kirvo.ini"), fakePath("cfg/a.ini"));
        input.values.settings.timerIntervalText = c.timerText;
        input.values.settings.iconSizeText = c.iconText;
        input.storedIconSize = c.storedIconSize;
        const SavePlan plan = planSave(input);
        // The timer is written exactly once in each case, even when the box was empty.
        EXPECT_EQ(writtenValues(plan, "TimerInterval"), std::vector<std::string>{c.timerWritten});
        EXPECT_EQ(writtenValues(plan, "IconSize"), c.iconWritten);
        EXPECT_EQ(plan.shown.timerIntervalText, c.timerShown);
        EXPECT_EQ(plan.shown.iconSizeText, c.iconShown);
        // The timer notice carries the number that was written, not the typed text, and is
        // expected in every case.
        std::vector<std::string> expectedNotices = {"SetUseAltPopUp 0", "ChangeTimerInterval " + c.timerWritten};
        // Writing IconSize and telling the launcher go together: an icon text of 100 with 16
        // stored writes 64 and sends 64, while 13.5 ends at 16 and does neither.
        if (!c.iconWritten.empty()) expectedNotices.push_back("ViewChangeIconSize " + c.iconWritten.front());
        expectedNotices.insert(expectedNotices.end(),
                               {"ShowRequiredTools a.ini ", "AddExternalProgram", "RefreshAfterSave"});
        EXPECT_EQ(notices(plan), expectedNotices);
    }
}

TEST(ConfigSave, AlwaysTopAndLanguageAreWrittenAndToldOnlyWhenChanged) {
    struct Case {
        const char* name;
        CheckValue storedAlwaysTop, alwaysTop;
        std::string storedLanguage;
        Language language;
        std::vector<std::string> alwaysTopWritten, languageWritten, told;
    };
    // A change is both written and told, and without a change neither happens. ChangeLanguage
    // carries 1000 for Japanese and 0 for English. A stored lower-case japanese already counts as
    // English, so choosing English leaves that text in the file.
    const Case cases[] = {
        {"unchanged", 1, 1, "English", Language::English, {}, {}, {}},
        {"unknown Language reads as English", 0, 0, "japanese", Language::English, {}, {}, {}},
        {"both set", 0, 1, "English", Language::Japanese, {"1"}, {"Japanese"},
         {"SetTopMost 1", "ChangeLanguage 1000"}},
        {"both cleared", 1, 0, "Japanese", Language::English, {"0"}, {"English"},
         {"SetTopMost 0", "ChangeLanguage 0"}},
        {"Japanese kept", 0, 0, "Japanese", Language::Japanese, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveInput input = inputFor(fakePath("Kirvo.ini"), fakePath("cfg/a.ini"));
        // Index 0 of the options is AlwaysTop.
        input.values.settings.options[0] = c.alwaysTop;
        input.values.settings.language = c.language;
        input.storedAlwaysTop = c.storedAlwaysTop;
        // The stored language is the raw text of the file, while the chosen one is an enum value,
        // so the plan has to interpret the text before it can compare the two.
        input.storedLanguage = c.storedLanguage;
        const SavePlan plan = planSave(input);
        EXPECT_EQ(writtenValues(plan, "AlwaysTop"), c.alwaysTopWritten);
        EXPECT_EQ(writtenValues(plan, "Language"), c.languageWritten);
        std::vector<std::string> told;
        for (const std::string& n : notices(plan)) {
            // rfind from position 0 matches at the start of the line and nowhere else. The notices
            // that every plan sends are left out, so an unchanged case expects an empty list.
            if (n.rfind("SetTopMost", 0) == 0 || n.rfind("ChangeLanguage", 0) == 0) told.push_back(n);
        }
        EXPECT_EQ(told, c.told);
    }
}

class ConfigSaveFiles : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are built from it while the fixture is
    // constructed, in the order of declaration.
    test::TempProgramFolder home_;
    std::string settings_ = home_.path("Kirvo.ini");
    std::string configuration_ = home_.path("cfg/a.ini");
    // The backup lies beside the configuration file under the same name, with .txt in place of
    // .ini.
    std::string backup_ = home_.path("cfg/a.txt");
    RecordingNotifier notifier_;

    // Runs the whole save as one call. The icon size is 20 each time, so within a test the first
    // save changes the stored size and later ones do not.
    SaveResult save(const std::string& script) {
        SaveInput input = inputFor(settings_, configuration_);
        input.values.configuration.script = script;
        input.values.settings.iconSizeText = "20";
        // storedForSave has to come before planSave, which decides from the stored values what to
        // write and what to tell.
        return applySave(planSave(storedForSave(input)), notifier_);
    }
    std::vector<std::string> told() const {
        std::vector<std::string> lines;
        for (const SaveNotice& n : notifier_.notices) lines.push_back(describe(n));
        return lines;
    }
};

TEST_F(ConfigSaveFiles, SaveWritesBothFilesTellsTheLauncherAndKeepsTheLastContentsAsBackup) {
    // No configuration file yet: no backup, no error.
    ASSERT_TRUE(save("one\r\n").ok);
    EXPECT_FALSE(fs::exists(backup_));
    EXPECT_EQ(ReadIniString("Script", "Line1", "", configuration_), "one");
    EXPECT_EQ(ReadIniString("Setting", "Default", "", settings_), "a");
    EXPECT_EQ(ReadIniString("Option", "IconSize", "", settings_), "20");
    // The fallback "missing" tells a key that is not in the file from one that is there with an
    // empty value.
    EXPECT_EQ(ReadIniString("Setting", "Language", "missing", settings_), "missing") << "English was kept";
    EXPECT_EQ(ReadIniString("Option", "AlwaysTop", "missing", settings_), "missing") << "unchanged";
    const std::vector<std::string> firstTold = {
        "SetUseAltPopUp 0",         "ChangeTimerInterval 250", "ViewChangeIconSize 20",
        "ShowRequiredTools a.ini ", "AddExternalProgram",      "RefreshAfterSave",
    };
    EXPECT_EQ(told(), firstTold);

    // Taken before the second save, because the backup must hold exactly these bytes once that
    // save has replaced the file.
    const std::string afterFirst = test::TempProgramFolder::readFile(configuration_);
    // Without this the notices of the first save, with its icon size of 20, would be counted again
    // below.
    notifier_.notices.clear();
    ASSERT_TRUE(save("two\r\n").ok);
    EXPECT_EQ(test::TempProgramFolder::readFile(backup_), afterFirst);
    EXPECT_EQ(ReadIniString("Script", "Line1", "", configuration_), "two");
    // The stored size is 20 now: the launcher is not told again.
    const std::vector<std::string> secondTold = told();
    EXPECT_EQ(std::count(secondTold.begin(), secondTold.end(), "ViewChangeIconSize 20"), 0);

    const std::string afterSecond = test::TempProgramFolder::readFile(configuration_);
    ASSERT_TRUE(save("three\r\n").ok);
    // The backup is one generation deep: after the third save it holds the second contents, and
    // the first are gone.
    EXPECT_EQ(test::TempProgramFolder::readFile(backup_), afterSecond) << "the backup is replaced";
}

// The save writes a settings file as the writes of its plan, each made on
// its own on the text the one before left, would leave it: byte for byte,
// whatever the launcher section holds and however the list was edited.
TEST_F(ConfigSaveFiles, TheSavedFilesHoldWhatTheWritesMadeOneByOneWouldLeave) {
    // WindowState stands before AutoRun here, unlike in the plan, and AutoShutDown is present
    // although the plan does not write it. A save that rebuilt the section from the plan would
    // reorder the keys and lose that one.
    const std::string items =
        "Item1=One\nCommand1=/bin/one\nOption1=\"$filename$\" -v\nStartUpFolder1=$hp$\nWindowState1=1\n"
        "AutoRun1=0\nAutoShutDown1=0\n"
        "Item2=Two\nCommand2=/bin/two\nOption2=\nStartUpFolder2=\nWindowState2=2\nAutoRun2=1\nAutoShutDown2=0\n";
    const auto none = [](ConfigWindowValues&) {};
    struct Case {
        const char* name;
        std::string content;
        std::function<void(ConfigWindowValues&)> edit;
        // A fixed piece of text that does not come from ini::applyWrites, so the test still fails
        // if that function and the save are wrong in the same way.
        std::string holds;  // text the saved file holds
    };
    // The cases differ in what has to survive. Removing the first item renumbers the second, so
    // Two becomes Item1. An added item takes over the CR LF of its file, and a command fully in
    // quotes gets a second pair around it. Missing keys go after the last key of the section,
    // before a closing comment. A changed value keeps the spacing and case of its key, and of two
    // equal keys the first is changed.
    const std::vector<Case> cases = {
        {"unchanged section", "[ExternalProgram]\nItemCount=2\n" + items + "[Setting]\nDefault=a\n", none,
         "[ExternalProgram]\nItemCount=2\n" + items + "[Setting]\nDefault=a\n"},
        {"one changed item", "[ExternalProgram]\nItemCount=2\n" + items,
         [](ConfigWindowValues& v) { v.externalPrograms[1].Command = "/bin/changed"; }, "\nCommand2=/bin/changed\n"},
        {"an item removed", "[ExternalProgram]\nItemCount=2\n" + items,
         [](ConfigWindowValues& v) { v.externalPrograms.erase(v.externalPrograms.begin()); }, "\nItem1=Two\n"},
        {"an item added", "[ExternalProgram]\r\nItemCount=2\r\nItem1=One\r\nItem2=Two\r\n",
         [](ConfigWindowValues& v) { v.externalPrograms.push_back({"Three", "\"/bin/3\"", "", "", 1, 0, 2}); },
         "\r\nCommand3=\"\"/bin/3\"\"\r\n"},
        {"missing keys", "[ExternalProgram]\nItemCount=2\nItem1=One\nCommand2=/bin/two\n; end\n[Option]\nx=1", none,
         "\nCommand2=/bin/two\nCommand1=\n"},
        {"odd spacing and case", "[ externalprogram ]\n itemcount = 2 \n  ITEM1 =  One  \ncommand1=\t/bin/one\n"
                                 "Item2='Two'\nWINDOWSTATE2 = 3\n",
         [](ConfigWindowValues& v) { v.externalPrograms[0].Name = "One again"; }, "\n  ITEM1 =One again\n"},
        {"duplicate keys and sections", "[ExternalProgram]\nItemCount=2\nItem1=One\nItem1=Shadow\n" + items +
                                            "[EXTERNALPROGRAM]\nItem2=Hidden\n",
         [](ConfigWindowValues& v) { v.externalPrograms[0].Name = "First"; }, "\nItem1=First\nItem1=Shadow\n"},
        {"comments between the items", "; mine\n[ExternalProgram]\n#top\nItemCount=2\nItem1=One\n;Item2=No\n"
                                       "Item2=Two\n\n[Other]\nItem1=x\n",
         [](ConfigWindowValues& v) { v.externalPrograms[1].AutoRun = 1; }, "\n;Item2=No\nItem2=Two\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home_.writeFile("Kirvo.ini", c.content);
        SaveInput input = inputFor(settings_, configuration_);
        // The values come from the file just written, as they would for the window, so the edit of
        // the case is the one difference between them and the stored list.
        input.values.settings = loadSettingsValues(settings_);
        input.values.filters = loadFilterItems(settings_);
        input.values.externalPrograms = loadExternalProgramItems(settings_);
        c.edit(input.values);
        const SavePlan plan = planSave(storedForSave(input));
        // Built in memory from the same plan that is applied below, which gives the two results a
        // common input.
        std::string oneByOne = c.content;
        for (const SaveStep& step : plan.steps) {
            const auto* group = std::get_if<WriteGroup>(&step);
            // Skips the backup, the notices and the group of the configuration file, since their
            // effects are not part of the settings text.
            if (group == nullptr || group->file != settings_) continue;
            // Each write is passed alone and works on the text the one before left, so a key added
            // by one write is already there for the next.
            for (const IniWrite& write : group->writes) oneByOne = ini::applyWrites(oneByOne, {write});
        }
        ASSERT_TRUE(applySave(plan, notifier_).ok);
        const std::string saved = test::TempProgramFolder::readFile(settings_);
        EXPECT_EQ(saved, oneByOne);
        EXPECT_NE(saved.find(c.holds), std::string::npos) << saved;
        // Saved again unedited, the file keeps every byte.
        ASSERT_TRUE(applySave(planSave(storedForSave(input)), notifier_).ok);
        // The input goes through storedForSave again because the first save changed what is
        // stored. The values are the same, so no key may be added, moved or respelled this time.
        EXPECT_EQ(test::TempProgramFolder::readFile(settings_), saved);
    }
}

// A program folder copied from Windows: both files in code page 932 with
// CR LF, the configuration file named in UTF-8. The window reads every
// field, one check box is ticked, Apply: each file differs from what it was
// in that key only, and holds no text in another encoding.
TEST(ConfigSaveLegacy, ApplyChangesOnlyTheTickedKeyOfShiftJisFiles) {
    const std::string test = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";  // テスト
    const std::string testSjis = "\x83\x65\x83\x58\x83\x67";
    // Code that looks for path separators byte by byte would split this name in the middle of a
    // character, so it is used in a command, a folder and a script line.
    const std::string softTableSjis = "\x83\x5c\x83\x74\x83\x67\x95\x5c";  // ソフト表: second bytes "\"
    test::TempProgramFolder home;
    const std::string settings = home.writeFile("Kirvo.ini", "[Setting]\r\n"
                                                             "Default=" + testSjis + "\r\n"
                                                             "Language=Japanese\r\n"
                                                             "Editor=C:\\" + softTableSjis + "\\ed.exe\r\n"
                                                             "[ExternalProgram]\r\n"
                                                             "ItemCount=1\r\n"
                                                             "Item1=" + testSjis + "\r\n"
                                                             "Command1=C:\\" + softTableSjis + "\\run.exe\r\n"
                                                             "StartUpFolder1=C:\\" + softTableSjis + "\r\n");
    const std::string configuration =
        home.writeFile("cfg/" + test + ".ini", "[Configure]\r\n"
                                               "Player=C:\\" + softTableSjis + "\\play.exe\r\n"
                                               "[Option]\r\n"
                                               "ForceShortName=0\r\n"
                                               "[Script]\r\n"
                                               "Line=1\r\n"
                                               "Line1=echo \"" + softTableSjis + "\"\r\n");
    // The bytes before the save, read back from disk, are what the check further down compares
    // with.
    const std::string settingsBefore = test::TempProgramFolder::readFile(settings);
    const std::string configurationBefore = test::TempProgramFolder::readFile(configuration);
    // Comes before the first load: the loaders and the save below depend on the encoding chosen
    // here to turn the stored bytes into text and back.
    settings::chooseLegacyTextOf(settings);
#ifdef _WIN32
    platform::chooseLegacyText(932, true);  // a Japanese Windows: its ANSI code page
#endif

    SaveInput input;
    input.settingsFile = settings;
    input.configurationFile = configuration;
    input.values.configurationName = test;
    input.values.settings = loadSettingsValues(settings);
    input.values.filters = loadFilterItems(settings);
    input.values.externalPrograms = loadExternalProgramItems(settings);
    input.values.configuration = loadConfigurationValues(configuration);
    // Values in memory are UTF-8. This makes sure that the text was really converted on loading,
    // and not just carried through as raw bytes.
    EXPECT_EQ(input.values.configuration.player, "C:\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe8\xa1\xa8\\play.exe");
    // The single edit; ForceShortName is 0 in the file.
    input.values.configuration.forceShortName = 1;
    RecordingNotifier notifier;
    ASSERT_TRUE(applySave(planSave(storedForSave(input)), notifier).ok);

    const auto check = [](const std::string& before, const std::string& after, const std::string& changedLine) {
        // Every line as it was, in order, but the changed one.
        std::size_t at = 0;
        // Each old line is searched for from the place where the previous one was found, so the
        // lines must appear in their old order, while new keys may stand between them.
        for (std::size_t start = 0; start < before.size();) {
            // The 2 takes the CR LF into the line, so a changed line ending is noticed too. It
            // requires every line of the old text to end in CR LF, as the texts above do.
            const std::size_t end = before.find("\r\n", start) + 2;
            const std::string line = before.substr(start, end - start);
            start = end;
            if (line.starts_with(changedLine)) continue;
            at = after.find(line, at);
            ASSERT_NE(at, std::string::npos) << line;
        }
        // Added keys, if any, in the same code page: no UTF-8 text beside Shift_JIS.
        EXPECT_EQ(platform::legacyToUtf8(after, 932).find("\xef\xbf\xbd"), std::string::npos);
        // A file rewritten wholly as UTF-8 would pass the search for lost characters when it holds
        // few of them, but not this check: the old Shift_JIS bytes are not valid UTF-8.
        EXPECT_FALSE(platform::isValidUtf8(after));
    };
    const std::string configurationAfter = test::TempProgramFolder::readFile(configuration);
    check(configurationBefore, configurationAfter, "ForceShortName=");
    EXPECT_NE(configurationAfter.find("ForceShortName=1\r\n"), std::string::npos);
    // No line begins with this byte, so nothing is skipped and every line of the settings file
    // must still be there.
    check(settingsBefore, test::TempProgramFolder::readFile(settings), "\xff");
    // Read through the store, the name comes back in UTF-8, equal to the name used for the
    // configuration file.
    EXPECT_EQ(ReadIniString("Setting", "Default", "", settings), test);
    // The chosen encoding outlives this test, so it is set back for the tests that run after it in
    // the same process.
    platform::chooseLegacyText(platform::kAnsiCodePage, false);
}

#ifdef __linux__
// The file cannot be replaced, though it looks writable: rename over it
// fails. Only the super-user on a file system with the attribute can set it.
class Immutable {
public:
    // Read access is enough for the two flag calls. The descriptor stays open for the life of the
    // object, because the destructor needs it to take the attribute off again.
    explicit Immutable(const std::string& file) : fd_(::open(file.c_str(), O_RDONLY)) {
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags are read first and one bit is added, so other attributes of the file are
            // kept.
            flags |= FS_IMMUTABLE_FL;
            // Stays false if any of the three calls fails, for lack of rights or because the file
            // system has no such attribute.
            set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // The attribute has to go before the folder is cleaned up, since Linux refuses to delete an
    // immutable file.
    ~Immutable() {
        int flags = 0;
        // set_ is true only after a successful open, so the descriptor is valid here. The flags
        // are read afresh, and just the one bit is cleared.
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    // Asked before the save, so that the test can be skipped where the attribute is not available.
    bool set() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};
#endif

// Where the reason comes from the system's own file calls: on Windows a
// system error code, not an errno.
const std::error_category& systemReasons() {
#ifdef _WIN32
    return std::system_category();
#else
    return std::generic_category();
#endif
}

TEST_F(ConfigSaveFiles, AFailedSaveLeavesEveryFileAsItWasAndTellsNothing) {
    const std::string storedSettings = "[Option]\r\nTimerInterval=100\r\n";
    const std::string storedConfiguration = "[Script]\r\nLine=1\r\nLine1=old\r\n";
    const std::string storedBackup = "the backup before";
    struct Case {
        const char* name;
        // Damages the folder after the three files have been written and before the save runs.
        std::function<void()> breakIt;
        std::string failedFile;
        // Most cases use this default; a case whose reason comes from the system's own calls names
        // its category.
        const std::error_category& reasons = std::generic_category();
    };
    // Each folder case removes the file first, because a folder cannot be created where a file
    // stands. With the cfg folder gone there is no configuration file either, which counts as
    // nothing to back up, so that save gets as far as writing the configuration.
    const Case cases[] = {
        {"the backup cannot be made", [&] { fs::remove(backup_), fs::create_directory(backup_); }, backup_},
        {"the settings file is a folder", [&] { fs::remove(settings_), fs::create_directory(settings_); },
         settings_},
        {"the configuration file is a folder",
         [&] { fs::remove(configuration_), fs::create_directory(configuration_); }, configuration_},
        // Found only when the settings file has been replaced already.
        {"the configuration's folder is gone", [&] { fs::remove_all(home_.path("cfg")); }, configuration_,
         systemReasons()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the case before left a folder in place of a file or
        // removed one.
        fs::remove_all(home_.folder());
        home_.writeFile("Kirvo.ini", storedSettings);
        home_.writeFile("cfg/a.ini", storedConfiguration);
        home_.writeFile("cfg/a.txt", storedBackup);
        c.breakIt();
        notifier_.notices.clear();

        const SaveResult result = save("new\r\n");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.file, c.failedFile);
        EXPECT_NE(result.description.find(c.failedFile), std::string::npos) << result.description;
        EXPECT_NE(result.number, 0);
        // EIO would mean that the cause was lost on the way up and replaced by a general input or
        // output error.
        EXPECT_NE(result.number, EIO) << "the reason is carried, not a generic one";
        // The description is the path, a colon and the system's text for the number. Here the
        // number is turned back into text with the category of the case, so both must belong
        // together.
        EXPECT_EQ(result.description, c.failedFile + ": " + c.reasons.message(result.number));
        // Notices wait until every file is written, so a save that fails at any point has sent
        // none.
        EXPECT_EQ(told(), std::vector<std::string>{});
        for (const auto& [file, bytes] : {std::pair{settings_, storedSettings},
                                          std::pair{configuration_, storedConfiguration},
                                          std::pair{backup_, storedBackup}}) {
            // A path that the case turned into a folder or removed has no bytes to compare. The
            // others must hold their old contents: in the last case that is the settings file,
            // which had been replaced and must be put back.
            if (fs::is_regular_file(file)) {
                EXPECT_EQ(test::TempProgramFolder::readFile(file), bytes) << file;
            }
        }
    }

#ifdef __linux__
    // The configuration file refuses its replacement after the backup was
    // made and the settings file replaced: both are put back.
    fs::remove_all(home_.folder());
    home_.writeFile("Kirvo.ini", storedSettings);
    home_.writeFile("cfg/a.ini", storedConfiguration);
    home_.writeFile("cfg/a.txt", storedBackup);
    notifier_.notices.clear();
    // Declared outside the block so that it can be checked after the attribute is off.
    SaveResult result;
    {
        // The block limits the attribute to the save itself. Its destructor runs at the closing
        // brace, before the files are read and the folder is removed.
        const Immutable immutable(configuration_);
        // Returns from the test here, and the destructor still closes the descriptor.
        if (!immutable.set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
        result = save("new\r\n");
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.file, configuration_);
    EXPECT_EQ(test::TempProgramFolder::readFile(settings_), storedSettings);
    EXPECT_EQ(test::TempProgramFolder::readFile(configuration_), storedConfiguration);
    // The save had copied the old configuration over this file, so finding the earlier text shows
    // that the backup itself was restored and not just left alone.
    EXPECT_EQ(test::TempProgramFolder::readFile(backup_), storedBackup);
    EXPECT_EQ(told(), std::vector<std::string>{});
#endif
}

}  // namespace
}  // namespace kirvo::config
