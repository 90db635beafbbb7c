/*
 * These tests fix which lines of a compiler's log count as messages and what is taken from them.
 * Single lines go through MatchBuiltInForms and are compared with tables of expected fields; whole
 * logs go through FindLogMessages, which adds the line index, the error and warning counts and an
 * optional pattern of the user's. Several tests use the line-by-line matcher as the reference for
 * the search over a whole log, so both must change together. The rest cover very large or binary
 * input and how long the text behind the messages has to live.
 */
#include "pipeline/log_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pipeline/configured_log_messages.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using S = MessageSeverity;

struct Expected {
    const char* line;
    const char* file;
    long lineNumber;  // 0: the line holds no message
    long column;
    S severity;
    const char* text;
};

// A failed ASSERT leaves only this helper, so the remaining rows of a table still run. The fields
// are compared only after a match; for a line without a message the other columns of its row are
// fillers.
void expectMessage(const Expected& c, bool matched, const LogMessage& m) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
    ASSERT_EQ(matched, c.lineNumber != 0);
    if (!matched) return;
    EXPECT_EQ(m.file, c.file);
    EXPECT_EQ(m.line, c.lineNumber);
    EXPECT_EQ(m.column, c.column);
    EXPECT_EQ(m.severity, c.severity);
    EXPECT_EQ(m.text, c.text);
}

void expectBuiltIn(const std::vector<Expected>& cases) {
    for (const Expected& c : cases) {
        // A fresh message for each row keeps fields of an earlier match from hiding one that was
        // not set.
        LogMessage m;
        const bool matched = MatchBuiltInForms(c.line, m);
        expectMessage(c, matched, m);
    }
}

// Lines copied from runs of abc2midi 4.84 and lilypond 2.24 on broken songs.
TEST(LogMessageForms, RecognisesRealCompilerLines) {
    expectBuiltIn({
        {"Error in line-char 6-2 : Attempt to nest chords", "", 6, 3, S::Error, "Attempt to nest chords"},
        {"Error in line-char 7-17 : Malformed note : expecting a-g or A-G", "", 7, 18, S::Error,
         "Malformed note : expecting a-g or A-G"},
        {"Error in line-char 5-0 : malformed Q: field ignored", "", 5, 1, S::Error, "malformed Q: field ignored"},
        {"Warning in line-char 6-20 : Track 0 Bar 1 has 2 time units while the time signature has 4", "", 6, 21,
         S::Warning, "Track 0 Bar 1 has 2 time units while the time signature has 4"},
        {"writing MIDI file bad.mid", "", 0, 0, S::Error, ""},
        {"4.84 January 20 2023 abc2midi", "", 0, 0, S::Error, ""},
        {"Failed to open file nonexist.abc", "", 0, 0, S::Error, ""},
        {"bad.ly:4:6: error: unknown escaped string: `\\foo'", "bad.ly", 4, 6, S::Error,
         "unknown escaped string: `\\foo'"},
        {"bad.ly:6:2: error: syntax error, unexpected end of input", "bad.ly", 6, 2, S::Error,
         "syntax error, unexpected end of input"},
        {"warn.ly:3:10: warning: barcheck failed at: 3/4", "warn.ly", 3, 10, S::Warning, "barcheck failed at: 3/4"},
        {"fatal error: failed files: \"bad.ly\"", "", 0, 0, S::Error, ""},
        {"Processing `bad.ly'", "", 0, 0, S::Error, ""},
        {"     \\foo a b |", "", 0, 0, S::Error, ""},
    });
}

