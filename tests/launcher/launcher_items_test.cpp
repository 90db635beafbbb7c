/*
 * Follows a launcher item from the settings file to the request that would start it. Loading turns
 * the numbered keys of [ExternalProgram] into records and fills in the program folder macros. Two
 * routes lead on from there: start-up picks records by their AutoRun setting and leaves target
 * macros as they are, while a chosen row or typed line gets them replaced from the current target
 * and configuration. The tests compare the requests as tuples and start no program.
 */
#include "launcher/launcher_items.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "storage/file_utils.h"
#include "storage/program_paths.h"
#include "support/temp_program_folder.h"

namespace kirvo::test {
namespace {

using platform::kShowHide;
using platform::kShowMaximized;
using platform::kShowMinimized;
using platform::kShowNormal;

// A program folder with a settings file; the section text is appended as it is.
class LauncherItemsTest : public ::testing::Test {
protected:
    // Replaces the whole file and keeps its path in settings_. Records loaded earlier are
    // unaffected, so a test can load items and then change the settings beneath them.
    std::string writeSettings(const std::string& text) {
        settings_ = home_.writeFile("Kirvo.ini", text);
        return settings_;
    }
    // Supplies the section header, so the body starts directly with key lines.
    std::vector<ProgramRecord> load(const std::string& sectionBody) {
        return loadLauncherItems(writeSettings("[ExternalProgram]\n" + sectionBody));
    }

    TempProgramFolder home_;
    std::string settings_;
};

std::vector<std::string> namesOf(const std::vector<ProgramRecord>& items) {
    std::vector<std::string> names;
    for (const ProgramRecord& item : items) names.push_back(item.Name);
    return names;
}

using RecordFields = std::tuple<std::string, std::string, std::string, std::string, int, bool, bool>;
// A tuple gives comparison and readable failure output in one go. The first four fields are all
// strings, so swapping two of them in an expected row still compiles.
RecordFields fieldsOf(const ProgramRecord& r) {
    return {r.Name, r.Command, r.Option, r.StartUpFolder, r.WindowState, r.AutoRun, r.AutoShutDown};
}

// Name and the two flags keep their defaults. The window state defaults to 1, the value loading
// gives an item that has no WindowState key.
ProgramRecord record(std::string command, std::string option = "", std::string folder = "", int windowState = 1) {
    ProgramRecord r;
    r.Command = std::move(command);
    r.Option = std::move(option);
    r.StartUpFolder = std::move(folder);
    r.WindowState = windowState;
    return r;
}

using RequestFields = std::tuple<std::string, std::string, std::string, int>;
RequestFields fieldsOf(const ShellRequest& r) { return {r.program, r.parameters, r.workingFolder, r.showCommand}; }

// The number of records is the smaller of ItemCount and the highest item number found on any item
// key. ItemCount=9 with Item1 and AutoShutDown4 gives four records, the middle two with empty
// names. Without a positive numeric count there are none.
TEST_F(LauncherItemsTest, ItemCountIsBoundedByTheKeysPresent) {
    const std::string threeItems = "Item1=a\nItem2=b\nItem3=c\n";
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> names;
    } cases[] = {
        {"no count", threeItems, {}},
        {"count not a number", "ItemCount=abc\n" + threeItems, {}},
        {"negative count", "ItemCount=-3\n" + threeItems, {}},
        {"count below the items", "ItemCount=2\n" + threeItems, {"a", "b"}},
        {"huge count", "ItemCount=2000000000\n" + threeItems, {"a", "b", "c"}},
        {"empty and missing names kept", "ItemCount=5\nItem1=a\nItem2=\nCommand3=x\n", {"a", "", ""}},
        {"any field counts", "ItemCount=9\nItem1=a\nAutoShutDown4=1\n", {"a", "", "", ""}},
        {"key case ignored", "itemcount=2\nITEM1=a\nitem2=b\n", {"a", "b"}},
        {"leading zero is no item key", "ItemCount=5\nItem1=a\nItem05=x\nCommand7x=y\n", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(namesOf(load(c.body)), c.names);
    }
    // A settings file that does not exist gives an empty list, not an error.
    EXPECT_TRUE(loadLauncherItems(home_.path("missing.ini")).empty());
}

TEST_F(LauncherItemsTest, RecordsTakeDefaultsFlagsAndSystemMacros) {
    // 405 characters, to show that a long value is not cut short.
    const std::string longCommand = "/opt/" + std::string(400, 'x');
    // Any number but 0 sets a flag, so AutoRun1=2 and AutoShutDown1=-1 both read as true, while
    // "yes" reads as 0. A WindowState that is no number gives 0, but a missing one gives 1.
    // $filename$ stays in the option, since it depends on the target.
    const std::vector<ProgramRecord> items = load(
        "ItemCount=4\n"
        "Item1=Editor\nCommand1=$hp$bin/edit\nOption1=\"$filename$\" -n\nStartUpFolder1=$HP2$\n"
        "AutoRun1=2\nAutoShutDown1=-1\n"
        "Item2=Quiet\nCommand2=" + longCommand + "\nWindowState2=0\nAutoRun2=0\nAutoShutDown2=0\n"
        "Item3=Big\nWindowState3=3\nAutoRun3=1\n"
        "Item4=Words\nWindowState4=abc\nAutoRun4=yes\n");
    // $hp$ and $hp2$ name the folder in its short form where the system has one.
    const std::string folder = ShortPath(home_.folder());
    // $HP2$ is the folder without its final separator; the capitals show that the case of a macro
    // name does not matter.
    const std::string folderWithoutSeparator = folder.substr(0, folder.size() - 1);
    const std::vector<RecordFields> expected{
        {"Editor", folder + "bin/edit", "\"$filename$\" -n", folderWithoutSeparator, 1, true, true},
        {"Quiet", longCommand, "", "", 0, false, false},
        {"Big", "", "", "", 3, true, false},
        {"Words", "", "", "", 0, false, false},
    };
    // Must stop the test on a mismatch, because the loop below indexes expected with the positions
    // of items.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(fieldsOf(items[i]), expected[i]) << "item " << i + 1;
}

// Thousands of items are expanded on several threads: each keeps its own
// texts and flags at its own place.
TEST_F(LauncherItemsTest, ManyItemsKeepTheirOrderAndTheirOwnTexts) {
    constexpr int kItems = 5000;
    std::string body = "ItemCount=" + std::to_string(kItems) + "\n";
    for (int i = 1; i <= kItems; ++i) {
        const std::string n = std::to_string(i);
        // The window state repeats every 4 items and the shut-down flag every 7, so a record with
        // a neighbour's fields is noticed. Item 14 has state 2 and the flag set; item 15 has state
        // 3 and the flag clear.
        body += "Item" + n + "=P" + n + "\nCommand" + n + "=$hp$tools/p" + n + "\nOption" + n + "=-n " + n +
                "\nWindowState" + n + "=" + std::to_string(i % 4) + "\nAutoShutDown" + n + "=" + (i % 7 == 0 ? "1" : "0") +
                "\n";
    }
    const std::vector<ProgramRecord> items = load(body);
    const std::string folder = ShortPath(home_.folder());
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItems));
    for (int i = 1; i <= kItems; ++i) {
        const std::string n = std::to_string(i);
        const RecordFields expected{"P" + n, folder + "tools/p" + n, "-n " + n, "", i % 4, false, i % 7 == 0};
        ASSERT_EQ(fieldsOf(items[static_cast<std::size_t>(i - 1)]), expected) << "item " << i;
    }
}

