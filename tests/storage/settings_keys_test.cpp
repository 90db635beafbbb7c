/*
 * Checks how the key constants of the settings and configuration namespaces turn into ini reads
 * and writes. Ini text goes into a temporary folder, is read through a constant, and the result is
 * compared with a literal or with a second reader that must agree. Where two constants read one
 * stored value, the expected results pin down how their tests and defaults differ. The write tests
 * compare the resulting file byte for byte, or the list of writes before it is stored.
 */
#include "storage/settings_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using test::TempProgramFolder;

// A history name is "His0" followed by the plain number, with no padding to a fixed width: slot 9
// gives "His09" and slot 10 gives "His010", not "His10". The numbered keys append the number as it
// is, counting from 1.
TEST(SettingsKeys, KeyNames) {
    EXPECT_EQ(settings::historyKey(0), "His00");
    EXPECT_EQ(settings::historyKey(9), "His09");
    EXPECT_EQ(settings::historyKey(10), "His010");
    EXPECT_EQ(settings::historyKey(31), "His031");
    EXPECT_EQ(numberedKey("Item", 1), "Item1");
    EXPECT_EQ(numberedKey("Extension", 12), "Extension12");
    EXPECT_EQ(numberedKey("Line", 100), "Line100");
}

TEST(SettingsKeys, HistorySlotsUseThePrefixedNames) {
    TempProgramFolder folder;
    // His10 is a decoy that no slot may pick up, since slot 10 is named His010. That key is stored
    // as HIS010 to show that case does not matter.
    const std::string file = folder.writeFile("Kirvo.ini", "[History]\nHis01=a.mml\nHis10=wrong\nHIS010=ten.mml\nHis031=last\n");
    const std::vector<std::string> slots = settings::readHistorySlots(file);
    // The result has 32 entries however few are stored, and a slot without a key is "". The ASSERT
    // guards the indexing below, up to slots[31].
    ASSERT_EQ(slots.size(), 32u);
    EXPECT_EQ(slots[0], "");
    EXPECT_EQ(slots[1], "a.mml");
    EXPECT_EQ(slots[10], "ten.mml");
    EXPECT_EQ(slots[31], "last");
}

TEST(SettingsKeys, EachReaderOfAKeyHasItsOwnDefaultAndTest) {
    struct Case { const char* stored; bool on; };
    const Case autoClose[] = {
        {nullptr, true},  // missing: on, for every reader alike
        {"0", false},
        {"1", true},
        {"2", true},      // non-zero
    };
    for (const auto& c : autoClose) {
        TempProgramFolder folder;
        // The missing case still writes the section, so what is tested is an absent key and not an
        // absent file or section.
        const std::string file = folder.writeFile(
            "Kirvo.ini", c.stored ? std::string("[ResultWindow]\nAutoClose=") + c.stored + "\n" : "[ResultWindow]\n");
        EXPECT_EQ(readFlag(settings::AutoClose, file), c.on) << (c.stored ? c.stored : "missing");
    }

    // A stored 2 tells the exactly-1 readers from the non-zero ones.
    TempProgramFolder folder;
    const std::string file = folder.writeFile("x.ini",
        "[Option]\nAlwaysTop=2\nAutoSetFile=2\nStepMode=2\nUseGUI=2\nDetectError=2\n"
        "[ExternalProgram]\nAutoRun1=2\n");
    // One stored 2 gives opposite answers by design: StepMode is on for the compile and off for
    // the script display, and AutoRun1 is on for the plain reader and off for the one at start-up.
    // Giving such a pair one common test would break one of its two rows.
    struct FlagCase { const char* name; bool on; bool expected; };
    const FlagCase flags[] = {
        {"AlwaysTop", readFlag(settings::AlwaysTop, file), true},
        {"AutoSetFile", readFlag(settings::AutoSetFile, file), false},
        {"StepModeInCompile", readFlag(configuration::StepModeInCompile, file), true},
        {"StepModeInScriptDisplay", readFlag(configuration::StepModeInScriptDisplay, file), false},
        {"UseGUIInPlay", readFlag(configuration::UseGUIInPlay, file), true},
        {"UseGUIAfterCompile", readFlag(configuration::UseGUIAfterCompile, file), false},
        {"DetectError", readFlag(configuration::DetectError, file), false},
        {"ExternalProgramAutoRun", readFlag(settings::ExternalProgramAutoRun, 1, file), true},
        {"ExternalProgramAutoRunAtStartUp", readFlag(settings::ExternalProgramAutoRunAtStartUp, 1, file), false},
    };
    for (const auto& f : flags) EXPECT_EQ(f.on, f.expected) << f.name;
    EXPECT_EQ(readInt(settings::AlwaysTop, file), 2);  // the check box gets the stored value
    // The file stores no icon size, so these two lines show the fallbacks alone: 16 for the one
    // reader, 0 for the other.
    EXPECT_EQ(readInt(settings::IconSize, file), 16);
    EXPECT_EQ(readInt(settings::IconSizeComparedOnSave, file), 0);
}