TEST(LogMessageForms, RecognisesTheOtherFormsAndTheirSeverity) {
    // With no severity word a message is an error. A word followed by a colon is cut from the
    // text, with a code such as W12 if there is one. Without the colon, "warning unused macro" is
    // still a warning but keeps its whole text, while "note length too long" stays an error, since
    // note is an ordinary word in a music log. The last resort keeps the whole line as text,
    // without its leading blanks, and finds the severity word before or after the number.
    expectBuiltIn({
        // file:line[:col]: with and without a severity word
        {"song.mml:12: warning: tempo too fast", "song.mml", 12, 0, S::Warning, "tempo too fast"},
        {"song.mml:12:7: note: defined here", "song.mml", 12, 7, S::Note, "defined here"},
        {"song.mml:12: undefined macro", "song.mml", 12, 0, S::Error, "undefined macro"},
        {"song.mml:12:", "song.mml", 12, 0, S::Error, ""},
        {"song.mml:12: error: abcde", "song.mml", 12, 0, S::Error, "abcde"},
        {"song.mml(4) : warning unused macro", "song.mml", 4, 0, S::Warning, "warning unused macro"},
        {"song.mml:12", "song.mml", 12, 0, S::Error, ""},
        {"sub/part two.mml:3:1: fatal error: no such file", "sub/part two.mml", 3, 1, S::Error, "no such file"},
        {"song.mml:3: note length too long", "song.mml", 3, 0, S::Error, "note length too long"},
        // file(line[,col]) :
        {"song.mml(12) : error: unknown command 'Q'", "song.mml", 12, 0, S::Error, "unknown command 'Q'"},
        {"song.mml(12,5): warning W12: octave out of range", "song.mml", 12, 5, S::Warning, "octave out of range"},
        {"song.mml(3) : loop not closed", "song.mml", 3, 0, S::Error, "loop not closed"},
        // Windows paths: the drive letter is part of the file
        {"C:\\dir\\song.mml(12) : error", "C:\\dir\\song.mml", 12, 0, S::Error, ""},
        {"C:\\dir\\song.mml:12:3: warning: x", "C:\\dir\\song.mml", 12, 3, S::Warning, "x"},
        // abc2midi without a char
        {"Error in line 9 : Bar 3 has 5 units", "", 9, 0, S::Error, "Bar 3 has 5 units"},
        {"Warning in line 2 : Unrecognised field", "", 2, 0, S::Warning, "Unrecognised field"},
        // the last resort: a line number without a file
        {"Syntax error in line 14", "", 14, 0, S::Error, "Syntax error in line 14"},
        {"  Warning: Line 3: note length ignored", "", 3, 0, S::Warning, "Warning: Line 3: note length ignored"},
        {"line 8. unknown note", "", 8, 0, S::Error, "line 8. unknown note"},
        {"LINE 5 NOTE: rest too long", "", 5, 0, S::Note, "LINE 5 NOTE: rest too long"},
        // names the file a message prints, shell characters and all: only shown
        {"$(rm -rf ~);`x`|y.mml:4: error: z", "$(rm -rf ~);`x`|y.mml", 4, 0, S::Error, "z"},
        {"../../etc/passwd:1: error: x", "../../etc/passwd", 1, 0, S::Error, "x"},
    });
}

TEST(LogMessageForms, IgnoresLinesThatOnlyLookLikeMessages) {
    expectBuiltIn({
        {"Compiled at 12:30:45 today", "", 0, 0, S::Error, ""},
        {"12:30:45", "", 0, 0, S::Error, ""},
        {"see http://example.org:8080/help", "", 0, 0, S::Error, ""},
        {"Note: the file song.mml:12: is fine", "", 0, 0, S::Error, ""},
        {"call f(3) and g(4)", "", 0, 0, S::Error, ""},
        {"(12): nothing before", "", 0, 0, S::Error, ""},
        {"pipeline 3 done", "", 0, 0, S::Error, ""},
        {"lines 3 to 5", "", 0, 0, S::Error, ""},
        {"line 3x", "", 0, 0, S::Error, ""},
        {"song.mml:12:3x: odd", "", 0, 0, S::Error, ""},
        {"Error in line-char x-1 : y", "", 0, 0, S::Error, ""},
        {"", "", 0, 0, S::Error, ""},
    });
}

// Line numbers that name no line make the form fail; an absurd column is
// unknown.
TEST(LogMessageForms, TreatsImpossibleNumbersAsNoLine) {
    // 2147483647, the largest signed 32-bit value, is still accepted as a line, while 99999999999
    // is not. The same huge number as a column only turns into 0 and the message is kept. A
    // line-char column needs this check too, although it has 1 added to it.
    expectBuiltIn({
        {"song.mml:0: error: zero", "", 0, 0, S::Error, ""},
        {"song.mml:99999999999: error: too far", "", 0, 0, S::Error, ""},
        {"song.mml:-1: error: negative", "", 0, 0, S::Error, ""},
        {"song.mml(0) : error", "", 0, 0, S::Error, ""},
        {"Error in line 0 : x", "", 0, 0, S::Error, ""},
        {"Error in line -1 : x", "", 0, 0, S::Error, ""},
        {"in line 99999999999", "", 0, 0, S::Error, ""},
        {"song.mml:2147483647:99999999999: error: far", "song.mml", 2147483647, 0, S::Error, "far"},
        {"song.mml:5:0: error: column zero", "song.mml", 5, 0, S::Error, "column zero"},
        {"Error in line-char 4-99999999999 : x", "", 4, 0, S::Error, "x"},
    });
}

