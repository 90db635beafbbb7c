#include "main/command_line.h"

#include <gtest/gtest.h>

#include <set>

#include "storage/paths.h"

namespace kirvo {
namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, SplitsByTheQuoteAndSwitchRules) {
    struct Case { const char* raw; Args expected; };
    const Case cases[] = {
        // The blank after a closing quote becomes an empty argument.
        {R"(-compilenow "C:\My Music\song.mml" -play)",
         {"-compilenow", R"("C:\My Music\song.mml")", "", "-play"}},
        {R"(C:\song.mml -showlog)", {R"(C:\song.mml)", "-showlog"}},
        {R"(C:\My Music\song.mml)", {R"(C:\My)", R"(Music\song.mml)"}},
        // Tabs count as blanks; surrounding blanks are trimmed.
        {"\t a.mml\t/play \t", {"a.mml", "/play"}},
        // Each extra blank between file arguments is one empty argument.
        {"a  b", {"a", "", "b"}},
        // Blanks after a switch are swallowed.
        {"-play    a", {"-play", "a"}},
        // An unclosed quote takes the rest of the line.
        {R"("C:\My Music\song.mml -play)", {R"("C:\My Music\song.mml -play)"}},
        // A quote inside a switch's first word runs to the next quote.
        {R"(-preset="my cfg" a.mml)", {R"(-preset="my cfg")", "a.mml"}},
        {R"(-preset="my cfg)", {R"(-preset="my cfg)"}},
        {R"(-preset="my cfg x.mml)", {R"(-preset="my cfg x.mml)"}},
        // A quote after the first blank does not belong to the switch.
        {R"(-play "a b")", {"-play", R"("a b")"}},
        {R"("a b""c d" e)", {R"("a b""c d")", "", "e"}},
        {"", {}},
        {" \t  ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.raw), c.expected) << c.raw;
    }
}

