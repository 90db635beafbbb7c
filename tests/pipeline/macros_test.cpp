/*
 * Checks how $name$ macros in a text are expanded, on fake Windows and POSIX machines held in
 * memory. Table tests pass texts with their expected results to a shared helper, which builds the
 * environment and compares. Two further tests generate pseudo-random texts and compare the
 * expansion with a simple model that runs one case-insensitive replacement per macro in a fixed
 * order. An environment calls back into the fake machine it was made from, so that machine must
 * stay alive and in place for as long as the environment is used.
 */
#include "pipeline/macros.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/text.h"

namespace kirvo {
namespace {

// A machine whose short forms come from a fixed table; every lookup is counted.
struct FakeMachine {
    std::map<std::string, std::string> shortForms;
    int lookups = 0;
    // The fixed part of the environment; make() adds the lookup to a copy of it.
    MacroEnvironment environment;

    // The callback captures this, so the result is valid only while this machine exists at the
    // same address. Tests therefore keep the machine in a variable and call make() on that, never
    // on a machine that is copied afterwards.
    MacroEnvironment make() {
        MacroEnvironment e = environment;
        e.shortPath = [this](const std::string& path) {
            ++lookups;
            const auto found = shortForms.find(path);
            // A path outside the table is its own short form, so the tables list only paths that
            // change. With the empty table of the POSIX machine, asking for short forms changes
            // nothing.
            return found == shortForms.end() ? path : found->second;
        };
        return e;
    }
};

// The program folder is given with its trailing separator and the other folders without one, so
// the tests see both kinds of input. A program folder other than the default has no entry in the
// table and keeps its long form.
FakeMachine windowsMachine(std::string programFolder = R"(C:\Program Files\Kirvo\)") {
    FakeMachine m;
    m.environment.style = PathStyle::Windows;
    m.environment.windowsFolder = R"(C:\WINDOWS)";
    m.environment.desktopFolder = R"(C:\Documents and Settings\u\Desktop)";
    m.environment.documentsFolder = R"(C:\Documents and Settings\u\My Documents)";
    m.environment.programFolder = programFolder;
    // The keys must match the looked-up path exactly, including letter case and the trailing
    // separator of the program folder. C:\Music is short already, so its song differs in the name
    // alone, while the song in C:\My Music differs in folder and name and can tell the two options
    // apart.
    m.shortForms = {
        {R"(C:\Music\My Song.mml)", R"(C:\Music\MYSONG~1.MML)"},
        {R"(C:\My Music\My Song.mml)", R"(C:\MYMUSI~1\MYSONG~1.MML)"},
        {R"(C:\Documents and Settings\u\Desktop)", R"(C:\DOCUME~1\u\Desktop)"},
        {R"(C:\Documents and Settings\u\My Documents)", R"(C:\DOCUME~1\u\MYDOCU~1)"},
        {R"(C:\Program Files\Kirvo\)", R"(C:\PROGRA~1\Kirvo\)"},
    };
    return m;
}

FakeMachine posixMachine(std::string programFolder = "/home/u/.config/kirvo/") {
    FakeMachine m;
    m.environment.style = PathStyle::Posix;
    m.environment.windowsFolder = "/usr/bin";
    m.environment.desktopFolder = "/home/u/Desktop";
    m.environment.documentsFolder = "/home/u/Documents";
    m.environment.programFolder = programFolder;
    return m;
}

struct Case {
    const char* text;
    bool shortFolders;
    bool shortNames;
    const char* expected;
};

// Takes the machine by non-const reference because its lookups are counted while the cases run.
// EXPECT rather than ASSERT lets the remaining rows run after a failure, and the message gives the
// options that tell rows with the same text apart.
void expectAll(FakeMachine& machine, const std::string& console, const std::string& target,
               std::initializer_list<Case> cases) {
    const MacroEnvironment environment = machine.make();
    for (const Case& c : cases) {
        const MacroOptions options{.shortFolders = c.shortFolders, .shortNames = c.shortNames};
        EXPECT_EQ(ExpandMacros(c.text, options, console, target, environment), c.expected)
            << c.text << " folders=" << c.shortFolders << " names=" << c.shortNames << " target=" << target;
    }
}

// A path macro keeps its final separator and its "2" form drops it. Short names affect the
// extension too: "My Song.mml" becomes "MYSONG~1.MML", so $extension$ gives ".MML" and $filename2$
// gives "MYSONG~1".
TEST(ExpandMacros, WindowsTargetAndConsoleParts) {
    FakeMachine m = windowsMachine();
    expectAll(m, R"(C:\Tools\mml\mc.exe)", R"(C:\Music\My Song.mml)", {
        {"$filepath$", false, false, R"(C:\Music\)"},
        {"$fp$", true, true, R"(C:\Music\)"},
        {"$filepath2$", false, false, R"(C:\Music)"},
        {"$fileroot$|$fr$", false, false, R"(C:\|C:\)"},
        {"$filedrive$|$fd$", false, false, "C:|C:"},
        {"$filename$", false, false, "My Song.mml"},
        {"$filename$", false, true, "MYSONG~1.MML"},
        {"$filename2$|$fn2$", false, false, "My Song|My Song"},
        {"$filename2$", false, true, "MYSONG~1"},
        {"$extension$|$ext2$", false, false, ".mml|mml"},
        {"$extension$|$extension2$", false, true, ".MML|MML"},
        {"$progpath$|$pp$", false, false, R"(C:\Tools\mml\|C:\Tools\mml\)"},
        {"$progpath2$|$pp2$", false, false, R"(C:\Tools\mml|C:\Tools\mml)"},
        {"$progname$|$pn$", false, false, "mc.exe|mc.exe"},
        {"$progroot$|$pr$|$progdrive$|$pd$", false, false, R"(C:\|C:\|C:|C:)"},
        {"$FN$ $Fn$ $fN$", false, false, "My Song.mml My Song.mml My Song.mml"},
        {R"(cd $fp2$ & $pp$$pn$ "$fn$" > $fn2$.log)", true, true,
         R"(cd C:\Music & C:\Tools\mml\mc.exe "MYSONG~1.MML" > MYSONG~1.log)"},
    });
}

TEST(ExpandMacros, ShortFoldersAndShortNamesAreIndependent) {
    FakeMachine m = windowsMachine();
    expectAll(m, "", R"(C:\My Music\My Song.mml)", {
        {"$fp$$fn$", false, false, R"(C:\My Music\My Song.mml)"},
        {"$fp$$fn$", true, false, R"(C:\MYMUSI~1\My Song.mml)"},
        {"$fp$$fn$", false, true, R"(C:\My Music\MYSONG~1.MML)"},
        {"$fp$$fn$", true, true, R"(C:\MYMUSI~1\MYSONG~1.MML)"},
    });
}

// There is no drive here, so $fd$ and $pd$ give nothing while the root macros give "/".
TEST(ExpandMacros, PosixTargetAndConsoleParts) {
    FakeMachine m = posixMachine();
    expectAll(m, "/opt/mml/mc", "/home/u/Music/My Song.mml", {
        {"$fp$|$fp2$|$fn$|$fn2$|$ext$", true, true, "/home/u/Music/|/home/u/Music|My Song.mml|My Song|.mml"},
        {"[$fd$][$pd$]", false, false, "[][]"},
        {"$fr$|$progroot$|$pr$", false, false, "/|/|/"},
        {"$pp$$pn$|$pp2$", false, false, "/opt/mml/mc|/opt/mml"},
    });
    // For a file directly in the root, $fp2$ keeps the "/" instead of becoming empty. $hp2$
    // differs: for a program in a root it is empty, as ProgramInARoot shows.
    expectAll(m, "", "/a.mml", {
        {"$fp$|$fp2$|$fn$", false, false, "/|/|a.mml"},
    });
}

TEST(ExpandMacros, EmptyPathsAndOddNames) {
    FakeMachine m = windowsMachine();
    expectAll(m, "", "", {
        {"[$fn$][$fn2$][$ext2$][$ext$][$pn$]", false, false, "[][][][.][]"},
    });
    expectAll(m, "", R"(C:\a\a.mml.mml)", {
        {"$fn2$|$ext$", false, false, "a|.mml"},
    });
    expectAll(m, "", R"(C:\a\Song.MML.mml)", {
        {"$fn2$", false, false, "Song"},
    });
    expectAll(m, "", R"(C:\a\README)", {
        {"$fn2$|$ext2$|$ext$", false, false, "README||."},
    });
}

// $temp$ is no macro of this expansion and passes through like any unknown word. In "$$fn$$" the
// inner "$fn$" is replaced and the outer signs remain.
TEST(ExpandMacros, UnknownWordsAndTempAreLeftAlone) {
    FakeMachine m = windowsMachine();
    expectAll(m, R"(C:\Tools\mml\mc.exe)", R"(C:\Music\My Song.mml)", {
        {"$temp$ $foo$ $ $$ $fn", false, false, "$temp$ $foo$ $ $$ $fn"},
        {"$$fn$$", false, false, "$My Song.mml$"},
    });
}

// Macros are replaced one after another, so an inserted value is open to the macros still to come.
// For C:\$fn$\x.mml, "$fp$" first gives "C:\$fn$\", and the later $fn$ turns that into
// "C:\x.mml\". In "$fn$pp$" the earlier $pp$ takes the shared "$" and leaves "$fn" in front.
TEST(ExpandMacros, LaterReplacementsChangeInsertedValues) {
    FakeMachine m = windowsMachine();
    // $fp$ comes before $fn$: a folder holding "$fn$" is changed again...
    expectAll(m, "", R"(C:\$fn$\x.mml)", {
        {"$fp$", false, false, R"(C:\x.mml\)"},
    });
    // ...while a name holding the earlier "$fp$" keeps it.
    expectAll(m, "", R"(C:\d\$fp$.mml)", {
        {"$fn$", false, false, "$fp$.mml"},
    });
    // The system macros of the paths are expanded before they are split.
    expectAll(m, R"($hp$tools\mc.exe)", "", {
        {"$pp$|$pn$", false, false, R"(C:\PROGRA~1\Kirvo\tools\|mc.exe)"},
    });
    // Where two names share a "$", the earlier macro in the order wins it...
    expectAll(m, R"(C:\Tools\mc.exe)", R"(C:\Music\My Song.mml)", {
        {"$fn$pp$", false, false, R"($fnC:\Tools\)"},
    });
    // ...and an empty value can join its neighbours into a later macro's name.
    FakeMachine posix = posixMachine();
    // $fd$ is empty on this machine, so "$f$fd$n$" closes up to "$fn$", whose turn comes later and
    // gives "a.mml".
    expectAll(posix, "", "/m/a.mml", {
        {"$f$fd$n$", false, false, "a.mml"},
    });
}

// Every macro in the order of expansion: the system macros, then the others.
const char* const kOrder[] = {
    "$systemroot$", "$windir$", "$desktop$", "$mydocument$", "$homedrive$", "$hd$", "$homeroot$", "$hr$",
    "$homepath$", "$hp$", "$homepath2$", "$hp2$", "$progroot$", "$pr$", "$progdrive$", "$pd$", "$progpath$",
    "$pp$", "$progpath2$", "$pp2$", "$progname$", "$pn$", "$fileroot$", "$fr$", "$filedrive$", "$fd$",
    "$filepath$", "$fp$", "$filepath2$", "$fp2$", "$filename$", "$fn$", "$filename2$", "$fn2$", "$extension2$",
    "$ext2$", "$extension$", "$ext$"};

TEST(ExpandMacros, GivesWhatOrderedPassesOverTheWholeTextGive) {
    // The expansion takes shortcuts on long texts; it must come out as one
    // replacement pass per macro, in order, over the whole text would. Random
    // texts of names, pieces of names, "$" signs and line breaks, on machines
    // whose values include empty ones and ones of letters only (which can
    // join their neighbours into new names).
    const char* const pieces[] = {"$", "$", "fn", "f", "n", "ext", "2", "d", "FN", "x", "/", ".", "\n", " ",
                                  "$fn$", "$fd$", "$ext2$", "$pp$", "$fp$", "$fn2$", "$EXT$", "$pd$", "$hd$"};
    struct Machine {
        FakeMachine machine;
        std::string console, target;
    };
    // The names are picked to form macros when "$" signs surround them. With /m/ext, "$$fn$$"
    // becomes "$ext$", which is still to come and is expanded too. With /m/a.fn, "$$ext2$$"
    // becomes "$fn$", which must stay because $fn$ has had its turn.
    Machine machines[] = {{posixMachine(), "/opt/fn", "/m/ext"}, {posixMachine(), "", "/m/a.fn"},
                          {windowsMachine(), R"(C:\Tools\mc.exe)", R"(C:\Music\My Song.mml)"}};
    unsigned seed = 12345;
    // The fixed seed gives the same texts on every run, so a failure can be repeated. The shift
    // drops the low bits, which repeat after short periods in this kind of generator; the unsigned
    // arithmetic wraps without undefined behaviour.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (Machine& m : machines) {
        const MacroEnvironment environment = m.machine.make();
        std::vector<std::string> values;  // none of these holds a "$", so one macro alone gives its value
        const MacroOptions shortFolders{.shortFolders = true};
        for (const char* name : kOrder) values.push_back(ExpandMacros(name, shortFolders, m.console, m.target, environment));
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            // Joins 0 to 13 pieces, so empty texts occur as well. The count is drawn once, before
            // the pieces.
            for (unsigned n = next() % 14; n > 0; --n) text += pieces[next() % std::size(pieces)];
            std::string expected = text;
            // Each pass works on the output of the one before, which is what makes the order in
            // kOrder matter.
            for (std::size_t i = 0; i < std::size(kOrder); ++i) expected = replaceAllNoCase(expected, kOrder[i], values[i]);
            // ASSERT ends the test at the first difference instead of reporting thousands of
            // rounds.
            ASSERT_EQ(ExpandMacros(text, shortFolders, m.console, m.target, environment), expected)
                << "text: " << text << " target: " << m.target;
        }
    }
}

