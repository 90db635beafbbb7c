#include "view/log_window_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline/log_text.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"

namespace kirvo {
namespace {

using S = MessageSeverity;

const std::string kRule(kLogRuleWidth, '-');
// What abc2midi 4.84 printed for a song with a nested chord in line 7.
const std::string kAbcLog =
    "4.84 January 20 2023 abc2midi\n"
    "Error in line-char 7-2 : Attempt to nest chords\n"
    "Error in line-char 7-6 : Chord already finished\n"
    "writing MIDI file bad.mid\n"
    "Warning in line-char 7-13 : Track 0 Bar 1 has 5 time units while the time signature has 4\n"
    "Warning in line-char 8-7 : Track 0 Bar 2 has 5 time units while the time signature has 4\n";

std::vector<std::size_t> linesOf(const std::vector<LogLineMark>& marks) {
    std::vector<std::size_t> lines;
    for (const LogLineMark& mark : marks) lines.push_back(mark.line);
    return lines;
}

TEST(MarkLogMessages, TheHeaderCountsAndTheMarksFollowTheShownLines) {
    const std::string verdict = "Kirvo:" + LoadResString(strings::kCompileError, 0);
    const std::string own = verdict + "\n" + kRule + "\n";
    struct Case {
        const char* what;
        std::string text;
        // How many characters at the start of text are Kirvo's own words. They are kept out of the
        // search for messages; 0 means that text is the bare log.
        std::size_t ownLength;
        std::string header;  // the text's lines before the log
        std::vector<std::size_t> lines;
        std::optional<std::size_t> selected;
        std::size_t errors, warnings;
    };
    const std::vector<Case> cases = {
        {"a verdict gets the count after it", own + kAbcLog, own.size(),
         verdict + " " + MessageCountText(2, 2, 0) + "\n" + kRule + "\n", {3, 4, 6, 7}, 3, 2, 2},
        {"a log without a verdict gets a header of its own", kAbcLog, 0,
         "Kirvo:" + MessageCountText(2, 2, 0) + "\n" + kRule + "\n", {3, 4, 6, 7}, 3, 2, 2},
        {"warnings alone: the first warning is selected", "ok\nWarning in line 4 : x\nWarning in line 9 : y\n", 0,
         "Kirvo:" + MessageCountText(0, 2, 0) + "\n" + kRule + "\n", {3, 4}, 3, 0, 2},
        {"an error after a warning is selected", "a.ly:3:1: warning: w\na.ly:9:2: error: e\n", 0,
         "Kirvo:" + MessageCountText(1, 1, 0) + "\n" + kRule + "\n", {2, 3}, 3, 1, 1},
        {"a note is marked, counted nowhere, selected never", "a.ly:3:1: note: n\n", 0,
         "Kirvo:" + MessageCountText(0, 0, 0) + "\n" + kRule + "\n", {2}, std::nullopt, 0, 0},
        {"nothing recognised: the text as it was", own + "just output\n", own.size(), own, {}, std::nullopt, 0, 0},
        {"Kirvo's own text is never read as a message", "Kirvo:Error in line 3 : x\n", 26,
         "Kirvo:Error in line 3 : x\n", {}, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogWindowText shown = MarkLogMessages(c.text, c.ownLength, "", 0);
        EXPECT_EQ(shown.text.substr(0, c.header.size()), c.header);
        // Behind the header the log must follow unchanged, character for character; otherwise the
        // marked lines would no longer match what is shown.
        EXPECT_EQ(shown.text.substr(c.header.size()), c.text.substr(c.ownLength));
        EXPECT_EQ(linesOf(shown.marks), c.lines);
        EXPECT_EQ(shown.selected, c.selected);
        EXPECT_EQ(shown.errors, c.errors);
        EXPECT_EQ(shown.warnings, c.warnings);
    }
}

TEST(MarkLogMessages, EachMarkCarriesItsPlace) {
    const LogWindowText shown = MarkLogMessages("inc/part.ly:12:5: error: bad\n" + kAbcLog, 0, "", 0);
    ASSERT_EQ(shown.marks.size(), 5u);
    EXPECT_EQ(shown.marks[0], (LogLineMark{2, S::Error, {"inc/part.ly", 12, 5}}));
    // abc2midi counts its characters from 0: the target file, column 3.
    EXPECT_EQ(shown.marks[1], (LogLineMark{4, S::Error, {"", 7, 3}}));
    EXPECT_EQ(shown.marks[4].severity, S::Warning);
}

TEST(MarkLogMessages, AConfigurationsPatternReplacesTheBuiltInForms) {
    const std::string log = "E|song.txt|4|bad\nsong.txt:5: error: not this form\n";
    // The pattern has no group for a column or a severity: the column stays 0 and the message
    // counts as an error. The second log line has a built-in form and would give a second mark if
    // those forms were still tried.
    const LogWindowText shown = MarkLogMessages(log, 0, R"(E\|(?P<file>[^|]+)\|(?P<line>\d+)\|(?P<message>.*))", 0);
    ASSERT_EQ(shown.marks.size(), 1u);
    EXPECT_EQ(shown.marks[0], (LogLineMark{2, S::Error, {"song.txt", 4, 0}}));
}

TEST(MarkLogMessages, TheHeaderIsInTheUsersLanguageAndTheTextStaysWithinTheLimit) {
    const LogWindowText japanese = MarkLogMessages(kAbcLog, 0, "", 1000);
    EXPECT_EQ(japanese.text.substr(0, japanese.text.find('\n')), "Kirvo:" + MessageCountText(2, 2, 1000));
    EXPECT_EQ(MessageCountText(2, 1, 1000),
              LoadResString(strings::kLogErrorCount, 1000) + "2" + LoadResString(strings::kLogWarningCount, 1000) + "1");
    // Guards the comparisons above: if both languages gave the same text, they would pass without
    // showing that the language number is used.
    EXPECT_NE(MessageCountText(2, 1, 1000), MessageCountText(2, 1, 0));

    // A log as long as the box holds: the header pushes its end out, and a
    // message cut off is not marked.
    std::string log = "Error in line 1 : first\n";
    // Fills up to 30 characters below the limit. The last message with its line breaks takes 24,
    // so the log ends 6 short of the limit and is still whole; the header needs more than that and
    // pushes the end of the message out.
    log.append(kLogTextLimit - log.size() - 30, 'x');
    log += "\nError in line 2 : last\n";
    log = CutToUtf16Units(log, kLogTextLimit);
    const LogWindowText shown = MarkLogMessages(log, 0, "", 0);
    EXPECT_LE(shown.text.size(), kLogTextLimit);
    EXPECT_EQ(linesOf(shown.marks), (std::vector<std::size_t>{2}));
    EXPECT_EQ(shown.errors, 2u) << "counted in what the log holds";
}

TEST(MarkedLines, AltDownAndUpGoToTheNextAndPreviousMarkFromAnyLine) {
    // Ascending by line, with a note among them: moving between messages stops at notes too,
    // although a note is never selected at the first showing.
    const std::vector<LogLineMark> marks = {{3, S::Error, {}}, {4, S::Warning, {}}, {9, S::Note, {}}};
    struct Case {
        std::size_t from;
        std::optional<std::size_t> next, previous;
    };
    // Both searches leave out the starting line and do not wrap around. From 4 they give 9 and 3;
    // from 5, which has no mark, 9 and 4; from 9 there is no next one.
    const Case cases[] = {
        {0, 3, std::nullopt}, {3, 4, std::nullopt}, {4, 9, 3}, {5, 9, 4}, {9, std::nullopt, 4}, {20, std::nullopt, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextMarkedLine(marks, c.from), c.next) << c.from;
        EXPECT_EQ(PreviousMarkedLine(marks, c.from), c.previous) << c.from;
        const LogLineMark* on = MarkOnLine(marks, c.from);
        EXPECT_EQ(on != nullptr, c.from == 3 || c.from == 4 || c.from == 9) << c.from;
    }
    EXPECT_EQ(NextMarkedLine({}, 0), std::nullopt);
    EXPECT_EQ(PreviousMarkedLine({}, 5), std::nullopt);
}

// Errors, warnings and notes differ from each other and from a plain line in
// more than their tint.
TEST(LogMarkStyle, EachKindStandsOutWithoutColour) {
    const LogMarkStyle& error = logMarkStyle(S::Error);
    const LogMarkStyle& warning = logMarkStyle(S::Warning);
    const LogMarkStyle& note = logMarkStyle(S::Note);
    for (const LogMarkStyle* style : {&error, &warning, &note}) {
        EXPECT_FALSE(std::string(style->glyph).empty());
        EXPECT_GT(style->tintPart, 0.0);
        EXPECT_LT(style->tintPart, 0.5) << "the palette's base colour keeps the text readable";
    }
    // One side is made a std::string so that the characters are compared, not the addresses of two
    // literals.
    EXPECT_NE(std::string(error.glyph), warning.glyph);
    EXPECT_NE(std::string(warning.glyph), note.glyph);
    EXPECT_NE(std::string(error.glyph), note.glyph);
    EXPECT_TRUE(error.bold);
    EXPECT_NE(std::make_pair(error.bold, error.italic), std::make_pair(warning.bold, warning.italic));
}

}  // namespace
}  // namespace kirvo
