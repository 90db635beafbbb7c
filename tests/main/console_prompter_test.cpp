#include "main/console_prompter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kirvo {
namespace {

TEST(MessageText, ErrorTextAndTitles) {
    EXPECT_EQ(ErrorMessageText(53, "File not found", "Play"), "File not found (53:Play)");
    EXPECT_EQ(ErrorMessageText(-2147024809, "", "Compile"), " (-2147024809:Compile)");
    EXPECT_EQ(MessageTitle(MessageKind::Check), "Kirvo - Check");
    EXPECT_EQ(MessageTitle(MessageKind::Error), "Kirvo - Error");
}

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

}  // namespace
}  // namespace kirvo