// Long texts of many lines, where each piece between two "$" signs is taken
// in a word at a time: names in any letter case, words too long to be names,
// bytes beyond ASCII and control bytes next to names, at every distance from
// the text's end.
TEST(ExpandMacros, LongTextsGiveWhatOrderedPassesGive) {
    // The bytes 0x12 and 0x04 differ from "2" and "$" only by 0x20, the bit that separates upper
    // from lower case letters. Folding case by that bit alone would take "fn" and 0x12 for "fn2".
    // The word of 17 letters is longer than any macro name.
    const char* const pieces[] = {"$", "$", "fn", "FN2", "ext", "2", "\n", " ", "\x12", "\x04", "\xC3\xA9",
                                  "abcdefghijklmnopq", "$fn$", "$FP$", "$Fn2$", "$fileNAME$", "$filename2$",
                                  "$extension$", "$ext2$", "$pp$", "$fd$", "$homepath2$", "$mydocument$"};
    FakeMachine machines[] = {posixMachine(), windowsMachine()};
    unsigned seed = 54321;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (FakeMachine& machine : machines) {
        const MacroEnvironment environment = machine.make();
        const std::string console = "/opt/mml/mc", target = "/m/Song.mml";
        std::vector<std::string> values;
        const MacroOptions options{.shortFolders = true};
        // No value holds a "$" here either, so a name expanded alone gives exactly what its pass
        // inserts.
        for (const char* name : kOrder) values.push_back(ExpandMacros(name, options, console, target, environment));
        for (int round = 0; round < 300; ++round) {
            std::string text;
            // Up to 399 pieces, against 13 in the test above.
            for (unsigned n = next() % 400; n > 0; --n) text += pieces[next() % std::size(pieces)];
            std::string expected = text;
            for (std::size_t i = 0; i < std::size(kOrder); ++i) expected = replaceAllNoCase(expected, kOrder[i], values[i]);
            ASSERT_EQ(ExpandMacros(text, options, console, target, environment), expected) << "text: " << text;
        }
    }
}