// The flag in a record is true for 2 and -1 as well, yet only a stored value of exactly 1 starts
// the item. A state outside 0 to 3, such as 7, is shown as normal.
TEST_F(LauncherItemsTest, StartUpRunsExactlyOneWithTheStateAsShowCommand) {
    struct Case {
        const char* autoRun;
        const char* windowState;  // nullptr: no key
        bool started;
        int show;
    } cases[] = {
        {"1", "0", true, kShowHide},      {"1", "1", true, kShowNormal},      {"1", "2", true, kShowMinimized},
        {"1", "3", true, kShowMaximized}, {"1", "7", true, kShowNormal},      {"1", nullptr, true, kShowNormal},
        {"2", "1", false, 0},             {"0", "1", false, 0},               {"-1", "1", false, 0},
    };
    std::string body = "ItemCount=" + std::to_string(std::size(cases)) + "\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i + 1);
        body += "Command" + n + "=prog" + n + " $filename$\nOption" + n + "=-o $fn$ " + n + "\nStartUpFolder" + n +
                "=$fp$\nAutoRun" + n + "=" + cases[i].autoRun + "\n";
        // Leaving the key out, instead of writing it empty, tests the default state.
        if (cases[i].windowState) body += "WindowState" + n + "=" + cases[i].windowState + "\n";
    }
    const std::vector<ProgramRecord> items = load(body);

    std::vector<RequestFields> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i + 1);
        // Expected texts keep $filename$, $fn$ and $fp$ unreplaced: start-up passes them on as
        // they are stored.
        if (cases[i].started) expected.push_back({"prog" + n + " $filename$", "-o $fn$ " + n, "$fp$", cases[i].show});
    }
    std::vector<RequestFields> requested;
    for (const ShellRequest& request : startUpRequests(items, settings_)) requested.push_back(fieldsOf(request));
    EXPECT_EQ(requested, expected);
}