TEST(SettingsKeys, WritersStoreFlagsAsOneOrZero) {
    TempProgramFolder folder;
    // Only the path is made here; the first write has to create the file. AlwaysTop then joins the
    // [Option] section that TaskTray opened.
    const std::string file = folder.path("Kirvo.ini");
    ASSERT_TRUE(writeFlag(settings::TaskTray, true, file));
    ASSERT_TRUE(writeFlag(settings::AlwaysTop, false, file));
    ASSERT_TRUE(writeInt(settings::LauncherLeft, -120, file));
    // The three writes go in as one batch and must land in the order given, under a single section
    // header. The flag is stored as 1, the window state as its number.
    ASSERT_TRUE(WriteIniStrings({iniWrite(settings::ExternalPrograms, 1), iniWrite(settings::ExternalProgramAutoRun, 1, true),
                                 iniWrite(settings::ExternalProgramWindowState, 1, 3)},
                                file));
    // The line ending is taken from the written file, so the expected text fits either convention
    // while the rest is still compared exactly.
    const std::string nl = TempProgramFolder::readFile(file).find("\r\n") != std::string::npos ? "\r\n" : "\n";
    EXPECT_EQ(TempProgramFolder::readFile(file),
              "[Option]" + nl + "TaskTray=1" + nl + "AlwaysTop=0" + nl + "[Main]" + nl + "Left=-120" + nl +
                  "[ExternalProgram]" + nl + "ItemCount=1" + nl + "AutoRun1=1" + nl + "WindowState1=3" + nl);
}

