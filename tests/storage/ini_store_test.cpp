#include "storage/ini_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "platform/fs_path.h"
#include "storage/ini_file_io.h"
#include "support/child_process.h"
#include "storage/ini_section_read.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using test::TempProgramFolder;

const std::string kFixture = std::string(KIRVO_TEST_FIXTURES) + "/ini/windows_style.ini";

#ifdef _WIN32
const std::string kNativeBreak = "\r\n";
#else
const std::string kNativeBreak = "\n";
#endif

std::string fixtureBytes() { return TempProgramFolder::readFile(kFixture); }

// text with its one occurrence of from replaced by to; fails the test when
// from is not there exactly once, so an expectation cannot silently drift.
std::string replacedOnce(const std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    if (at == std::string::npos) return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}


TEST(IniStore, ReadsTheFixtureAsTheProfileFunctionsDo) {
    ASSERT_FALSE(fixtureBytes().empty());
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"General", "Name", "Kirvo"},                   // section after a BOM; first of two Name keys
        {"GENERAL", "nAmE", "Kirvo"},                   // case ignored for both
        {"General", "Spaced Key", "spaced value"},      // blanks around key and value
        {"General", "Tabbed", "value with tab"},        // tabs too
        {"General", "Quoted", "  keep inner blanks  "}, // one pair of quotes removed, inside kept
        {"General", "Single", "single"},
        {"General", "Mismatch", "\"open"},              // an unmatched quote stays
        {"General", "Empty", ""},                       // present but empty: not the default
        {"General", "NoValue", "<default>"},            // a line without "=" is no key
        {"General", "Equals", "a=b"},                   // split at the first "="
        {"General", "Legacy", "\x83\x65\x83\x58\x83\x67"},  // legacy bytes come back unchanged
        {"General", "; a comment line", "<default>"},
        {"General", "Extra", "<default>"},              // only the first [General] is searched
        {"Padded Section", "key", "padded"},            // blanks inside the brackets trimmed
        {"Last", "Final", "no line break"},             // last line without a line break
        {"Last", "Name", "<default>"},
        {"Missing", "Name", "<default>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIniString(c.section, c.key, "<default>", kFixture), c.expected) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ReadIniString("General", "Name", "<default>", kFixture + ".absent"), "<default>");
}

TEST(IniStore, SectionHeadersAreFoundAfterAnyLineBreakAndBlanks) {
    const char* const contents[] = {
        "[A]\rx=1\r[B]\ry=2\r",                    // CR only
        "[A]\r\nx=1\r\n \t[B]\r\ny=2",                // blanks and a tab before the header
        "\xEF\xBB\xBF  [B]\ny=2",                     // a BOM, then blanks
        "[A]\nv=a[B]\n[B\ny=3\n[B]\ny=2\n",           // "[" inside a line, an unclosed header
        "k=[B]\ny=3\n\n[C]\n[B]\r\n\ny=2\n[B]\ny=4",  // only the first [B] counts
    };
    TempProgramFolder folder;
    for (const char* content : contents) {
        const std::string file = folder.writeFile("Kirvo.ini", content);
        EXPECT_EQ(ReadIniString("B", "y", "<default>", file), "2") << content;
    }
}

// A large file is read a piece at a time: wherever a piece ends (inside a
// header, between CR and LF, inside a key), the answers are those of the
// whole content.
TEST(IniStore, LargeFilesReadAsTheirWholeContent) {
    struct Query { const char* section; const char* key; };
    const Query queries[] = {{"A", "x"}, {"B", "y"}, {"C", "z"}, {"b", "Y"}, {"Missing", "y"}};
    const std::string tails[] = {
        "[A]\rx=1\r[B]\ry=2\r",
        "[A]\r\nx=1\r\n \t[B]\r\ny=2",
        "\xEF\xBB\xBF  [B]\ny=2",
        "[A]\nv=a[B]\n[B\ny=3\n[B]\ny=2\n[C]\nz=5",
        "k=[B]\ny=3\n\n[C]\n[B]\r\n\ny=2\n[B]\ny=4",
        "[B]\ny=\"quoted value\"\r\n[C]\r\nz=last",
    };
    const std::string fillers[] = {"key=value\r\n", "[F]\rf=1\r"};
    TempProgramFolder folder;
    const std::size_t piece = ini::kSectionReadChunk;
    for (const std::string& filler : fillers) {
        for (const std::string& tail : tails) {
            for (std::size_t shift = 0; shift <= tail.size() + filler.size(); ++shift) {
                std::string content;
                while (content.size() + filler.size() <= piece - shift) content += filler;
                content.append(piece - shift - content.size(), ' ');  // blanks: still no header
                content += tail;
                const std::string file = folder.writeFile("Kirvo.ini", content);
                for (const Query& q : queries) {
                    std::string value = "<default>";
                    ini::lookup(content, q.section, q.key, value);
                    EXPECT_EQ(ReadIniString(q.section, q.key, "<default>", file), ini::readableValue(value))
                        << "tail " << &tail - tails << " filler " << &filler - fillers << " shift " << shift << " "
                        << q.section << "/" << q.key;
                }
            }
        }
    }
    // A header at the very start, and a file shorter than one piece.
    const std::string file = folder.writeFile("Kirvo.ini", "\xEF\xBB\xBF[B]\ny=2");
    EXPECT_EQ(ReadIniString("B", "y", "<default>", file), "2");
}

