#include "storage/ini_snapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

// The snapshot must answer as the key-by-key readers do for the same bytes.
TEST(IniSnapshot, AnswersAsTheKeyByKeyReaders) {
    test::TempProgramFolder home;
    const std::string file = home.writeFile(
        "a.ini",
        "[option]\r\nTIMERINTERVAL=\r\nIconSize= 40 px\r\nAlwaysTop=1\r\n"
        "[Setting]\r\nEditor=\"quoted\"\r\n"
        "[OPTION]\r\nAlwaysTop=0\r\nUseAltPopUp=1\r\n"  // a later section of the same name is never read
        "[ExternalProgram]\r\nitem2='b'\r\nWindowState2=3\r\nAutoRun2=1\r\n");
    const std::string missing = home.path("missing.ini");
    for (const std::string& f : {file, missing}) {
        SCOPED_TRACE(f);
        const IniSnapshot snapshot(f);
        EXPECT_EQ(snapshot.number(settings::TimerInterval), readInt(settings::TimerInterval, f));
        EXPECT_EQ(snapshot.number(settings::IconSize), readInt(settings::IconSize, f));
        EXPECT_EQ(snapshot.number(settings::AlwaysTop), readInt(settings::AlwaysTop, f));
        EXPECT_EQ(snapshot.flag(settings::UseAltPopUp), readFlag(settings::UseAltPopUp, f));
        EXPECT_EQ(snapshot.text(settings::Editor), readString(settings::Editor, f));
        EXPECT_EQ(snapshot.text(settings::Language), readString(settings::Language, f));
        for (const int n : {1, 2}) {
            EXPECT_EQ(snapshot.text(settings::ExternalProgramName, n), readString(settings::ExternalProgramName, n, f));
            EXPECT_EQ(snapshot.number(settings::ExternalProgramWindowState, n),
                      readInt(settings::ExternalProgramWindowState, n, f));
            EXPECT_EQ(snapshot.flag(settings::ExternalProgramAutoRun, n), readFlag(settings::ExternalProgramAutoRun, n, f));
        }
    }
    // And the values themselves, so that both readers cannot be wrong together.
    const IniSnapshot snapshot(file);
    EXPECT_EQ(snapshot.number(settings::TimerInterval), 250) << "an empty value reads as the default";
    EXPECT_EQ(snapshot.number(settings::IconSize), 40);
    EXPECT_EQ(snapshot.number(settings::AlwaysTop), 1);
    EXPECT_FALSE(snapshot.flag(settings::UseAltPopUp));
    EXPECT_EQ(snapshot.text(settings::Editor), "quoted");
    EXPECT_EQ(snapshot.text(settings::ExternalProgramName, 2), "b");
}

// Long lists are kept by item number: the first key of a name still wins,
// keys that are no item number (a leading zero, beyond the list's limit)
// are found as the key-by-key readers find them, and the count of items to
// read follows the highest key.
TEST(IniSnapshot, NumberedKeysReadAsTheKeyByKeyReaders) {
    test::TempProgramFolder home;
    const std::string file = home.writeFile(
        "a.ini",
        "[ExternalProgram]\nItemCount=200000\nItem3=first\nITEM3=second\nItem03=zero\nItem0=none\n"
        "Command100001=beyond\nItem7=seven\n");
    const IniSnapshot snapshot(file);
    for (const int n : {0, 1, 3, 7, 8, 100001}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(snapshot.text(settings::ExternalProgramName, n), readString(settings::ExternalProgramName, n, file));
        EXPECT_EQ(snapshot.text(settings::ExternalProgramCommand, n),
                  readString(settings::ExternalProgramCommand, n, file));
    }
    EXPECT_EQ(snapshot.text(settings::ExternalProgramName, 3), "first");
    EXPECT_EQ(snapshot.text(settings::ExternalProgramCommand, 100001), "beyond");
    const std::string_view item[] = {"Item"};
    EXPECT_EQ(snapshot.itemsToRead(settings::ExternalPrograms, item), 7);
    const std::string_view command[] = {"Command"};
    EXPECT_EQ(snapshot.itemsToRead(settings::ExternalPrograms, command), kMaxListItems);
}

}  // namespace
}  // namespace kirvo
