/*
 * Writes small ini files to a temporary folder, runs the loaders on them and compares the returned
 * values with expected ones built by hand. Separate loaders serve the settings, the configuration,
 * the filter items and the external program items; each takes a file path and returns plain
 * values. The cases cover missing files, well-filled files, numbers out of range, counts that
 * disagree with the keys present, and very large texts. The two number rules, windowStatePosition
 * and checkValue, are tested directly and then again through the loaders.
 */
#include "config/config_load.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/temp_program_folder.h"

namespace kirvo::config {
namespace {

// GoogleTest builds a new fixture object for every test, so each test starts with its own folder
// and no ini file carries over from another.
class ConfigLoadTest : public ::testing::Test {
protected:
    // Returns the path to hand to a loader. The file name is fixed, so a second call within a test
    // replaces the first text; the loops over cases depend on that.
    std::string write(const std::string& text) { return home_.writeFile("Kirvo.ini", text); }
    test::TempProgramFolder home_;
};

// Keeps the names alone, so that one comparison shows both how many items were loaded and where
// the unnamed ones stand.
std::vector<std::string> namesOf(const std::vector<FilterItem>& items) {
    std::vector<std::string> names;
    for (const FilterItem& item : items) names.push_back(item.Name);
    return names;
}

// A path without a file is no failure for the loaders: they return default values or empty lists,
// and the caller gets no error to handle.
TEST_F(ConfigLoadTest, MissingFilesLoadAsDefaults) {
    const std::string missing = home_.path("absent.ini");
    const SettingsValues settings = loadSettingsValues(missing);
    SettingsValues defaults;
    // The box shows AutoClose on, as the compile run and the log window read it.
    defaults.options[static_cast<std::size_t>(LauncherOption::AutoClose)] = 1;
    EXPECT_EQ(settings, defaults);
    // The literals pin the defaults themselves. The comparison of whole structs alone could miss a
    // changed initializer, since that could alter both of its sides.
    EXPECT_EQ(settings.editorWindowState, 0) << "Normal";
    EXPECT_EQ(settings.editorGoToLine, "+$line$ \"$file$\"");
    EXPECT_EQ(settings.timerIntervalText, "250");
    EXPECT_EQ(settings.iconSizeText, "16");

    const ConfigurationValues configuration = loadConfigurationValues(missing);
    EXPECT_EQ(configuration, ConfigurationValues{});
    EXPECT_EQ(configuration.cuiWindowState, 0);
    EXPECT_EQ(configuration.guiWindowState, 0);
    EXPECT_EQ(configuration.script, "");
    EXPECT_EQ(configuration.playerParameters, "$generated$") << "the file alone, as before the key";

    EXPECT_TRUE(loadFilterItems(missing).empty());
    EXPECT_TRUE(loadExternalProgramItems(missing).empty());
}

TEST_F(ConfigLoadTest, SettingsFileLoadsEveryField) {
    // The stored values differ from the defaults, so a field that was left unread fails the
    // comparison. Default is in the file but has no counterpart in the expected values.
    const std::string file = write(
        "[Setting]\nEditor=\"C:\\Tools\\ed.exe\" -n\nEditorGoToLine=-l $line$ \"$file$\"\nLanguage=Japanese\nDefault=ignored\n"
        "[Option]\nEditorWindowState=3\nUseAssociatedEditor=1\nAlwaysTop=2\n"
        "TimerInterval=1000\nIconSize=32\n");
    SettingsValues expected;
    expected.options[static_cast<std::size_t>(LauncherOption::AutoClose)] = 1;
    // The quotes enclose the program and not the whole value, so they stay in the text.
    expected.editor = "\"C:\\Tools\\ed.exe\" -n";
    // Stored window states count from 1 and positions in the box from 0: the 3 in the file becomes
    // 2.
    expected.editorWindowState = 2;
    expected.useAssociatedEditor = 1;
    expected.editorGoToLine = "-l $line$ \"$file$\"";
    // Index 0 is AlwaysTop. Its 2 is kept as it is, because a check value has three states: 0, 1
    // and 2.
    expected.options[0] = 2;
    expected.language = Language::Japanese;
    expected.timerIntervalText = "1000";
    expected.iconSizeText = "32";
    EXPECT_EQ(loadSettingsValues(file), expected);
}

TEST_F(ConfigLoadTest, EachOptionBoxShowsItsOwnKey) {
    // AutoClose is the one key of this table that lives in [ResultWindow]; the other eight are in
    // [Option].
    const struct {
        const char* line;
        LauncherOption option;
    } cases[] = {
        {"[Option]\nAlwaysTop=1", LauncherOption::AlwaysTop},
        {"[Option]\nAutoSetFile=1", LauncherOption::AutoSetFile},
        {"[Option]\nAutoOpen=1", LauncherOption::AutoOpen},
        {"[Option]\nAutoWatch=1", LauncherOption::AutoWatch},
        {"[Option]\nAutoMinimize=1", LauncherOption::AutoMinimize},
        {"[Option]\nTaskTray=1", LauncherOption::TaskTray},
        {"[Option]\nUseAltPopUp=1", LauncherOption::UseAltPopUp},
        {"[ResultWindow]\nAutoClose=1", LauncherOption::AutoClose},
        {"[Option]\nAutoShutDown=1", LauncherOption::AutoShutDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::array<CheckValue, kLauncherOptions> expected{};
        // A missing AutoClose is on, as the compile run and the log window read it.
        expected[static_cast<std::size_t>(LauncherOption::AutoClose)] = 1;
        expected[static_cast<std::size_t>(c.option)] = 1;
        // Comparing the whole array also catches a key that turns on a second box. With
        // AutoOpen=1, for example, AutoOpen and AutoClose must be 1 and the other seven 0.
        EXPECT_EQ(loadSettingsValues(write(std::string(c.line) + "\n")).options, expected);
    }
}

TEST_F(ConfigLoadTest, OnlyExactlyJapaneseSelectsJapanese) {
    // Case counts, and there is no error value: a lower-case japanese, an empty text and an
    // unknown name each give English.
    const struct {
        const char* stored;
        Language language;
    } cases[] = {{"Japanese", Language::Japanese},
                 {"japanese", Language::English},
                 {"English", Language::English},
                 {"", Language::English},
                 {"Klingon", Language::English}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(loadSettingsValues(write(std::string("[Setting]\nLanguage=") + c.stored + "\n")).language,
                  c.language);
    }
}

TEST_F(ConfigLoadTest, ConfigurationFileLoadsEveryField) {
    const std::string file = home_.writeFile(
        "cfg/a.ini",
        "[Configure]\nConsole=$windir$\\mml.exe\nExtension=mid\nPlayer=C:\\play.exe\n"
        "PlayerParameters=-Os \"$generated$\"\n"
        "[Option]\nUseCUI=1\nCUIWindowState=2\nForceShortName=1\nStepMode=1\nDetectError=1\nDetectErrorInLog=1\nUseGUI=1\n"
        "GUIWindowState=3\nUseAssociated=2\n"
        "[Script]\nLine=2\nLine1=mml \"%1\"\nLine2=echo done\n"
        "[Required]\nItemCount=1\nItem1=lib.dll\n");
    ConfigurationValues expected;
    expected.useCUI = 1;
    expected.console = "$windir$\\mml.exe";  // as stored: the window edits the text
    // The stored 2 is position 1; GUIWindowState=3 becomes position 2 by the same step.
    expected.cuiWindowState = 1;
    expected.extension = "mid";
    expected.forceShortName = 1;
    expected.stepMode = 1;
    expected.detectError = 1;
    expected.detectErrorInLog = 1;
    expected.useGUI = 1;
    expected.player = "C:\\play.exe";
    expected.playerParameters = "-Os \"$generated$\"";
    expected.guiWindowState = 2;
    expected.useAssociated = 2;
    // The numbered lines are joined into the text of one box. The last line gets its CR LF too,
    // and so does the single required file below.
    expected.script = "mml \"%1\"\r\necho done\r\n";
    expected.requiredFiles = "lib.dll\r\n";
    EXPECT_EQ(loadConfigurationValues(file), expected);
}

TEST(ConfigLoadRules, StoredValuesNoControlCanShow) {
    // Stored 1, 2 and 3 map to positions 0, 1 and 2. A stored 0 stands apart as no selection,
    // while 4, -1 and the largest 32-bit number fall back to position 0.
    const struct {
        std::int32_t stored;
        int position;
    } states[] = {{1, 0}, {2, 1}, {3, 2}, {0, kNoSelection}, {4, 0}, {-1, 0}, {2147483647, 0}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(windowStatePosition(c.stored), c.position);
    }
    // The values 0, 1 and 2 pass through and the others become unchecked. The lowest 32-bit number
    // is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        std::int32_t stored;
        CheckValue shown;
    } checks[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(checkValue(c.stored), c.shown);
    }
}

TEST_F(ConfigLoadTest, LoadersApplyTheRulesForOddValues) {
    const std::string file = write(
        "[Option]\nEditorWindowState=9\nUseAssociatedEditor=5\nAlwaysTop=-1\n"
        "CUIWindowState=0\nGUIWindowState=-4\nUseCUI=7\n"
        "[ExternalProgram]\nItemCount=3\nWindowState1=9\nAutoRun1=3\nAutoShutDown1=-1\n"
        "WindowState2=0\nWindowState3=x\n");
    const SettingsValues settings = loadSettingsValues(file);
    EXPECT_EQ(settings.editorWindowState, 0);
    EXPECT_EQ(settings.useAssociatedEditor, 0);
    EXPECT_EQ(settings.options[0], 0);

    // The same keys serve the configuration loader here.
    const ConfigurationValues configuration = loadConfigurationValues(file);
    // A stored 0 leaves the box without a selection, whereas the -4 of the other window is out of
    // range and gives position 0.
    EXPECT_EQ(configuration.cuiWindowState, kNoSelection);
    EXPECT_EQ(configuration.guiWindowState, 0);
    EXPECT_EQ(configuration.useCUI, 0);

    const std::vector<ExternalProgramItem> items = loadExternalProgramItems(file);
    // Fatal on a mismatch, because the checks below index the items.
    ASSERT_EQ(items.size(), 3u);
    // A list item keeps the stored number, counted from 1, where the settings hold a position. The
    // same stored 9 therefore becomes 1 here and 0 in editorWindowState.
    EXPECT_EQ(items[0].WindowState, 1);
    EXPECT_EQ(items[0].AutoRun, 0);
    EXPECT_EQ(items[0].AutoShutDown, 0);
    EXPECT_EQ(items[1].WindowState, 0) << "0 stays: the list shows no selection";
    EXPECT_EQ(items[2].WindowState, 0) << "text reads as 0, as the profile functions read it";
}

TEST_F(ConfigLoadTest, ListItemsLoadWithTheirTextsAsStored) {
    const std::string file = write(
        "[Filter]\nItemCount=2\nItem1=MML\nExtension1=mml;mms\nDefault1=Standard\nItem2=All\nExtension2=*\n"
        "[ExternalProgram]\nItemCount=2\nItem1=Notes\nCommand1=$windir$\\notepad.exe\nOption1=-n \"$target$\"\n"
        "StartUpFolder1=$folder$\nAutoRun1=1\nAutoShutDown1=1\nWindowState1=3\n"
        "Item2=Bare\n");
    const std::vector<FilterItem> expectedFilters{{"MML", "mml;mms", "Standard"}, {"All", "*", ""}};
    EXPECT_EQ(loadFilterItems(file), expectedFilters);

    // The $...$ names are not replaced while loading. Bare has nothing but its name key, which
    // shows the defaults of an item: empty texts, both flags 0 and window state 1.
    const std::vector<ExternalProgramItem> expectedItems{
        {"Notes", "$windir$\\notepad.exe", "-n \"$target$\"", "$folder$", 1, 1, 3},
        {"Bare", "", "", "", 0, 0, 1},
    };
    EXPECT_EQ(loadExternalProgramItems(file), expectedItems);
}

TEST_F(ConfigLoadTest, CountsAreHeldToTheItemsPresent) {
    const std::string items = "Item1=a\nItem2=b\nItem3=c\n";
    // The number of items is the smaller of ItemCount and the highest number that a key carries.
    // With ItemCount=9 and the keys Item1 and Default4 the result is four items, the last three
    // without a name. Item05 does not raise the highest number, and a missing or negative count
    // gives no items.
    const struct {
        const char* what;
        std::string body;
        std::vector<std::string> names;
    } cases[] = {
        {"no count", items, {}},
        {"negative count", "ItemCount=-3\n" + items, {}},
        {"count below the items", "ItemCount=2\n" + items, {"a", "b"}},
        {"huge count", "ItemCount=2000000000\n" + items, {"a", "b", "c"}},
        {"gap and any field count", "ItemCount=9\nItem1=a\nDefault4=x\n", {"a", "", "", ""}},
        {"leading zero is no item key", "ItemCount=9\nItem1=a\nItem05=x\n", {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesOf(loadFilterItems(write("[Filter]\n" + c.body))), c.names);
    }
}

TEST_F(ConfigLoadTest, MultiLineBoxesShowEachStoredLineWithABreak) {
    // Lines follow the same rule as items: Line=3 with Line2 missing yields an empty second line,
    // a huge count stops at the last key, and keys beyond the count are dropped.
    const struct {
        const char* what;
        std::string section;
        std::string expected;
    } cases[] = {
        {"gaps read empty", "[Script]\nLine=3\nLine1=a\nLine3=c\n", "a\r\n\r\nc\r\n"},
        {"huge count", "[Script]\nLine=2000000000\nLine1=a\nLine2=b\n", "a\r\nb\r\n"},
        {"negative count", "[Script]\nLine=-1\nLine1=a\n", ""},
        {"line past the count", "[Script]\nLine=1\nLine1=a\nLine2=b\n", "a\r\n"},
        {"required files", "[Required]\nItemCount=2000000000\nItem1=x.dll\nItem2=y.dll\n", "x.dll\r\ny.dll\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfigurationValues values = loadConfigurationValues(write(c.section));
        // Each case fills one of the two boxes, and the section its text starts with tells which
        // one to compare.
        EXPECT_EQ(c.section.starts_with("[Script]") ? values.script : values.requiredFiles, c.expected);
    }
}

TEST_F(ConfigLoadTest, LargeListsAndLongLinesLoadWhole) {
    // 102400 characters a line, more than a 16-bit length can hold, so a fixed buffer of that size
    // would cut the text.
    const std::string longLine(100 * 1024, 'c');
    std::string script = "[Script]\nLine=3\nLine1=" + longLine + "\nLine2=" + longLine + "\nLine3=" + longLine + "\n";
    const ConfigurationValues values = loadConfigurationValues(write(script));
    const std::string line = longLine + "\r\n";
    EXPECT_EQ(values.script, line + line + line);

    // The item numbers run from one to five digits. Checking the first and the last item as well
    // as the size shows that neither end was lost or shifted.
    constexpr int kItems = 10000;
    std::string settings = "[ExternalProgram]\nItemCount=" + std::to_string(kItems) + "\n";
    for (int n = 1; n <= kItems; ++n) {
        settings += "Item" + std::to_string(n) + "=i" + std::to_string(n) + "\nCommand" + std::to_string(n) + "=c\n";
    }
    const std::vector<ExternalProgramItem> items = loadExternalProgramItems(write(settings));
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItems));
    EXPECT_EQ(items.front().Name, "i1");
    EXPECT_EQ(items.back().Name, "i10000");
    EXPECT_EQ(items.back().Command, "c");
}

}  // namespace
}  // namespace kirvo::config