TEST(FindLogMessages, IndexesLogLinesAndCountsErrorsAndWarnings) {
    const std::string log =
        "4.84 January 20 2023 abc2midi\r\n"
        "Error in line-char 6-2 : Attempt to nest chords\r\n"
        "writing MIDI file bad.mid\n"
        "Warning in line-char 6-20 : Track 0 Bar 1\r"
        "\n"  // LF CR would be two breaks; CR LF is one
        "x.mml:1:1: note: here\n"
        "Error in line-char 8-21 : Missing :| at end of tune";
    const LogMessages found = FindLogMessages(log, "");
    // Six log lines hold four messages, and logLine counts from 0 over all lines, not just the
    // matching ones. The last message has no line end after it and must still be found.
    ASSERT_EQ(found.messages.size(), 4u);
    EXPECT_EQ(found.messages[0].logLine, 1u);
    EXPECT_EQ(found.messages[1].logLine, 3u);
    EXPECT_EQ(found.messages[2].logLine, 4u);
    EXPECT_EQ(found.messages[3].logLine, 5u);
    EXPECT_EQ(found.messages[3].text, "Missing :| at end of tune");
    // The note is in messages but in neither count, so the two counts needn't add up to the number
    // of messages.
    EXPECT_EQ(found.errors, 2u);
    EXPECT_EQ(found.warnings, 1u);
    EXPECT_EQ(found.patternError, "");

    std::vector<std::string> lines;
    // Traced: LF ends "a", the CR after it ends an empty line, CR LF ends "b" as one break, the
    // next LF ends another empty line, and "c" runs to the end of the text.
    ForEachLogLine(std::string_view("a\n\rb\r\n\nc"), [&](std::size_t, std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b", "", "c"}));
}

// The log is searched in one pass that skips lines no form can take: it
// finds exactly what matching every line would.
TEST(FindLogMessages, FindsWhatMatchingEachLineFinds) {
    // Several forms are cut in two by a line break, such as "x:" before "7: error" or "l" before
    // "ine 6". A search that runs on over the break would join them into messages that no single
    // line holds.
    const std::string log =
        "a.mml:1: error: x\rb.mml(2) : y\r\n\r\nno message: here (none)\n"
        "Error in line-char 3-4 : z\n\nLINE 5\rl\nine 6\nx:\n7: error\n(\n8) :\n"
        "Compiled at 12:30:45 (9 tracks)\nlin\nWarning in line 10 : w";
    std::vector<std::pair<std::size_t, long>> each;
    LogMessage m;
    ForEachLogLine(log, [&](std::size_t index, std::string_view line) {
        if (MatchBuiltInForms(line, m)) each.emplace_back(index, m.line);
    });
    std::vector<std::pair<std::size_t, long>> found;
    for (const LogMessage& message : FindLogMessages(log, "").messages) found.emplace_back(message.logLine, message.line);
    EXPECT_EQ(found, each);
    EXPECT_EQ(found.size(), 5u);
}

// The one pass looks at 64 bytes at a time and reads a few bytes past each
// block: whatever block edge a mark, a CR LF or a line's end falls on, it
// finds what matching every line finds.
TEST(FindLogMessages, FindsTheSameAtEveryBlockEdge) {
    const std::vector<std::string> lines = {
        "song.mml:12:3: error: x", "Error in line-char 6-2 : y", "b.mml(4,5): warning W1: z",
        "Compiled at 12:30:45 (see http://example.org:8080/h)", "all lines of the score", "in LINE 7",
        "a:", "9 done", "(", "3) :", "inline 2", "l", "ine 4", "",
    };
    for (const char* end : {"\n", "\r\n", "\r"}) {
        // Going through 70 lengths of padding covers all 64 offsets within a block. The padding
        // has no line end, so it only lengthens the file name of the first message.
        for (std::size_t shift = 0; shift < 70; ++shift) {
            std::string log(shift, 'x');
            for (int round = 0; round < 3; ++round) {
                for (const std::string& line : lines) log += line + end;
            }
            log += "x.mml:5: last without an end";
            SCOPED_TRACE(::testing::Message() << "shift " << shift << " end " << ::testing::PrintToString(end));
            // The file and text are copied into strings, so the lists don't depend on the log they
            // came from.
            std::vector<std::tuple<std::size_t, long, long, std::string, std::string>> each, found;
            LogMessage m;
            ForEachLogLine(log, [&](std::size_t index, std::string_view line) {
                if (MatchBuiltInForms(line, m)) each.emplace_back(index, m.line, m.column, m.file, m.text);
            });
            for (const LogMessage& f : FindLogMessages(log, "").messages) {
                found.emplace_back(f.logLine, f.line, f.column, f.file, f.text);
            }
            // Stops at the first difference; there are 210 combinations of shift and line end, and
            // the trace names the one that failed.
            ASSERT_EQ(found, each);
            // Three rounds of four messages, plus the last line, make 13.
            ASSERT_EQ(found.size(), 3u * 4u + 1u);
        }
    }
}

TEST(FindLogMessages, UsesTheConfigurationsPatternWithNamedGroups) {
    // The group names decide which field each part fills. The col group is optional, and a message
    // without it gets column 0.
    const char* pattern = R"(^\[(?P<severity>\w+)\] (?P<file>[^ ]+) L(?P<line>\d+)(?: C(?P<col>\d+))? - (?P<message>.*)$)";
    const std::string log =
        "[WARN] a.mml L3 C4 - tie across loop\n"
        "[ERR] b.mml L10 - undefined\n"
        "[INFO] c.mml L2 - hint\n"
        "[ERR] b.mml L0 - no such line\n"
        "song.mml:1: error: built-in forms are not used\n";
    const LogMessages found = FindLogMessages(log, pattern);
    EXPECT_EQ(found.patternError, "");
    // Four lines fit the pattern, but L0 names no line and is dropped. The song.mml line would
    // match a built-in form, yet a usable pattern replaces those forms instead of adding to them.
    ASSERT_EQ(found.messages.size(), 3u);
    const LogMessage& w = found.messages[0];
    EXPECT_EQ(w.file, "a.mml");
    EXPECT_EQ(w.line, 3);
    EXPECT_EQ(w.column, 4);
    EXPECT_EQ(w.severity, S::Warning);
    EXPECT_EQ(w.text, "tie across loop");
    EXPECT_EQ(found.messages[1].severity, S::Error);
    EXPECT_EQ(found.messages[1].column, 0);
    EXPECT_EQ(found.messages[2].severity, S::Note);
    EXPECT_EQ(found.errors, 1u);
    EXPECT_EQ(found.warnings, 1u);

    // Only a line group: the target file, the whole line, an error.
    const LogMessages bare = FindLogMessages("oops at #7 here\n", R"(#(?P<line>\d+))");
    ASSERT_EQ(bare.messages.size(), 1u);
    EXPECT_EQ(bare.messages[0].file, "");
    EXPECT_EQ(bare.messages[0].line, 7);
    EXPECT_EQ(bare.messages[0].severity, S::Error);
    EXPECT_EQ(bare.messages[0].text, "oops at #7 here");
}

TEST(FindLogMessages, FallsBackToTheBuiltInFormsForAPatternItCannotUse) {
    const std::string log = "song.mml:3: error: x\n";
    // The first three don't compile as patterns. The fourth does, but without a line group it
    // can't say where a message belongs, so it is refused as well. In each case the error is
    // reported and the log is still searched.
    for (const char* pattern : {"(unclosed", "(?P<line>\\d+", "x{2,1}", "no line group (?P<file>\\w+)"}) {
        SCOPED_TRACE(pattern);
        const LogMessages found = FindLogMessages(log, pattern);
        EXPECT_NE(found.patternError, "");
        ASSERT_EQ(found.messages.size(), 1u);
        EXPECT_EQ(found.messages[0].line, 3);
    }
    // A pattern of blanks counts as none, so it is no error.
    EXPECT_EQ(FindLogMessages(log, "  ").patternError, "");
}

// Large and hostile logs: every line is looked at once, in time linear in its
// length, whatever the bytes or the pattern.
TEST(FindLogMessages, TakesLargeBinaryAndHostileInput) {
    std::string big;
    // One round adds 89 bytes, so 10 MiB takes about 117,800 rounds with one warning each, which
    // is where the bound of 100,000 below comes from. The "120:" in the other line is a number
    // before a colon that must not become a message.
    while (big.size() < 10 * 1024 * 1024) {
        big += "compiling track 3 of 9 at tempo 120: ok\n";
        big += "song.mml(12,5): warning W12: octave out of range\n";
    }
    const LogMessages many = FindLogMessages(big, "");
    EXPECT_EQ(many.warnings, many.messages.size());
    EXPECT_GT(many.warnings, 100000u);

    std::string longLine(1024 * 1024, 'a');
    longLine += '!';
    std::string hostile = longLine;
    // Adds a line of a million colons, one of as many brackets and one whose line number has a
    // million digits. That number is far out of range, so even the line that ends in a proper
    // error is no message.
    for (char c : {':', '(', '7'}) {
        hostile += c == '7' ? "\nsong.mml:" : "\n";
        hostile.append(1024 * 1024, c);
    }
    hostile += ": error: x\n";
    EXPECT_TRUE(FindLogMessages(hostile, "").messages.empty());
    // The nested repetition makes a backtracking matcher try exponentially many ways to split the
    // run of a's before it gives up at the exclamation mark. The pattern is valid, so it has to be
    // run, not refused.
    const LogMessages backtracker = FindLogMessages(hostile, "^(?P<file>(a+)+):(?P<line>\\d+)$");
    EXPECT_EQ(backtracker.patternError, "");
    EXPECT_TRUE(backtracker.messages.empty());
    EXPECT_NE(FindLogMessages(longLine, "(a+)+$").patternError, "");  // no line group

    std::string binary;
    // As 7 and 256 share no factor, every 256 steps produce each byte value once, including NUL,
    // CR and LF.
    for (int i = 0; i < 256 * 64; ++i) binary += static_cast<char>(i * 7 % 256);
    // Neither the file name nor the text is valid UTF-8; the text must come back byte for byte.
    binary += "\n\xff\xfe:12: error: \xc3\x28 invalid\n";
    const LogMessages fromBinary = FindLogMessages(binary, "");
    ASSERT_FALSE(fromBinary.messages.empty());
    EXPECT_EQ(fromBinary.messages.back().line, 12);
    EXPECT_EQ(fromBinary.messages.back().text, "\xc3\x28 invalid");
    EXPECT_FALSE(FindLogMessages(binary, "(?P<file>.+):(?P<line>\\d+): (?P<message>.*)").messages.empty());
}

// The messages view the text they were found in: a text that would be gone
// when the call returns is refused at compile time, a kept one is taken.
template <typename Text>
constexpr bool kFindsIn = requires { FindLogMessages(std::declval<Text>(), ""); } &&
                          requires(const LogMessageMatcher& m) { m.find(std::declval<Text>()); };
static_assert(kFindsIn<const std::string&>);
static_assert(kFindsIn<std::string&>);
static_assert(kFindsIn<std::string_view>);
// The characters belong to the caller and outlive the call, so a plain pointer is accepted.
static_assert(kFindsIn<const char*>);
// For a plain std::string declval yields an rvalue, so this stands for passing a temporary.
static_assert(!kFindsIn<std::string>);
static_assert(!kFindsIn<std::string&&>);
// A const rvalue could still bind to a const reference, so refusing only std::string&& would let
// it through.
static_assert(!kFindsIn<const std::string&&>);

// A target's log is read for its messages, which then hold it: they stay
// valid wherever they are moved, after the reader is gone.
TEST(TargetLogMessages, HoldTheLogTheyView) {
    const test::TempProgramFolder folder;
    const std::string target = folder.writeFile("song.abc", "X:1\n");
    const std::string log = "abc2midi\r\nError in line-char 6-2 : Attempt to nest chords\r\ninc/part.ly:4: note: x\n";
    // The log is found by the target's name with the extension .log, in the same folder.
    folder.writeFile("song.log", log);
    std::vector<LogMessages> kept;
    // The matcher is a temporary that is gone after this statement, so the result must not refer
    // to it.
    kept.push_back(TargetLogMessages(target, LogMessageMatcher("")));
    kept.emplace_back();  // moves the first
    const LogMessages& found = kept.front();
    ASSERT_EQ(found.messages.size(), 2u);
    EXPECT_EQ(found.messages[0].text, "Attempt to nest chords");
    EXPECT_EQ(found.messages[1].file, "inc/part.ly");
    EXPECT_EQ(found.messages[1].logLine, 2u);
    for (const LogMessage& m : found.messages) {
        // The text must point into the buffer that the result itself holds; equal characters alone
        // would not show that.
        EXPECT_GE(m.text.data(), found.heldLog.get());
        EXPECT_LT(m.text.data(), found.heldLog.get() + log.size());
    }
    // A target without a log gives an empty result, not a failure.
    EXPECT_TRUE(TargetLogMessages(folder.path("none.abc"), LogMessageMatcher("")).messages.empty());
}

}  // namespace
}  // namespace kirvo