// The count decides the length of the list and the keys only fill it. In the last case " 2 apples"
// counts as 2; Item1 stands in another section, so the first entry is "" and the second is "b".
// Item01, Item2x and "Item 3" are not the keys Item1, Item2 and Item3, while blanks around a key
// and value and the quotes around the value are dropped.
TEST(SettingsKeys, NumberedListReadsItemsUpToTheCount) {
    struct Case { const char* content; std::vector<std::string> expected; };
    const Case cases[] = {
        {"[Required]\nItemCount=3\nItem1=a\nItem3=c\n", {"a", "", "c"}},  // a missing item is ""
        {"[Required]\nItemCount=1\nItem1=a\nItem2=stale\n", {"a"}},       // higher keys are ignored
        {"[Required]\nItemCount=-4\nItem1=a\n", {}},
        {"[Required]\nItem1=a\n", {}},
        {"[Required]\nitemcount=2\nITEM2=b\n", {"", "b"}},
        {"[Required]\nItemCount=2\nItem1=first\nitem1=second\nItemCount=1\n", {"first", ""}},  // first wins
        {"[Required]\nItemCount=3\nItem01=zero\nItem2x=x\nItem 3=blank\nItem3 = \"c\" \n", {"", "", "c"}},
        {"[Required]\nItemCount= 2 apples\nItem2=b\n[Other]\nItem1=elsewhere\n", {"", "b"}},
    };
    for (const auto& c : cases) {
        TempProgramFolder folder;
        const std::string file = folder.writeFile("a.ini", c.content);
        EXPECT_EQ(readNumberedList(file, "Required", "ItemCount", "Item"), c.expected) << c.content;
        EXPECT_EQ(readNumberedList(configuration::RequiredFile, file), c.expected) << c.content;
        std::string joined;
        // Each item brings its own line break, the last one included, and an empty item leaves an
        // empty line: {"a", "", "c"} joins to "a\n\nc\n".
        for (const std::string& item : c.expected) joined += item + "\n";
        EXPECT_EQ(readNumberedLines(configuration::RequiredFile, file), joined) << c.content;
    }
    TempProgramFolder folder;
    // A damaged count must not ask for two billion strings: the list stops at kMaxListItems, and
    // the items that exist are still read.
    const std::string damaged = folder.writeFile("b.ini", "[Script]\nLine=2000000000\nLine1=echo\n");
    const auto lines = readNumberedList(configuration::ScriptLine, damaged);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMaxListItems));
    EXPECT_EQ(lines[0], "echo");
}

// Each flag of the list as readFlag reads that item alone, for both tests
// of a flag, up to the count.
TEST(SettingsKeys, NumberedFlagsReadAsEachItemAlone) {
    TempProgramFolder folder;
    // Each item tries one rule: 2 separates the two flag tests, " 1 " has blanks around it,
    // AutoRun04 is not item 4, the first and empty AutoRun5 wins over the second, -1 is non-zero
    // without being 1, and AutoRun7 lies beyond the count of 6.
    const std::string file = folder.writeFile(
        "a.ini", "[ExternalProgram]\nItemCount=6\nAutoRun1=1\nAutoRun2=2\nautorun3= 1 \nAutoRun04=1\nAutoRun5=\n"
                 "AutoRun5=1\nAutoRun6=-1\nAutoRun7=1\n");
    for (const NumberedFlagField& field : {settings::ExternalProgramAutoRun, settings::ExternalProgramAutoRunAtStartUp}) {
        const std::vector<bool> flags = readNumberedFlags(field, file);
        ASSERT_EQ(flags.size(), 6u) << "up to the count, not beyond";
        for (std::int32_t n = 1; n <= 6; ++n) {
            EXPECT_EQ(flags[static_cast<std::size_t>(n - 1)], readFlag(field, n, file)) << "item " << n;
        }
    }
    // The loop above only shows that two readers agree; this literal fixes what the exactly-1
    // reader must give. Items 1 and 3 hold 1, with or without blanks, and the other four are off.
    EXPECT_EQ(readNumberedFlags(settings::ExternalProgramAutoRunAtStartUp, file),
              (std::vector<bool>{true, false, true, false, false, false}));
    // Without a file there is no count, so the list is empty and not a row of defaults.
    EXPECT_TRUE(readNumberedFlags(settings::ExternalProgramAutoRun, folder.path("missing.ini")).empty());
}