TEST_F(LauncherItemsTest, StartUpReadsAutoRunAndCountAgain) {
    const std::vector<ProgramRecord> items =
        load("ItemCount=3\nCommand1=a\nAutoRun1=1\nCommand2=b\nAutoRun2=0\nCommand3=c\nAutoRun3=1\n");
    // The new text has flags and a count but no commands, so "b" can only come from the record
    // loaded before. Item 1 is now off, and item 3 lies beyond the new count of 2.
    writeSettings("[ExternalProgram]\nItemCount=2\nAutoRun1=0\nAutoRun2=1\nAutoRun3=1\n");
    const std::vector<ShellRequest> requests = startUpRequests(items, settings_);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].program, "b");

    // AutoRun5 is set and within the count, but only three records were loaded, so item 1 alone
    // starts.
    writeSettings("[ExternalProgram]\nItemCount=2000000000\nAutoRun1=1\nAutoRun5=1\n");
    EXPECT_EQ(startUpRequests(items, settings_).size(), 1u) << "only records that were loaded start";
}

class LauncherItemRequestTest : public LauncherItemsTest {
protected:
    // Default=tool selects cfg/tool.ini, whose Console supplies $pp$ and $pn$. The console and the
    // song are only named, not created, so building a request must not need them on disk. songs_
    // is the target's folder with its final separator, as $fp$ gives it.
    void SetUp() override {
        console_ = home_.path("mml/mc");
        home_.writeFile("cfg/tool.ini", "[Configure]\nConsole=" + console_ + "\n");
        state_.SettingsFile = writeSettings("[Setting]\nDefault=tool\n");
        state_.TargetFile = home_.path("songs/My Song.mml");
        songs_ = state_.TargetFile.substr(0, state_.TargetFile.size() - std::string("My Song.mml").size());
    }
    AppState state_;
    std::string console_;
    std::string songs_;
};

// The typed text is used for row -1 and for any row past the records, here 1 and 5 with a single
// item. Later bars belong to the parameters: "a|b|c" gives "a" and "b|c". An empty line still
// yields a request, with an empty program.
TEST_F(LauncherItemRequestTest, TypedLineSplitsAtTheFirstBarAndRunsInTheProgramFolder) {
    const std::string longLine(10000, 'x');
    const std::vector<ProgramRecord> oneItem{record("item")};
    struct Case {
        int row;
        std::string text, program, parameters;
    } cases[] = {
        {-1, "notepad|$filename$", "notepad", "My Song.mml"},
        {-1, "a|b|c", "a", "b|c"},
        {-1, "|", "", ""},
        {-1, "", "", ""},
        {-1, "notepad $FN2$", "notepad My Song", ""},
        {-1, "$pp$$pn$|$fp2$", console_, songs_.substr(0, songs_.size() - 1)},
        {-1, longLine, longLine, ""},
        {-1, longLine + "|" + longLine, longLine, longLine},
        {1, "past|the items", "past", "the items"},
        {5, "", "", ""},
    };
    for (const Case& c : cases) {
        // Cuts the text to 40 characters so that the 10,000-character cases do not flood a failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 40) + " row " + std::to_string(c.row));
        EXPECT_EQ(fieldsOf(launcherItemRequest(oneItem, c.row, c.text, state_)),
                  RequestFields(c.program, c.parameters, ProgramFolder(), kShowNormal));
    }
}

// A valid row wins over the typed text. Window state 0 gives a normal window here, whereas at
// start-up the same state hides it; 2 and 3 mean minimized and maximized on both routes.
TEST_F(LauncherItemRequestTest, SelectedRowTakesThatRecordWithTargetMacros) {
    const std::vector<ProgramRecord> items{
        record("$fp$view", "$filename$ $pn$", "$fp2$", 0),
        record("small", "", "", 2),
        record("big", "", "", 3),
    };
    struct Case {
        int row;
        RequestFields expected;
    } cases[] = {
        {0, {songs_ + "view", "My Song.mml mc", songs_.substr(0, songs_.size() - 1), kShowNormal}},
        {1, {"small", "", "", kShowMinimized}},
        {2, {"big", "", "", kShowMaximized}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(fieldsOf(launcherItemRequest(items, c.row, "typed|ignored", state_)), c.expected);
    }
}

}  // namespace
}  // namespace kirvo::test
