/*
 * Pins the launcher's status texts and the choice of path to watch while a target is missing.
 * Texts are compared whole, in English for language 0 and Japanese for 1000, so a change of
 * wording or rounding fails here. The watch cases answer the folder question from a set of names
 * instead of the disk.
 */
#include "launcher/status_notes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "launcher/waiting_target.h"

namespace kirvo {
namespace {

TEST(StatusNotes, TheVerdictTellsHowWhenAndHowLongInBothLanguages) {
    using V = CompileVerdict;
    struct Case {
        CompileEnd end;
        std::string english;
        std::string japanese;
    };
    const TimeOfDay noon{12, 3, 5};
    // The third value is milliseconds, shown in hundredths of a second: 1235 gives 1.24, where
    // cutting off would give 1.23, and 4 gives 0.00. The fourth is an error count: Compiled
    // ignores it, and for Error a 0 reads as if none were given.
    const Case cases[] = {
        {{V::Compiled, noon, 210}, "Compiled 12:03:05 in 0.21 s", "コンパイル完了 12:03:05（0.21 秒）"},
        {{V::Compiled, {9, 5, 0}, 1235}, "Compiled 09:05:00 in 1.24 s", "コンパイル完了 09:05:00（1.24 秒）"},
        {{V::Compiled, {23, 59, 59}, 83456}, "Compiled 23:59:59 in 83.46 s", "コンパイル完了 23:59:59（83.46 秒）"},
        {{V::Compiled, noon, 4}, "Compiled 12:03:05 in 0.00 s", "コンパイル完了 12:03:05（0.00 秒）"},
        {{V::Compiled, noon, 210, 3}, "Compiled 12:03:05 in 0.21 s", "コンパイル完了 12:03:05（0.21 秒）"},
        {{V::Error, noon, 210}, "Compile error 12:03:05", "コンパイルエラー 12:03:05"},
        {{V::Error, noon, 210, 2}, "Compile error 12:03:05 (2 errors)", "コンパイルエラー 12:03:05（エラー 2 件）"},
        {{V::Error, noon, 210, 1}, "Compile error 12:03:05 (1 error)", "コンパイルエラー 12:03:05（エラー 1 件）"},
        {{V::Error, noon, 210, 0}, "Compile error 12:03:05", "コンパイルエラー 12:03:05"},
        {{V::EmptyOutput, noon, 210}, "Compiled 12:03:05: the generated file is empty",
         "コンパイル完了 12:03:05：生成されたファイルが空です"},
        {{V::Stopped, noon, 210}, "Compile stopped 12:03:05", "コンパイル中止 12:03:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(compileVerdictText(c.end, 0), c.english);
        EXPECT_EQ(compileVerdictText(c.end, 1000), c.japanese);
    }
}

TEST(StatusNotes, PanelOneJoinsWhatItHas) {
    // The %2 belongs to the file name and must come out unchanged, not be filled in like a
    // placeholder.
    EXPECT_EQ(waitingTargetText("曲 %2.mml", 0), "曲 %2.mml is missing (waiting for it)");
    EXPECT_EQ(waitingTargetText("song.mml", 1000), "song.mml が見つかりません（戻るのを待機中）");
    EXPECT_EQ(panelOneText("mml", "", ""), "mml");
    EXPECT_EQ(panelOneText("mml", "note", ""), "mml - note");
    EXPECT_EQ(panelOneText("mml", "note", "warning"), "mml - note - warning");
    EXPECT_EQ(panelOneText("mml", "", "warning"), "mml - warning");
    EXPECT_EQ(panelOneText("", "note", "warning"), "note - warning");
}

TEST(WaitingTarget, TheWatchGoesToTheFirstMissingStepBelowTheNearestFolder) {
    struct Case {
        std::set<std::string> folders;
        std::string watched;
    };
    const std::string target = "/music/album/cd1/song.mml";
    // Folder names end in a slash and are matched exactly, while the expected path has none.
    // Without "/music/album/cd1/" the watch goes to "/music/album/cd1"; with no folder at all the
    // result is empty.
    const Case cases[] = {
        {{"/", "/music/", "/music/album/", "/music/album/cd1/"}, target},
        {{"/", "/music/", "/music/album/"}, "/music/album/cd1"},
        {{"/", "/music/"}, "/music/album"},
        {{"/"}, "/music"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watched);
        EXPECT_EQ(waitingWatchPath(target, [&](const std::string& f) { return c.folders.count(f) > 0; }), c.watched);
    }
}

}  // namespace
}  // namespace kirvo