// Folders come out with a trailing separator even where the environment gives none. Short forms
// are used without any option asking for them; C:\WINDOWS stays as it is because the table has no
// entry for it.
TEST(ExpandSystemMacros, WindowsValues) {
    FakeMachine m = windowsMachine();
    const MacroEnvironment e = m.make();
    EXPECT_EQ(ExpandSystemMacros("$systemroot$|$WINDIR$", e), R"(C:\WINDOWS\|C:\WINDOWS\)");
    EXPECT_EQ(ExpandSystemMacros("$desktop$|$mydocument$", e), R"(C:\DOCUME~1\u\Desktop\|C:\DOCUME~1\u\MYDOCU~1\)");
    EXPECT_EQ(ExpandSystemMacros("$homedrive$|$hd$|$homeroot$|$hr$", e), R"(C:|C:|C:\|C:\)");
    EXPECT_EQ(ExpandSystemMacros("$homepath$|$hp$|$homepath2$|$hp2$", e),
              R"(C:\PROGRA~1\Kirvo\|C:\PROGRA~1\Kirvo\|C:\PROGRA~1\Kirvo|C:\PROGRA~1\Kirvo)");
    // The file macros belong to the full expansion only.
    EXPECT_EQ(ExpandSystemMacros("$fn$", e), "$fn$");
}

