/*
 * Checks the prompter that stands in for message boxes on a console: it writes each message as one
 * line, title first, and answers by itself, since nobody is asked. The text helpers are tested
 * alone first, then the whole lines built from them.
 */
#include "main/console_prompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kirvo {
namespace {

TEST(MessageText, ErrorTextAndTitles) {
    EXPECT_EQ(ErrorMessageText(53, "File not found", "Play"), "File not found (53:Play)");
    // An empty description leaves its blank in place, so the code and the source still show.
    EXPECT_EQ(ErrorMessageText(-2147024809, "", "Compile"), " (-2147024809:Compile)");
    EXPECT_EQ(MessageTitle(MessageKind::Check), "Kirvo - Check");
    EXPECT_EQ(MessageTitle(MessageKind::Error), "Kirvo - Error");
}

// OK is the answer only where it is the sole button; otherwise the prompter declines with Cancel
// or No.
TEST(ConsolePrompter, WritesTheCheckAndAnswersTheSafeChoice) {
    const struct {
        int buttons;
        int answer;
    } cases[] = {
        {kButtonsInfoOk, kAnswerOk},
        {kButtonsInfoOkCancel, kAnswerCancel},
        {kButtonsInfoYesNo, kAnswerNo},
        {kButtonsExclamationOk, kAnswerOk},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        ConsolePrompter prompter(out);
        EXPECT_EQ(prompter.MsgBoxCheck(0, "Delete it?", c.buttons), c.answer) << "buttons " << c.buttons;
        EXPECT_EQ(out.str(), "Kirvo - Check: Delete it?\n");
    }
}

TEST(ConsolePrompter, WritesTheErrorLine) {
    std::ostringstream out;
    ConsolePrompter prompter(out);
    prompter.ShowErrorMessage(0, 53, "File not found", "Play");
    EXPECT_EQ(out.str(), "Kirvo - Error: File not found (53:Play)\n");
}

// Under code page 932 a message in UTF-8 would show as garbage.
TEST(ConsolePrompter, WritesInTheConsolesOutputCodePage) {
    std::ostringstream out;
    ConsolePrompter prompter(out, 932);
    // Six characters of three UTF-8 bytes each must come out as two bytes each, 18 bytes in and 12
    // out.
    prompter.MsgBoxCheck(0, "\xe8\xa8\xad\xe5\xae\x9a\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", kButtonsInfoOk);
    prompter.ShowErrorMessage(0, 53, "\xe6\x9b\xb2", "Play");
    EXPECT_EQ(out.str(), "Kirvo - Check: \x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b\n"
                         "Kirvo - Error: \x8b\xc8 (53:Play)\n");
}

}  // namespace
}  // namespace kirvo