TEST(IniStore, AReadScopeReadsEachSectionOnceAndSeesItsOwnWrites) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", "[A]\nx=1\n[B]\ny=2\n");
    {
        IniReadScope scope;
        EXPECT_EQ(ReadIniString("A", "x", "", file), "1");
        folder.writeFile("Kirvo.ini", "[A]\nx=changed\n[B]\ny=changed\n");  // another program writes
        EXPECT_EQ(ReadIniString("A", "x", "", file), "1");   // the scope's copy of [A]
        EXPECT_EQ(ReadIniString("B", "y", "", file), "changed");  // [B] read first now
        {
            IniReadScope inner;  // part of the outer one
            EXPECT_EQ(ReadIniInt("A", "x", 7, file), 1);
        }
        EXPECT_EQ(ReadIniString("A", "x", "", file), "1");
        ASSERT_TRUE(WriteIniString("A", "w", "3", file));  // a write of our own is seen at once
        EXPECT_EQ(ReadIniString("A", "w", "", file), "3");
        EXPECT_EQ(ReadIniString("A", "x", "", file), "changed");
    }
    folder.writeFile("Kirvo.ini", "[A]\nx=after\n");
    EXPECT_EQ(ReadIniString("A", "x", "", file), "after");  // fresh again once the scope has ended
}