// /usr/bin gains a separator, while the program folder already ends in one and gets no second.
TEST(ExpandSystemMacros, PosixValues) {
    FakeMachine m = posixMachine();
    const MacroEnvironment e = m.make();
    EXPECT_EQ(ExpandSystemMacros("$windir$|$desktop$|$mydocument$", e), "/usr/bin/|/home/u/Desktop/|/home/u/Documents/");
    EXPECT_EQ(ExpandSystemMacros("[$hd$]$hr$|$hp$|$hp2$", e), "[]/|/home/u/.config/kirvo/|/home/u/.config/kirvo");
}

// Prepared once for many texts, the expansion answers as the one-off one,
// text after text.
TEST(ExpandSystemMacros, PreparedOnceAnswersAsEachCall) {
    // Each machine is copied out of the list, whose elements are const, since make() needs one it
    // can change. The environment and the prepared expansion end with the same round as that copy.
    for (FakeMachine m : {windowsMachine(), posixMachine()}) {
        const MacroEnvironment e = m.make();
        const SystemMacroExpansion prepared(e);
        for (const char* text : {"$systemroot$|$WINDIR$", "$desktop$$mydocument$", "[$hd$]$hr$|$hp$|$hp2$", "$fn$",
                                 "no macro", "$hp$$hp$x$hp2$", "$HOMEPATH$tools/$Hp2$", ""}) {
            EXPECT_EQ(prepared(text), ExpandSystemMacros(text, e)) << text;
        }
    }
}

