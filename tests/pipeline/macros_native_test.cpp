/*
 * Runs macro expansion against real settings and configuration files and the machine's own paths.
 * When the configuration argument is empty, ExpandMacros finds the current configuration through
 * the settings file, reads its Console value and hands the file's path back through that argument.
 * The program folder is a temporary one, so expected paths are built from it at run time.
 */
#include "pipeline/macros.h"

#include <gtest/gtest.h>

#include "storage/file_utils.h"
#include "storage/paths.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

// Both short forms are requested, yet a text without "$" returns before anything is read, which
// the still empty configuration shows.
TEST(ExpandMacrosNative, TextWithoutDollarReadsNoConfiguration) {
    test::TempProgramFolder home;
    const std::string settings = home.writeFile("Kirvo.ini", "[Setting]\nDefault=mine\n");
    std::string configuration;
    EXPECT_EQ(ExpandMacros("mc.exe %1", {.shortFolders = true, .shortNames = true}, configuration, "/x/a.mml",
                           settings),
              "mc.exe %1");
    // Even the current configuration's name was not looked up.
    EXPECT_EQ(configuration, "");
}

// Default=mine leads to cfg/mine.ini, whose Console holds a macro itself: $hp$ is expanded first,
// and only then is the path split into $pp$ and $pn$.
TEST(ExpandMacrosNative, ReadsTheConsoleOfTheCurrentConfiguration) {
    test::TempProgramFolder home;
    const char sep = separatorOf();
    // The settings file given names the current configuration, not the
    // program folder's own one.
    home.writeFile("Kirvo.ini", "[Setting]\nDefault=unused\n");
    const std::string settings = home.writeFile("chosen.ini", "[Setting]\nDefault=mine\n");
    std::string console = "[Configure]\nConsole=$hp$tools";
    console += sep;
    console += "mc\n";
    const std::string cfg = home.writeFile(std::string("cfg") + sep + "mine.ini", console);
    std::string configuration;
    const std::string target = home.path("song.mml");
    EXPECT_EQ(ExpandMacros("$pp$|$pn$|$fn$", MacroOptions{}, configuration, target, settings),
              ShortPath(home.folder()) + "tools" + sep + "|mc|song.mml");
    EXPECT_EQ(configuration, cfg);

    // A given configuration file is used as it is, and read again at each call.
    const std::string folder = std::string("[Configure]\nConsole=") + sep + "opt" + sep + "x" + sep;
    std::string other = home.writeFile(std::string("cfg") + sep + "other.ini", folder + "cc\n");
    EXPECT_EQ(ExpandMacros("$pn$", MacroOptions{}, other, target, settings), "cc");
    home.writeFile(std::string("cfg") + sep + "other.ini", folder + "dd\n");
    EXPECT_EQ(ExpandMacros("$pn$", MacroOptions{}, other, target, settings), "dd");
}

// $hp$ ends with a separator and $hp2$ is the same short path without it.
TEST(ExpandSystemMacrosNative, HomeIsTheProgramFolder) {
    test::TempProgramFolder home;
    const std::string folder = ShortPath(home.folder());
    EXPECT_EQ(ExpandSystemMacros("$hp$|$hp2$"), folder + "|" + RemoveBackslash(folder));
    EXPECT_EQ(ExpandSystemMacros("no macro"), "no macro");
}

}  // namespace
}  // namespace kirvo