TEST(IniStore, RewriteOfTheFixtureChangesOnlyWhatWasWritten) {
    const std::string original = fixtureBytes();
    struct Case { const char* section; const char* key; const char* value; std::string expected; };
    const Case cases[] = {
        // in place: key spelling, the text up to "=" and the line break stay
        {"general", "NAME", "Changed", replacedOnce(original, "Name=Kirvo\r\n", "Name=Changed\r\n")},
        {"General", "spaced key", "x", replacedOnce(original, "  Spaced Key  =   spaced value  \r\n", "  Spaced Key  =x\r\n")},
        {"Padded Section", "Key", "new", replacedOnce(original, "Key=padded\r\n", "Key=new\r\n")},
        // a new key goes after the last key line of the first [General], before its blank line
        {"General", "Added", "1", replacedOnce(original, "name=second occurrence\r\n", "name=second occurrence\r\nAdded=1\r\n")},
        // after the last line, which first gets its missing CR LF
        {"Last", "Added", "1", original + "\r\nAdded=1\r\n"},
        {"Fresh", "k", "v", original + "\r\n[Fresh]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        TempProgramFolder folder;
        const std::string file = folder.writeFile("Kirvo.ini", original);
        ASSERT_TRUE(WriteIniString(c.section, c.key, c.value, file)) << c.key;
        EXPECT_EQ(TempProgramFolder::readFile(file), c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(ReadIniString(c.section, c.key, "<default>", file), c.value);
    }
}

TEST(IniStore, WritesCreateWhatIsMissingWithTheFilesLineBreak) {
    struct Case { const char* name; std::string before; const char* section; const char* key; std::string after; };
    const Case cases[] = {
        {"new file", "", "Setting", "Default", "[Setting]" + kNativeBreak + "Default=cfg" + kNativeBreak},
        {"LF file, new key", "[Setting]\nA=1\n\n[Next]\nB=2\n", "Setting", "Default",
         "[Setting]\nA=1\nDefault=cfg\n\n[Next]\nB=2\n"},
        {"CR LF file, new section", "[A]\r\nx=1\r\n", "Setting", "Default", "[A]\r\nx=1\r\n[Setting]\r\nDefault=cfg\r\n"},
        {"CR file", "[A]\rx=1\r", "A", "Default", "[A]\rx=1\rDefault=cfg\r"},
        // a lone CR before the empty LF line would read as one CR LF and lose that line
        {"CR file with an empty LF line", "[A]\rx=1\n\n[B]\r", "A", "Default", "[A]\rx=1\nDefault=cfg\r\n\n[B]\r"},
        {"no line break anywhere", "[A]", "A", "Default", "[A]" + kNativeBreak + "Default=cfg" + kNativeBreak},
        {"header only, comment in section", "[Setting]\r\n; keys\r\n", "Setting", "Default",
         "[Setting]\r\nDefault=cfg\r\n; keys\r\n"},
        {"only a BOM", "\xEF\xBB\xBF", "Setting", "Default", "\xEF\xBB\xBF[Setting]" + kNativeBreak + "Default=cfg" + kNativeBreak},
        {"keys before any section are not in it", "Default=x\n[Setting]\n", "Setting", "Default",
         "Default=x\n[Setting]\nDefault=cfg\n"},
    };
    for (const auto& c : cases) {
        TempProgramFolder folder;
        const std::string file = c.before.empty() ? folder.path("Kirvo.ini") : folder.writeFile("Kirvo.ini", c.before);
        ASSERT_TRUE(WriteIniString(c.section, c.key, "cfg", file)) << c.name;
        EXPECT_EQ(TempProgramFolder::readFile(file), c.after) << c.name;
    }
}

TEST(IniStore, LineBreaksInWrittenTextBecomeBlanksInsteadOfNewKeys) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", "[Option]\nA=1\n");
    ASSERT_TRUE(WriteIniString("Option", "A", "x\r\nTaskTray=1\ry", file));
    EXPECT_EQ(TempProgramFolder::readFile(file), "[Option]\nA=x  TaskTray=1 y\n");
    EXPECT_EQ(ReadIniString("Option", "TaskTray", "<default>", file), "<default>");
    // A break at any byte of a longer section, key and value.
    for (std::size_t at = 0; at < 17; ++at) {
        for (const char lineBreak : {'\r', '\n'}) {
            std::string text(17, 'k');
            text[at] = lineBreak;
            std::string blank = text;
            blank[at] = ' ';
            EXPECT_EQ(ini::applyWrites("[x]\n", {{text, text, text}}), "[x]\n[" + blank + "]\n" + blank + "=" + blank + "\n")
                << at;
        }
    }
}

TEST(IniStore, ValuesAreCutTo299BytesAtACharacterBoundary) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", "[S]\r\nLong=" + std::string(400, 'a') + "\r\n");
    EXPECT_EQ(ReadIniString("S", "Long", "", file), std::string(299, 'a'));

    struct Case { std::string value; std::size_t expectedSize; };
    const std::string e2 = "\xC3\xA9", ja3 = "\xE3\x81\x82", emoji4 = "\xF0\x9F\x8E\xB5";
    const Case cases[] = {
        {std::string(298, 'a') + e2 + "x", 298},     // é would be split
        {std::string(297, 'a') + ja3, 297},          // あ would be split after 2 bytes
        {std::string(296, 'a') + ja3 + "x", 299},    // あ ends at the limit
        {std::string(296, 'a') + emoji4, 296},
        {std::string(295, 'a') + emoji4 + "x", 299},
        {std::string(400, '\x83'), 299},             // not UTF-8: cut where it is
        {std::string(299, 'a'), 299},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini::cutUtf8(c.value, kIniValueLimit), c.value.substr(0, c.expectedSize)) << c.value.size();
    }
    const std::string multibyte = folder.writeFile("multi.ini", "[S]\nV=" + std::string(297, 'a') + ja3 + "\n");
    EXPECT_EQ(ReadIniString("S", "V", "", multibyte), std::string(297, 'a'));
}

