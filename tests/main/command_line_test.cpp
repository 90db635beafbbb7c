#include "main/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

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

    // With the slash lead the same argument is an (unknown) switch; long
    // options work there too.
    const StartArguments windows = read({"/home/u/play", "--compilenow"}, SwitchLeads::DashOrSlash);
    EXPECT_EQ(windows.file, "");
    EXPECT_FALSE(windows.play);
    EXPECT_TRUE(windows.compileNow);
}

TEST_F(ReadArgumentsTest, DoubleDashEndsTheSwitches) {
    existing = {"-g.mml"};
    const StartArguments start = read({"-compilenow", "--", "-g.mml", "-showlog"}, SwitchLeads::DashOnly);
    EXPECT_TRUE(start.compileNow);
    EXPECT_FALSE(start.showLog);
    EXPECT_EQ(start.file, "-g.mml");
    EXPECT_EQ(read({"--", "-absent.mml"}, SwitchLeads::DashOnly).missingFile, "-absent.mml");
    // Where "/" leads switches too, "--" ends them the same way.
    EXPECT_EQ(read({"--", "-g.mml", "/play"}, SwitchLeads::DashOrSlash).file, "-g.mml");
    EXPECT_FALSE(read({"--", "/play"}, SwitchLeads::DashOrSlash).play);
}

TEST_F(ReadArgumentsTest, HelpAndVersionSwitches) {
    struct Case { Args args; bool help; bool version; bool slashOnly = false; };
    const Case cases[] = {
        {{"--help"}, true, false},
        {{"-h"}, true, false},
        {{"-help"}, true, false},
        {{"--HELP"}, true, false},
        {{"--version"}, false, true},
        {{"-version"}, false, true},
        {{"/?"}, true, false, true},
        {{"-?"}, true, false, true},
        {{"---help"}, false, false},
        {{"-", "--"}, false, false},
    };
    for (const auto leads : {SwitchLeads::DashOnly, SwitchLeads::DashOrSlash}) {
        for (const auto& c : cases) {
            const bool applies = !c.slashOnly || leads == SwitchLeads::DashOrSlash;
            const StartArguments start = read(c.args, leads);
            EXPECT_EQ(start.help, c.help && applies) << c.args.front();
            EXPECT_EQ(start.version, c.version && applies) << c.args.front();
        }
    }
}

TEST_F(ReadArgumentsTest, EverySwitchTheUsageTextShowsWorksWithItsLeads) {
    // Every word of the text that begins with a lead, its own examples and
    // the "see kirvo --help" of the messages included, is read as a switch.
    existing = {"song.mml", "My Song.mml", R"(C:\Music\My Song.mml)"};
    for (const auto leads : {SwitchLeads::DashOnly, SwitchLeads::DashOrSlash}) {
        const std::string usage = UsageText(leads);
        const std::string leadChars = leads == SwitchLeads::DashOrSlash ? "-/" : "-";
        std::istringstream words(usage + " --help");
        int switches = 0;
        for (std::string word; words >> word;) {
            while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
            if (word.size() < 2 || leadChars.find(word.front()) == std::string::npos || word == "--") continue;
            const StartArguments start = read(SplitCommandLine(word), leads);
            EXPECT_TRUE(start.compileNow || start.play || start.showLog || start.console || start.help ||
                        start.version || !start.presetPath.empty())
                << word << " in the usage text for " << leadChars;
            ++switches;
        }
        EXPECT_GE(switches, 10);
        std::istringstream lines(usage.substr(usage.find("Examples:")));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("  kirvo ", 0) != 0) continue;
            EXPECT_NE(read(SplitCommandLine(line.substr(8)), leads).file, "") << line;
        }
    }
    EXPECT_NE(UsageText(SwitchLeads::DashOrSlash).find("/?"), std::string::npos);
    EXPECT_EQ(UsageText(SwitchLeads::DashOnly).find("/?"), std::string::npos);
}

TEST_F(ReadArgumentsTest, TheToolkitsOptionsKeepTheirValues) {
    existing = {"dark.qss", "song.mml", "other.mml"};
    struct Case { Args args; std::string file; bool compileNow = false; };
    const Case cases[] = {
        {{"-stylesheet", "dark.qss", "song.mml"}, "song.mml"},
        {{"--stylesheet", "dark.qss", "song.mml"}, "song.mml"},
        {{"-style", "song.mml", "other.mml"}, "other.mml"},
        {{"-compilenow", "-qwindowtitle", "song.mml", "other.mml"}, "other.mml", true},
        {{"-platform", "offscreen", "-compilenow", "song.mml"}, "song.mml", true},
        // Blanks doubled on a Windows command line give empty arguments.
        {{"-stylesheet", "", "dark.qss", "song.mml"}, "song.mml"},
        // The one-word form holds its value.
        {{"-stylesheet=dark.qss", "song.mml"}, "song.mml"},
        // Case matters to the toolkit, and it knows no "/" lead.
        {{"-StyleSheet", "dark.qss", "song.mml"}, "dark.qss"},
        // After "--" everything is a file.
        {{"--", "-stylesheet", "dark.qss"}, "dark.qss"},
    };
    for (const auto leads : {SwitchLeads::DashOnly, SwitchLeads::DashOrSlash}) {
        for (const auto& c : cases) {
            const StartArguments start = read(c.args, leads);
            EXPECT_EQ(start.file, c.file) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(start.compileNow, c.compileNow) << c.args[0] << " " << c.args[1];
        }
    }
    EXPECT_EQ(read({"/stylesheet", "dark.qss"}, SwitchLeads::DashOrSlash).file, "dark.qss");
}

TEST(UsageText, NamesEverySwitch) {
    for (const auto leads : {SwitchLeads::DashOnly, SwitchLeads::DashOrSlash}) {
        const std::string usage = UsageText(leads);
        for (const char* name : {"kirvo", "-compilenow", "-play", "-showlog", "-preset=", "-console", "--help",
                                 "--version"}) {
            EXPECT_NE(usage.find(name), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace kirvo