// The joined reading cuts each item as the list does: at a NUL, and for a
// limited field at 299 bytes.
TEST(SettingsKeys, NumberedLinesAreTheListJoined) {
    TempProgramFolder folder;
    const std::string longValue(400, 'x');
    std::string content = "[ExternalProgram]\nItemCount=3\nItem1=" + longValue + "\nItem3=a";
    // The NUL is added as a single char because a literal appended as a C string would end at it.
    // Item3 then holds "a", a NUL and "b", and has to read as "a".
    content += '\0';
    content += "b\n[Script]\nLine=3\nLine1=" + longValue + "\nLine2=echo \"quoted\"\n";
    const std::string file = folder.writeFile("a.ini", content);
    for (const NumberedStringField* field : {&settings::ExternalProgramName, &configuration::ScriptLine}) {
        std::string joined;
        for (const std::string& item : readNumberedList(*field, file)) joined += item + "\n";
        EXPECT_EQ(readNumberedLines(*field, file), joined) << field->word;
    }
    // The 400 bytes of Item1 are cut to 299 and followed by a break, the missing Item2 gives an
    // empty line, and Item3 ends at its NUL: 299 times x, then "\n", "\n", "a\n".
    std::string cut(299, 'x');
    cut += "\n\na\n";
    EXPECT_EQ(readNumberedLines(settings::ExternalProgramName, file), cut);
}

TEST(SettingsKeys, ValuesThatSayWhatRunsAreReadWhole) {
    // A long script line whose end redirects the output: cut, it would run
    // another command.
    const std::string line = "mml2x \"$filename$\" " + std::string(100000, 'a') + " >> compile.log";
    TempProgramFolder folder;
    const std::string file = folder.writeFile("a.ini",
        "[Setting]\nEditor=" + line + "\n"
        "[Configure]\nConsole=" + line + "\nPlayer=" + line + "\nExtension=" + line + "\n"
        "[Script]\nLine=1\nLine1=" + line + "\n"
        "[Required]\nItemCount=1\nItem1=" + line + "\n"
        "[ExternalProgram]\nItemCount=1\nItem1=" + line + "\nCommand1=" + line + "\nOption1=" + line +
        "\nStartUpFolder1=" + line + "\n"
        "[PlayerList]\nItemCount=1\nItem1=" + line + "\n"
        "[EditorList]\nItemCount=1\nItem1=" + line + "\n"
        "[Filter]\nItemCount=1\nItem1=" + line + "\nExtension1=" + line + "\n");
    // Names, filter entries and the output extension keep the limit, so for them the expected
    // value is the first kIniValueLimit bytes of the same line.
    const std::string cut = line.substr(0, kIniValueLimit);

    // Key and expected text are held by reference, so line and cut must live as long as the table
    // that names them.
    struct KeyCase { const char* name; const StringKey& key; const std::string& expected; };
    const KeyCase keys[] = {
        {"Editor", settings::Editor, line},
        {"Console", configuration::Console, line},
        {"Player", configuration::Player, line},
        {"Extension", configuration::Extension, cut},
    };
    for (const auto& c : keys) EXPECT_EQ(readString(c.key, file), c.expected) << c.name;

    struct FieldCase { const char* name; const NumberedStringField& field; const std::string& expected; };
    const FieldCase fields[] = {
        {"ScriptLine", configuration::ScriptLine, line},
        {"RequiredFile", configuration::RequiredFile, line},
        {"ExternalProgramCommand", settings::ExternalProgramCommand, line},
        {"ExternalProgramOption", settings::ExternalProgramOption, line},
        {"ExternalProgramStartUpFolder", settings::ExternalProgramStartUpFolder, line},
        {"PlayerCommand", settings::PlayerCommand, line},
        {"EditorCommand", settings::EditorCommand, line},
        {"ExternalProgramName", settings::ExternalProgramName, cut},
        {"FilterName", settings::FilterName, cut},
        {"FilterExtensions", settings::FilterExtensions, cut},
    };
    for (const auto& c : fields) {
        EXPECT_EQ(readString(c.field, 1, file), c.expected) << c.name;
        // The single item and the list are separate ways to the same value, so a limit that crept
        // into only one of them shows here.
        EXPECT_EQ(readNumberedList(c.field, file), std::vector<std::string>{c.expected}) << c.name;
    }
}