TEST(IniStore, WholeValuesAreCutOnlyAtNul) {
    TempProgramFolder folder;
    const std::string line = "mml2x song.mml " + std::string(100000, 'a') + " >> song.log";
    const std::string file = folder.writeFile("Kirvo.ini", "[S]\nV=" + line + "\nN=" + std::string("ab\0cd", 5) + "\n");
    EXPECT_EQ(ReadIniString("S", "V", "", file, IniValueLength::Whole), line);
    EXPECT_EQ(ReadIniString("S", "N", "", file, IniValueLength::Whole), "ab");
    EXPECT_EQ(ReadIniString("S", "Missing", line, file, IniValueLength::Whole), line);
    EXPECT_EQ(ReadIniString("S", "V", "", file), line.substr(0, kIniValueLimit));
}

TEST(IniStore, ReadIniStringStopsAtNul) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", std::string("[S]\nV=ab\0cd\nW=\0x\n", 17));
    EXPECT_EQ(ReadIniString("S", "V", "dflt", file), "ab");
    EXPECT_EQ(ReadIniString("S", "W", "dflt", file), "");
    EXPECT_EQ(ReadIniInt("S", "W", 7, file), 7);
}

TEST(IniStore, ReadIniIntConvertsLeadingDigits) {
    struct Case { const char* line; std::int32_t expected; };
    const Case cases[] = {
        {"K=abc", 0},          // not a number: 0, not the default
        {"K= -12x", -12},
        {"K=+7", 7},
        {"K=1440", 1440},
        {"K=\"42\"", 42},      // quotes removed first
        {"K=0x10", 0},         // decimal only
        {"K=-", 0},
        {"K=2147483647", 2147483647},
        {"K=2147483648", -2147483647 - 1},  // wraps as the Windows converter does
        {"K=4294967297", 1},
        {"K=", -5},            // empty reads as the default
        {"K=   ", -5},
        {"Other=1", -5},       // missing key
    };
    TempProgramFolder folder;
    for (const auto& c : cases) {
        const std::string file = folder.writeFile("Kirvo.ini", std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(ReadIniInt("S", "K", -5, file), c.expected) << c.line;
    }
    EXPECT_EQ(ReadIniInt("S", "K", -5, folder.path("absent.ini")), -5);
}

TEST(IniStore, EveryReadSeesTheFileAsItIsNow) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", "[S]\nK=1\n");
    EXPECT_EQ(ReadIniInt("S", "K", 0, file), 1);
    folder.writeFile("Kirvo.ini", "[S]\nK=2\n");
    EXPECT_EQ(ReadIniInt("S", "K", 0, file), 2);
}

TEST(IniStore, FailedWritesSayWhyAndKeepTheOldFile) {
    TempProgramFolder folder;
    // folder missing
    const std::string inMissingFolder = folder.folder() + "missing/Kirvo.ini";
    EXPECT_EQ(WriteIniString("S", "K", "1", inMissingFolder).error(), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(folder.folder() + "missing"));

    // a folder where the file should be
    fs::create_directory(folder.folder() + "Kirvo.ini");
    EXPECT_EQ(WriteIniString("S", "K", "1", folder.folder() + "Kirvo.ini").error(), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(folder.folder() + "Kirvo.ini"));

    // a read-only file (refused even for a user who could replace it)
    const std::string original = "; keep\r\n[S]\r\nK=old\r\n";
    const std::string readOnly = folder.writeFile("cfg/ro.ini", original);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(WriteIniStrings({{"S", "K", "new"}, {"T", "K", "new"}}, readOnly).error(),
              std::errc::permission_denied);
    EXPECT_EQ(TempProgramFolder::readFile(readOnly), original);
    EXPECT_EQ(entriesOf(folder.folder() + "cfg"), std::vector<std::string>{"ro.ini"});  // no temporary left
    fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::add);
#ifndef _WIN32
    // a FIFO in its place is neither opened (no wait for a writer) nor replaced
    const std::string fifo = folder.path("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FileResult toFifo = WriteIniString("S", "K", "1", fifo);
    EXPECT_EQ(toFifo.error(), FileFailure::NotARegularFile);
    EXPECT_EQ(toFifo.error().message(), "Not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // an immutable file (chattr +i, where the file system and the user can)
    const std::string immutable = folder.writeFile("immutable.ini", original);
    if (std::system(("chattr +i '" + immutable + "' 2>/dev/null").c_str()) == 0) {
        EXPECT_EQ(WriteIniString("S", "K", "new", immutable).error(), std::errc::operation_not_permitted);
        std::system(("chattr -i '" + immutable + "'").c_str());
        EXPECT_EQ(TempProgramFolder::readFile(immutable), original);
    }
#endif
}
TEST(IniStore, RewriteLeavesNoTemporaryAndKeepsPermissions) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("cfg/a.ini", "[S]\nK=1\n");
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, perms);
    ASSERT_TRUE(WriteIniString("S", "K", "2", file));
    EXPECT_EQ(entriesOf(folder.folder() + "cfg"), std::vector<std::string>{"a.ini"});
