/*
 * Checks how compiler messages become console lines with full paths, resolved against the folder
 * of the compiled target. The platform decides which test is built: whole lines with POSIX paths,
 * or only the path step with Windows drives.
 */
#include "main/console_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "pipeline/configured_log_messages.h"

namespace kirvo {
namespace {

#ifndef _WIN32
TEST(ConsoleMessageLines, NamesTheFullPathTheLineAndTheSeverity) {
    LogMessages found;
    const auto add = [&](const char* file, long line, long column, MessageSeverity severity, const char* text) {
        LogMessage m;
        m.file = file;
        m.line = line;
        m.column = column;
        m.severity = severity;
        m.text = text;
        found.messages.push_back(m);
    };
    // An empty file name stands for the target itself, and a column of 0 is left out of the line.
    // "../lib/./common.ly" starts from /music/songs/ and folds to /music/lib/common.ly. An empty
    // text still leaves the severity, its colon and the blank.
    add("", 6, 3, MessageSeverity::Error, "Attempt to nest chords");
    add("part.ly", 4, 0, MessageSeverity::Warning, "barcheck failed");
    add("../lib/./common.ly", 1, 2, MessageSeverity::Note, "defined here");
    add("/usr/share/x.ly", 9, 0, MessageSeverity::Error, "");
    EXPECT_EQ(ConsoleMessageLines(found, "/music/songs/bad.abc"),
              "/music/songs/bad.abc:6:3: error: Attempt to nest chords\n"
              "/music/songs/part.ly:4: warning: barcheck failed\n"
              "/music/lib/common.ly:1:2: note: defined here\n"
              "/usr/share/x.ly:9: error: \n");
    EXPECT_EQ(ConsoleMessageLines(LogMessages{}, "/music/songs/bad.abc"), "");
}
#else
TEST(MessageFilePath, ResolvesAgainstTheTargetsFolderKeepingDrives) {
    EXPECT_EQ(MessageFilePath("", "C:\\music\\bad.mml"), "C:\\music\\bad.mml");
    EXPECT_EQ(MessageFilePath("inc\\part.mml", "C:\\music\\bad.mml"), "C:\\music\\inc\\part.mml");
    EXPECT_EQ(MessageFilePath("D:\\lib\\x.mml", "C:\\music\\bad.mml"), "D:\\lib\\x.mml");
    // A path that starts with a backslash but has no drive takes the target's drive, not its
    // folder.
    EXPECT_EQ(MessageFilePath("\\lib\\x.mml", "C:\\music\\bad.mml"), "C:\\lib\\x.mml");
}
#endif

}  // namespace
}  // namespace kirvo