TEST(CommandLineAfterProgram, DropsTheProgramPath) {
    EXPECT_EQ(CommandLineAfterProgram(R"("C:\Program Files\Kirvo\kirvo.exe" -play a)"), " -play a");
    EXPECT_EQ(CommandLineAfterProgram("kirvo.exe\t-play"), "\t-play");
    EXPECT_EQ(CommandLineAfterProgram("kirvo.exe"), "");
    EXPECT_EQ(CommandLineAfterProgram(R"("unclosed path)"), "");
}

class ReadArgumentsTest : public ::testing::Test {
protected:
    const std::string folder = std::string("/opt/kirvo") + separatorOf();
    const std::string cfg = folder + "cfg" + separatorOf();
    std::set<std::string> existing;

    StartArguments read(const Args& args, SwitchLeads leads = SwitchLeads::DashOrSlash) const {
        return ReadArguments(args, folder, leads, [this](const std::string& p) { return existing.count(p) > 0; });
    }
};

TEST_F(ReadArgumentsTest, ReadsSwitchesInAnyCaseAndEitherLead) {
    existing = {R"(C:\My Music\song.mml)"};
    const StartArguments start =
        read(SplitCommandLine(R"(-CompileNow "C:\My Music\song.mml" /PLAY -showlog -unknown)"));
    EXPECT_TRUE(start.compileNow);
    EXPECT_TRUE(start.play);
    EXPECT_TRUE(start.showLog);
    EXPECT_FALSE(start.console || start.help || start.version);
    EXPECT_EQ(start.file, R"(C:\My Music\song.mml)");
    EXPECT_EQ(start.presetPath, "");
}

TEST_F(ReadArgumentsTest, PresetNamesTheConfigurationFile) {
    struct Case { const char* raw; std::string expected; };
    const Case cases[] = {
        {"-preset=mine", cfg + "mine.ini"},
        {"-preset=mine.ini", cfg + "mine.ini"},
        {"/preset=mine.INI", cfg + "mine.INI"},
        {R"(-PRESET="mine")", cfg + "mine.ini"},
        {R"(-preset="my cfg")", cfg + "my cfg.ini"},
        // The name keeps its case for case-sensitive file systems.
        {"-preset=Mine", cfg + "Mine.ini"},
        // A later preset replaces an earlier one.
        {"-preset=a -preset=b", cfg + "b.ini"},
        // Separators cannot lead out of the cfg folder.
        {"-preset=../../etc/passwd", cfg + ".._.._etc_passwd.ini"},
        {R"(-preset=..\..\x.ini)", cfg + ".._.._x.ini"},
        {"-preset=", cfg + ".ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(SplitCommandLine(c.raw)).presetPath, c.expected) << c.raw;
    }
}

TEST_F(ReadArgumentsTest, TakesTheFirstArgumentThatNamesAFile) {
    existing = {"b.mml", "c.mml", "has blank.mml"};
    EXPECT_EQ(read({"b.mml", "c.mml"}).file, "b.mml");
    EXPECT_EQ(read({"missing.mml", "", "c.mml"}).file, "c.mml");
    EXPECT_EQ(read({R"("has blank.mml")"}).file, "has blank.mml");
    // Unquoted, the blank splits the name and neither half exists.
    EXPECT_EQ(read(SplitCommandLine("has blank.mml")).file, "");
    EXPECT_EQ(read({"missing.mml"}).file, "");
    // The first argument that named nothing is kept for the message.
    EXPECT_EQ(read({"-play", "\"gone 1.mml\"", "gone2.mml"}).missingFile, "gone 1.mml");
    EXPECT_EQ(read({"gone.mml", "b.mml"}).file, "b.mml");
}

TEST_F(ReadArgumentsTest, LongFileArgumentIsUsedLikeAnyOther) {
    const std::string longPath = "/" + std::string(400, 'x') + ".mml";
    existing = {longPath};
    EXPECT_EQ(read({"\"" + longPath + "\""}, SwitchLeads::DashOnly).file, longPath);
    existing.clear();
    EXPECT_EQ(read({longPath}, SwitchLeads::DashOnly).file, "");
}

TEST_F(ReadArgumentsTest, DashOnlyLeavesSlashToPathsAndAcceptsDoubleDash) {
    existing = {"/home/u/play"};
    const StartArguments posix = read({"/home/u/play", "--compilenow", "--Preset=Mine", "-console"},
                                      SwitchLeads::DashOnly);
    EXPECT_EQ(posix.file, "/home/u/play");
    EXPECT_FALSE(posix.play);
    EXPECT_TRUE(posix.compileNow);
    EXPECT_TRUE(posix.console);
    EXPECT_EQ(posix.presetPath, cfg + "Mine.ini");

    // With the slash lead the same argument is an (unknown) switch, and a
    // double dash is not a lead.
    const StartArguments windows = read({"/home/u/play", "--compilenow"}, SwitchLeads::DashOrSlash);
    EXPECT_EQ(windows.file, "");
    EXPECT_FALSE(windows.compileNow);
}

TEST_F(ReadArgumentsTest, DoubleDashEndsTheSwitches) {
    existing = {"-g.mml"};
    const StartArguments start = read({"-compilenow", "--", "-g.mml", "-showlog"}, SwitchLeads::DashOnly);
    EXPECT_TRUE(start.compileNow);
    EXPECT_FALSE(start.showLog);
    EXPECT_EQ(start.file, "-g.mml");
    EXPECT_EQ(read({"--", "-absent.mml"}, SwitchLeads::DashOnly).missingFile, "-absent.mml");
    // Where "/" leads switches too, "--" is an ordinary (unknown) switch.
    EXPECT_EQ(read({"--", "-g.mml"}, SwitchLeads::DashOrSlash).file, "");
}

TEST_F(ReadArgumentsTest, HelpAndVersionSwitches) {
    struct Case { Args args; bool help; bool version; };
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"-help"}, true, false},
        {{"--version"}, false, true},
        {{"-version"}, false, true},
        {{"---help"}, false, false},
        {{"-", "--"}, false, false},
    };
    for (const auto& c : cases) {
        const StartArguments start = read(c.args, SwitchLeads::DashOnly);
        EXPECT_EQ(start.help, c.help) << c.args.front();
        EXPECT_EQ(start.version, c.version) << c.args.front();
    }
}

TEST(UsageText, NamesEverySwitch) {
    const std::string usage = UsageText();
    for (const char* name : {"kirvo", "-compilenow", "-play", "-showlog", "-preset=", "-console", "--help",
                             "--version"}) {
        EXPECT_NE(usage.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace kirvo