#ifndef _WIN32
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, perms);
#endif
}

TEST(IniStore, ARewriteRemovesTemporariesOnlyOfWritersThatAreGone) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("Kirvo.ini", "[S]\nK=old\n");
#ifndef _WIN32
    // A writer killed part-way through writing its temporary.
    const int status = test::inChildWithFileSizeLimit(4096, false, [&] { return WriteIniString("S", "K", std::string(100000, 'v'), file); });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    ASSERT_EQ(entriesOf(folder.folder()).size(), 2u);
#endif
    const auto aged = [&](const std::string& name) {
        const std::string path = folder.writeFile(name, "partial");
        fs::last_write_time(platform::toFsPath(path), fs::file_time_type::clock::now() - std::chrono::hours(2));
    };
    folder.writeFile("Kirvo.ini.~0-0123456789abcdef.tmp", "partial");  // its writer is gone
    aged("Kirvo.ini.~123456789.tmp");                                  // older pattern, long abandoned
    folder.writeFile("Kirvo.ini.~987654321.tmp", "partial");           // older pattern, may be in use
    aged("Kirvo.ini.~12a.tmp");                                        // not ours
    aged("Kirvo.ini.~0-0123456789abcdef.tmp.bak");
    aged("Other.ini.~123456789.tmp");
    folder.writeFile("Other.ini.~0-0123456789abcdef.tmp", "partial");
    // A writer that is still writing.
    std::error_code error;
    const auto live = ini::createTemporaryBeside(platform::toFsPath(file), error);
    ASSERT_TRUE(live && live->write("partial"));
    const std::string liveName = live->path().filename().string();

    ASSERT_TRUE(WriteIniString("S", "K", "new", file));
    std::vector<std::string> kept = {"Kirvo.ini", "Kirvo.ini.~987654321.tmp", "Kirvo.ini.~12a.tmp",
                                     "Kirvo.ini.~0-0123456789abcdef.tmp.bak", "Other.ini.~123456789.tmp",
                                     "Other.ini.~0-0123456789abcdef.tmp", liveName};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entriesOf(folder.folder()), kept);
    EXPECT_EQ(TempProgramFolder::readFile(file), "[S]\nK=new\n");
}

#ifndef _WIN32
TEST(IniStore, ARewriteCutShortLeavesTheOldFileAndNoTemporary) {
    TempProgramFolder folder;
    const std::string original = "; keep\r\n[S]\r\nK=old\r\n";
    const std::string file = folder.writeFile("Kirvo.ini", original);
    // A full disk or a quota: the new content does not fit.
    const int status = test::inChildWithFileSizeLimit(4096, true, [&] { return WriteIniString("S", "K", std::string(100000, 'v'), file); });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), EFBIG) << "the write must report its failure and why";
    EXPECT_EQ(TempProgramFolder::readFile(file), original);
    EXPECT_EQ(entriesOf(folder.folder()), std::vector<std::string>{"Kirvo.ini"});
}