// Without its separator a root is no usable folder, so $hp2$ is empty here rather than "D:", while
// $hp$ stays the root itself.
TEST(ExpandSystemMacros, ProgramInARoot) {
    FakeMachine windows = windowsMachine(R"(D:\)");
    EXPECT_EQ(ExpandSystemMacros("$hd$|$hr$|$hp$|[$hp2$]", windows.make()), R"(D:|D:\|D:\|[])");
    FakeMachine posix = posixMachine("/");
    EXPECT_EQ(ExpandSystemMacros("$hr$|$hp$|[$hp2$]", posix.make()), "/|/|[]");
}

TEST(ExpandMacros, TextWithoutDollarIsReturnedWithoutAnyLookup) {
    FakeMachine m = windowsMachine();
    const MacroEnvironment e = m.make();
    const std::string text = R"(C:\Tools\mc.exe %1 "a b")";
    const MacroOptions shortForms{.shortFolders = true, .shortNames = true};
    EXPECT_EQ(ExpandMacros(text, shortForms, R"(C:\Tools\mml\mc.exe)", R"(C:\Music\My Song.mml)", e), text);
    EXPECT_EQ(ExpandSystemMacros(text, e), text);
    EXPECT_EQ(m.lookups, 0);
    // A text with a macro does raise the counter, which shows that the zero above is not due to a
    // callback that is never reached.
    ExpandMacros("$fn$", shortForms, "", R"(C:\Music\My Song.mml)", e);
    EXPECT_GT(m.lookups, 0);
}

}  // namespace
}  // namespace kirvo