// Only agreement is asked for: whatever readString makes of the file, readStringOfContent must
// make of the same bytes in memory. The contents vary in what could part the two, such as a byte
// order mark, CRLF, repeated sections, bytes outside ASCII, a NUL and values of 400 bytes.
TEST(SettingsKeys, AKeyReadFromTheBytesReadsAsFromTheFile) {
    TempProgramFolder folder;
    const std::string longValue(400, 'p');
    const std::vector<std::string> contents = {
        "",
        "[Configure]\nPlayer=/usr/bin/play\n",
        "\xEF\xBB\xBF[Configure]\r\nPlayer = \"/opt/\xE9\x9F\xB3/play\" \r\n",
        "[Other]\nPlayer=no\n[configure]\nPLAYER=yes\n[Configure]\nPlayer=second\n",
        "[Option]\nName=\x83\x65\x83\x58\x83\x67\n[Configure]\nPlayer=C:\\\x83\x65\\p.exe\nExtension=" + longValue + "\n",
        "[Configure]\nExtension=mid\n",
        std::string("[Configure]\nPlayer=a\0b\nExtension=x\0y\n", 34),
        "[Configure]\nPlayer=" + longValue + "\n[Next]\n",
    };
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const std::string file = folder.writeFile("cfg/c" + std::to_string(i) + ".ini", contents[i]);
        // None of the contents stores PlayerParameters, so that key compares the defaults of the
        // two readers.
        for (const StringKey& key : {configuration::Player, configuration::Extension, configuration::PlayerParameters}) {
            EXPECT_EQ(readStringOfContent(key, contents[i]), readString(key, file)) << "file " << i << ", key " << key.key;
        }
    }
}

// The text is split at each run of line breaks, and the piece after the last break is written as
// an item too. The count leaves that piece out when it is empty: "a\r\nb\r\n" gives a, b and ""
// with count 2, while "a\r\nb" gives a and b, also with count 2.
TEST(SettingsKeys, MultiLineListWritesCollapseBreaks) {
    struct Case { const char* text; std::int32_t count; std::vector<std::string> items; };
    const Case cases[] = {
        {"a\r\nb\r\n", 2, {"a", "b", ""}},
        {"a\r\n\r\n\r\nb\r\n", 2, {"a", "b", ""}},  // blank lines dropped
        {"a\n\r\rb\n", 2, {"a", "b", ""}},          // any mix of CR and LF is one break
        {"", 0, {""}},
        {"\r\n", 1, {"", ""}},
        {"a\r\nb", 2, {"a", "b"}},                  // a last line without a break still counts
    };
    for (const auto& c : cases) {
        const std::vector<IniWrite> writes = multiLineListWrites(configuration::ScriptLine, c.text);
        // One write more than there are items, because the count comes first; item i is therefore
        // found at writes[i + 1], under a key numbered from 1.
        ASSERT_EQ(writes.size(), c.items.size() + 1) << c.text;
        EXPECT_EQ(writes[0].section, "Script");
        EXPECT_EQ(writes[0].key, "Line");
        EXPECT_EQ(writes[0].value, std::to_string(c.count)) << c.text;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(writes[i + 1].key, "Line" + std::to_string(i + 1));
            EXPECT_EQ(writes[i + 1].value, c.items[i]) << c.text;
        }
    }

    // Written over a longer list, the old keys stay but readers stop at the count.
    TempProgramFolder folder;
    const std::string file = folder.writeFile("cfg/a.ini", "[Required]\nItemCount=3\nItem1=x\nItem2=y\nItem3=z\n");
    // The empty piece after the last break is written as Item3, which overwrites the old "z". The
    // count of 2 keeps readers from seeing it as an item.
    ASSERT_TRUE(WriteIniStrings(multiLineListWrites(configuration::RequiredFile, "one\r\n\r\ntwo\r\n"), file));
    EXPECT_EQ(readNumberedList(configuration::RequiredFile, file), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(TempProgramFolder::readFile(file), "[Required]\nItemCount=2\nItem1=one\nItem2=two\nItem3=\n");
}

}  // namespace
}  // namespace kirvo