TEST(IniStore, WritesThroughSymbolicLinksKeepTheLinks) {
    TempProgramFolder folder;
    const std::string real = folder.writeFile("dotfiles/kirvo/settings.ini", "; mine\n[S]\nK=old\n");
    // Kirvo.ini -> links/step.ini -> ../dotfiles/kirvo/settings.ini, both relative
    const fs::path link = platform::toFsPath(folder.path("Kirvo.ini"));
    const fs::path step = platform::toFsPath(folder.path("links/step.ini"));
    fs::create_symlink("links/step.ini", link);
    fs::create_symlink("../dotfiles/kirvo/settings.ini", step);
    ASSERT_TRUE(WriteIniString("S", "K", "new", folder.path("Kirvo.ini")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(step));
    EXPECT_EQ(TempProgramFolder::readFile(real), "; mine\n[S]\nK=new\n");
    EXPECT_EQ(ReadIniString("S", "K", "", folder.path("Kirvo.ini")), "new");
    EXPECT_EQ(entriesOf(folder.folder() + "dotfiles/kirvo"), std::vector<std::string>{"settings.ini"});

    // A link to a file not made yet: the file is made where the link points.
    const fs::path dangling = platform::toFsPath(folder.path("cfg/a.ini"));
    fs::create_directories(platform::toFsPath(folder.path("dotfiles/cfg")));
    fs::create_symlink("../dotfiles/cfg/a.ini", dangling);
    ASSERT_TRUE(WriteIniString("S", "K", "1", folder.path("cfg/a.ini")));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(TempProgramFolder::readFile(folder.path("dotfiles/cfg/a.ini")), "[S]\nK=1\n");

    // A loop is refused and left as it is.
    const fs::path loop = platform::toFsPath(folder.path("loop.ini"));
    fs::create_symlink("loop.ini", loop);
    EXPECT_FALSE(WriteIniString("S", "K", "1", folder.path("loop.ini")));
    EXPECT_TRUE(fs::is_symlink(loop));
}
#endif

TEST(IniStore, BatchWriteEqualsSequentialWrites) {
    struct Case { const char* name; std::string content; std::vector<IniWrite> writes; };
    const std::vector<Case> cases = {
        {"new file, keys into a section created by the batch", "",
         {{"ExternalProgram", "ItemCount", "2"}, {"ExternalProgram", "Item1", "a"}, {"externalprogram", "ITEM1", "b"},
          {"Other", "x", "1"}, {"ExternalProgram", "Item2", "c"}}},
        {"missing final break, CR LF", "[A]\r\nx=1\r\n[B]\r\ny=2",
         {{"B", "z", "3"}, {"A", "w", "4"}, {"C", "v", "5"}, {"B", "y", "6"}}},
        {"duplicate sections and keys", "[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n",
         {{"A", "k", "9"}, {"A", "j", "8"}, {"a", "K", "7"}}},
        {"unsafe text and awkward names", "\xEF\xBB\xBF[S]\nNoValue\n; c\n",
         {{"S", "a=b", "1"}, {"S", "a=b", "2"}, {"S\n", "k", "x\ry"}, {"", "", ""}, {"[S]", "k", "v"}}},
        {"only a BOM", "\xEF\xBB\xBF", {{"S", "k", "1"}, {"S", "j", "2"}}},
        {"CR style, then empty LF lines", "[A]\rx=1\n\n\n[B]\r", {{"A", "k", "1"}, {"A", "j", "2"}, {"B", "y", "3"}}},
        {"added sections and keys written again, after a last line without a break", "[A]\nx=1",
         {{"N", "k", "1"}, {"A", "y", "2"}, {"M", "k", "3"}, {"N", "j", "4"}, {"n", "K", "5"}, {"A", "Y", "6"},
          {"M", "k", "7"}}},
        {"a value that turns its key line into a header", "[A]\n[k=1\nj=2\n",
         {{"A", "[k", "x]"}, {"A", "j", "3"}, {"k=x", "j", "4"}, {"A", "[k", "5"}}},
        {"added key lines that read as a header or a comment", "[A]\nx=1\n\n[B]\ny=1\n",
         {{"A", "[n", "v]"}, {"A", "m", "1"}, {"A", ";c", "1"}, {"A", "p", "2"}, {"n=v", "q", "3"}, {"B", "#", "4"}}},
        {"sections named alike", "[a]\nk=1\n",
         {{"a]b", "k", "2"}, {"a]b", "k", "3"}, {" a ", "k", "4"}, {" a ", "k", "5"}, {"a", " k", "6"}, {"a", "k", "7"}}},
    };
    for (const auto& c : cases) {
        TempProgramFolder folder;
        const std::string batch = c.content.empty() ? folder.path("batch.ini") : folder.writeFile("batch.ini", c.content);
        const std::string oneByOne = c.content.empty() ? folder.path("single.ini") : folder.writeFile("single.ini", c.content);
        ASSERT_TRUE(WriteIniStrings(c.writes, batch)) << c.name;
        for (const auto& w : c.writes) ASSERT_TRUE(WriteIniString(w.section, w.key, w.value, oneByOne)) << c.name;
        EXPECT_EQ(TempProgramFolder::readFile(batch), TempProgramFolder::readFile(oneByOne)) << c.name;
    }
}

TEST(IniStore, ManyWritesInOneBatchEqualThemOneByOne) {
    // Names and values drawn from a small set, so that writes meet each other,
    // including the names that change what a line is.
    const std::vector<std::string> sections = {"A", "a", "B", "b]c", " A ", "", "[x", "N"};
    const std::vector<std::string> keys = {"k", "K", "j", "[k", ";c", "a=b", " k", "", "n1", "n2"};
    const std::vector<std::string> values = {"1", "v]", "[s]", "x y", "\"q\"", "", "a\r\nb"};
    const std::vector<std::string> contents = {
        "", "\xEF\xBB\xBF", "[A]\nk=1\n\n[B]\r\nj=2", "[A]\rk=1\n\n[a]\nk=3\r",
        "x=1\n[[k\n[A]\n[k=1\n; c\n\n[B]\n", "\xEF\xBB\xBF[a]\r\n\r\n[N]\r\nn1=0\r\n"};
    std::uint32_t state = 7;
    const auto pick = [&state](const std::vector<std::string>& from) {
        state = state * 1103515245u + 12345u;
        return from[(state >> 16) % from.size()];
    };
    for (const auto& content : contents) {
        std::vector<IniWrite> writes;
        for (int i = 0; i < 400; ++i) writes.push_back({pick(sections), pick(keys), pick(values)});
        std::string oneByOne = content;
        for (const auto& write : writes) oneByOne = ini::applyWrites(oneByOne, {write});
        EXPECT_EQ(ini::applyWrites(content, writes), oneByOne) << content;
    }
}

#ifdef _WIN32
TEST(IniStore, ABatchFollowsTheCodePageDecisionAsItChanges) {
    constexpr unsigned kShiftJis = 932;
    const std::string kyoku = "\xe6\x9b\xb2", kyokuSjis = "\x8b\xc8";
    const std::string content = "[S]\r\nk=" + kyokuSjis + "\r\n";
    const std::vector<IniWrite> writes = {
        {"S", "j", kyoku},      // Shift_JIS file: stored as Shift_JIS
        {"S", "k", "1"},
        {"S", "j", "2"},        // the last Shift_JIS bytes go: UTF-8 from here
        {"S", "m", kyoku},
        {"S", "n", kyokuSjis},  // bytes that are not UTF-8 make it legacy again
        {"S", "o", kyoku},
    };
    std::string oneByOne = content;
    for (const auto& write : writes) oneByOne = ini::applyWrites(oneByOne, {write}, kShiftJis);
    EXPECT_EQ(ini::applyWrites(content, writes, kShiftJis), oneByOne);
    EXPECT_EQ(oneByOne, "[S]\r\nk=1\r\nj=2\r\nm=" + kyoku + "\r\nn=" + kyokuSjis + "\r\no=" + kyokuSjis + "\r\n");
}
#endif

TEST(IniStore, LargeAndBinaryContentIsHandledInOnePass) {
    std::string garbage;
    garbage.reserve(4 << 20);
    std::uint32_t state = 12345;
    for (int i = 0; i < (4 << 20); ++i) {
        state = state * 1103515245u + 12345u;
        garbage.push_back(static_cast<char>(state >> 24));  // NULs, CRs, "[" and "=" included
    }
    const std::string longLine = "[S]\nK=" + std::string(2 << 20, 'v') + "\n";
    std::string value;
    EXPECT_FALSE(ini::lookup(garbage, "never-there-section", "k", value));
    ASSERT_TRUE(ini::lookup(longLine, "S", "K", value));
    EXPECT_EQ(value.size(), std::size_t{2 << 20});

    const std::string written = ini::applyWrites(garbage, {{"never-there-section", "k", "v"}});
    ASSERT_GT(written.size(), garbage.size());
    // untouched bytes stay; at most a line break precedes the new section
    EXPECT_EQ(written.compare(0, garbage.size(), garbage), 0);
    ASSERT_TRUE(ini::lookup(written, "never-there-section", "k", value));
    EXPECT_EQ(value, "v");
}

}  // namespace
}  // namespace kirvo
