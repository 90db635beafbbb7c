// The kirvo program run as a user runs it from a terminal without a display:
// real processes, a real program folder, the real console MML compiler.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "support/temp_program_folder.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

// Makes one sh word out of a text: between single quotes the shell takes $, blanks and backslashes
// literally, and a quote in the text closes the string, stands escaped by itself and opens it
// again. So it's becomes 'it'\''s', and an empty text becomes ''.
std::string shellQuoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// What one run left behind. A status of -1 means there was no exit code, which no test here
// expects; the codes tested for are 0, 1 for a failed compile and 3 for a run stopped before its
// compile.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Gives a test its own copy of the example program folder, so it may delete configurations or add
// songs without touching the original. KIRVO_HOME and the working folder of a run both point at
// that copy, and song_ is the example song inside it.
class CommandModeTest : public ::testing::Test {
protected:
    CommandModeTest() {
        // A recursive copy of a folder puts its content straight into temp_.folder(), not into a
        // subfolder. It throws on failure, so a test body does not start with half a program
        // folder.
        fs::copy(KIRVO_EXAMPLE, temp_.folder(), fs::copy_options::recursive);
        song_ = temp_.path("song.mml");
    }

    // Runs kirvo with the words given (each quoted) in the program folder, no
    // display, no input.
    ProgramRun kirvo(const std::string& arguments, const std::string& environment = "") const {
        const std::string out = temp_.path("stdout"), err = temp_.path("stderr");
        // The arguments go into the command as they are, because the shell has to split them into
        // words; a caller passes a path through shellQuoted first. The environment text stands
        // among the words of env, so it takes NAME=VALUE pairs. Standard input is /dev/null, so a
        // question the program asks meets end of file instead of blocking the test.
        const std::string command = "cd " + shellQuoted(temp_.folder()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KIRVO_HOME=" +
                                    shellQuoted(temp_.folder()) + " " + environment + " " + shellQuoted(KIRVO_EXECUTABLE) +
                                    " " + arguments + " </dev/null >" + shellQuoted(out) + " 2>" + shellQuoted(err);
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: an exit with 3 has to be unpacked
        // by WEXITSTATUS, and an end by a signal has no code to unpack, hence -1.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, TempProgramFolder::readFile(out),
                TempProgramFolder::readFile(err)};
    }

    TempProgramFolder temp_;
    std::string song_;
};

TEST_F(CommandModeTest, CompilesTheExampleSongWithTheRealCompiler) {
    const ProgramRun run = kirvo("-compilenow -showlog " + shellQuoted(song_));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string generated = TempProgramFolder::readFile(temp_.path("song.musicxml"));
    EXPECT_NE(generated.find("<score-partwise"), std::string::npos);
    EXPECT_NE(run.out.find("No errors."), std::string::npos) << run.out;  // the log, shown because of showlog
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// A program folder from the Windows program: settings and configuration in
// code page 932 with CR LF, the configuration file named in UTF-8 or, copied
// without renaming, in Shift_JIS. Its Default names that file, and the script
// reaches the shell in UTF-8 (the second bytes of ソ and 表 are "\", which the
// shell would take for escapes).
TEST_F(CommandModeTest, ShiftJisFilesFromWindowsCompile) {
    const std::string test = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88";  // テスト
    const std::string testSjis = "\x83\x65\x83\x58\x83\x67";
    const std::string softTable = "\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\xe8\xa1\xa8";  // ソフト表
    const std::string softTableSjis = "\x83\x5c\x83\x74\x83\x67\x95\x5c";
    temp_.writeFile("Kirvo.ini", "[Setting]\r\nDefault=" + testSjis + "\r\nLanguage=Japanese\r\n");
    // The script line is stored in Shift_JIS, while song.txt is compared with the UTF-8 form
    // below, so the run has to convert it on the way to the shell. $filepath$$filename2$.txt must
    // come out as song.txt beside the song.
    const std::string configuration = "[Configure]\r\nConsole=/bin/sh\r\nExtension=txt\r\n"
                                      "[Option]\r\nUseCUI=1\r\nDetectError=1\r\n"
                                      "[Script]\r\nLine=1\r\n"
                                      "Line1=echo \"" + softTableSjis + "\" > \"$filepath$$filename2$.txt\"\r\n";
    for (const std::string& fileName : {test, testSjis}) {
        SCOPED_TRACE(fileName);
        // Without the copied configurations the run can find just the one written here. The
        // song.txt of the first round goes too, or it would satisfy the second round even if
        // nothing was compiled.
        fs::remove_all(temp_.path("cfg"));
        fs::remove(temp_.path("song.txt"));
        temp_.writeFile("cfg/" + fileName + ".ini", configuration);
        const ProgramRun run = kirvo("-compilenow " + shellQuoted(song_));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(TempProgramFolder::readFile(temp_.path("song.txt")), softTable + "\n");
        // One entry means that the run neither renamed the configuration into the other encoding
        // beside the old one nor left a file of its own in cfg.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp_.path("cfg")), fs::directory_iterator()), 1);
    }
}

TEST_F(CommandModeTest, ACompilerFailureIsDetectedAndItsLogShown) {
    // The bytes FF FE cannot occur in UTF-8, so this input fails as text before its notes matter.
    const std::string bad = temp_.writeFile("bad.mml", "\xff\xfe not text\n");
    const ProgramRun run = kirvo("-compilenow " + shellQuoted(bad));
    EXPECT_EQ(run.status, 1) << run.err;
    // rfind with position 0 looks at the start alone, so this is a "starts with" test: the notice
    // and a rule of 78 hyphens come before whatever the compiler logged.
    EXPECT_EQ(run.out.rfind("Kirvo:Detect compiling error.\n" + std::string(78, '-') + "\n", 0), 0u) << run.out;
    EXPECT_FALSE(fs::exists(temp_.path("bad.musicxml")));
}

TEST_F(CommandModeTest, ASongTheLinterRejectsIsNotConvertedAndItsMessagesShown) {
    // Plain ASCII this time, so the rejection comes from the content of the song and not from its
    // encoding.
    const std::string bad = temp_.writeFile("bad.mml", "T120 Q?? X9 ZZZ <<<<<<<< W\n");
    const ProgramRun run = kirvo("-compilenow " + shellQuoted(bad));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out.rfind("Kirvo:Detect compiling error.\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Error: "), std::string::npos) << run.out;  // the linter's own words
    EXPECT_FALSE(fs::exists(temp_.path("bad.musicxml")));
}

TEST_F(CommandModeTest, ASongNamedLikeAFileOfItsOwnCompileIsNeverOverwritten) {
    // The bytes to compare with after each run, whether it was refused or compiled: the copies
    // below all start out equal to this song.
    const std::string before = TempProgramFolder::readFile(song_);
    struct Case {
        const char* song;
        std::string message;  // "" when the compile runs
    };
    const Case cases[] = {
        {"song.log", "The target file is the log file of its own compile"},
        {"song.musicxml", "The target file is the file its own compile generates"},
        {"tune.part", ""},  // a name the example's script once used for its temporary file
        {"tune.tmp", ""},
    };
    for (const Case& c : cases) {
        const std::string song = temp_.path(c.song);
        // copy_file throws when the target exists, so a song name in the table must not be one
        // that the example folder already holds.
        fs::copy_file(song_, song);
        const ProgramRun run = kirvo("-compilenow " + shellQuoted(song));
        EXPECT_EQ(TempProgramFolder::readFile(song), before) << c.song;
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << c.song << ": " << run.err;
            EXPECT_TRUE(fs::exists(temp_.path("tune.musicxml"))) << c.song;
        } else {
            EXPECT_EQ(run.status, 3) << c.song;
            EXPECT_NE(run.err.find(song + "\n" + c.message), std::string::npos) << run.err;
            // A refused run must not generate song.musicxml. In the second case that file is the
            // song itself, copied there by the test, so its existence proves nothing and the name
            // is excepted.
            EXPECT_FALSE(fs::exists(temp_.path("song.musicxml")) && std::string(c.song) != "song.musicxml");
        }
        fs::remove(song);
    }
    // The song's own extension as the configuration's, with short names in
    // force (a blank in the name): refused as well.
    const std::string cfg = temp_.path("cfg/mml2musicxml.ini");
    std::string text = TempProgramFolder::readFile(cfg);
    // "Extension=musicxml" is 10 + 8 = 18 characters long. The example configuration must spell it
    // exactly so: if find misses it, replace throws std::out_of_range and the test fails here.
    // With mml as the extension, My Song.mml would generate My Song.mml.
    text.replace(text.find("Extension=musicxml"), 18, "Extension=mml");
    temp_.writeFile("cfg/mml2musicxml.ini", text);
    const std::string spaced = temp_.path("My Song.mml");
    fs::copy_file(song_, spaced);
    const ProgramRun run = kirvo("-compilenow " + shellQuoted(spaced));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(TempProgramFolder::readFile(spaced), before);
    EXPECT_NE(run.err.find("its own compile generates"), std::string::npos) << run.err;
}

// A program folder on a full disk: a small tmpfs, mounted in a user and mount
// namespace of its own (no privilege needed where the system allows them).
TEST_F(CommandModeTest, TheScriptFileOnAFullDiskSaysSoAndKeepsTheOldOne) {
    // The probe creates the same kinds of namespace as the real command below, so a system that
    // forbids them skips the test instead of failing it.
    if (std::system("unshare --user --map-root-user --mount true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no user namespaces here";
    }
    const std::string full = temp_.path("full/");
    fs::create_directories(full);
    const std::string out = temp_.path("stdout"), err = temp_.path("stderr");
    // Under set -e a failed mount or copy ends the script and trips the assertion below. dd is
    // meant to fail when the disk is full, hence "|| true", and set +e lets the script go on to
    // record the exit code of kirvo. The captures, status and left lie outside the mount: inside
    // there is no room, and the mount cannot be seen from outside the namespace, so the script
    // file has to be copied out.
    const std::string script =
        "set -e; mount -t tmpfs -o size=256k tmpfs " + shellQuoted(full) + "; cp -r " +
        shellQuoted(std::string(KIRVO_EXAMPLE) + "/.") + " " + shellQuoted(full) + "; printf 'old\\n' > " +
        shellQuoted(full + "Kirvo.sh") + "; dd if=/dev/zero of=" + shellQuoted(full + "filler") +
        " bs=4k 2>/dev/null || true; set +e; cd " + shellQuoted(full) +
        "; env -u DISPLAY -u WAYLAND_DISPLAY KIRVO_HOME=" + shellQuoted(full) + " " + shellQuoted(KIRVO_EXECUTABLE) +
        " -compilenow song.mml </dev/null >" + shellQuoted(out) + " 2>" + shellQuoted(err) +
        "; echo $? > " + shellQuoted(temp_.path("status")) + "; cat Kirvo.sh > " + shellQuoted(temp_.path("left"));
    // The whole script is quoted once more as the single word after -c; the quotes it already
    // contains survive because shellQuoted escapes them.
    const std::string command = "unshare --user --map-root-user --mount sh -c " + shellQuoted(script);
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string message = TempProgramFolder::readFile(err);
    // The expected text is built from ENOSPC with the system's own message, so the test depends on
    // neither the number nor the wording of one platform.
    EXPECT_NE(message.find(full + "Kirvo.sh: " + std::generic_category().message(ENOSPC) + " (errorcode:" +
                           std::to_string(ENOSPC) + ")"),
              std::string::npos)
        << message;
    EXPECT_EQ(TempProgramFolder::readFile(temp_.path("status")), "3\n");
    EXPECT_EQ(TempProgramFolder::readFile(temp_.path("left")), "old\n") << "no partial script";
}

TEST_F(CommandModeTest, ArgumentsFollowCommandLineConventions) {
    // "--" ends the switches; a preset's letter case need not match its file.
    fs::copy_file(song_, temp_.path("-g.mml"));
    // The song is given by a bare name that begins with a hyphen, which a switch does too. It
    // resolves against the program folder, the working folder of the run, and its output lands
    // beside it.
    const ProgramRun run = kirvo("-compilenow -preset=MML2MusicXML -- -g.mml");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(temp_.path("-g.musicxml"))) << run.err;
}

TEST_F(CommandModeTest, MessagesThatStopTheRunGoToStandardError) {
    struct Case {
        const char* name;
        std::string arguments;
        std::string message;
    };
    // The $ is in the folder, not in the file name, so the check has to cover the whole path.
    const std::string dollarFolder = temp_.path("a$b/song.mml");
    fs::copy_file(song_, dollarFolder);
    const Case cases[] = {
        {"missing preset, answered No", "-compilenow -preset=nothere " + shellQuoted(song_),
         "nothere.ini is not found. Do you execute using a default setup?"},
        {"no such file", "-compilenow " + shellQuoted(temp_.path("nothere.mml")),
         temp_.path("nothere.mml") + "\nFile not found."},
        {"unsafe target path", "-compilenow " + shellQuoted(dollarFolder), "\"$\""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = kirvo(c.arguments);
        // All three cases stop with the same code and the same title before the message, so the
        // message is what tells them apart. In the first, the question finds no input and the run
        // ends as if answered No.
        EXPECT_EQ(run.status, 3) << c.name;
        EXPECT_NE(run.err.find("Kirvo - Check: "), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_FALSE(fs::exists(temp_.path("song.musicxml"))) << c.name;
    }
}

TEST_F(CommandModeTest, AMissingConfigurationIsReported) {
    // No preset is given below, so the run falls back on the configuration that the settings of
    // the example name, which is the one removed here.
    fs::remove(temp_.path("cfg/mml2musicxml.ini"));
    const ProgramRun run = kirvo("-compilenow " + shellQuoted(song_));
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find(temp_.path("cfg/mml2musicxml.ini") + "\nConfiguration file not found."), std::string::npos)
        << run.err;
}

TEST_F(CommandModeTest, ShowLogAlonePrintsTheLog) {
    // Nothing is compiled without -compilenow, so the log has to be the one written here, found by
    // the song's name with the extension log. Its CR LF line ends come out as LF.
    temp_.writeFile("song.log", "line one\r\nline two\r\n");
    const ProgramRun run = kirvo("-showlog " + shellQuoted(song_));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "line one\nline two\n");
}

// abc2midi reports errors, exits 0 and writes its MIDI file: the example's
// DetectErrorInLog fails the run, and after the log on standard output the
// messages follow on standard error as FILE:LINE:COL: SEVERITY: MESSAGE.
TEST_F(CommandModeTest, TheCompilersMessagesFollowTheLogOnStandardError) {
    if (std::system("command -v abc2midi >/dev/null 2>&1") != 0) GTEST_SKIP() << "no abc2midi";
    const std::string bad = temp_.writeFile("songs/bad.abc", "X:1\nT:Broken\nM:4/4\nL:1/8\nK:C\n[[CE]G] abcd efga |\n");
    const ProgramRun run = kirvo("-console -compilenow " + shellQuoted(bad));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("Error in line-char 6-2 : Attempt to nest chords\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, bad + ":6:3: error: Attempt to nest chords\n" +  //
                           bad + ":6:7: error: Chord already finished\n");

    // A pattern that cannot be used is said there too, and a song with
    // warnings alone still compiles (the notice stops nothing).
    const std::string cfg = temp_.path("cfg/abc2midi.ini");
    std::string text = TempProgramFolder::readFile(cfg);
    // "DetectErrorInLog=1" is 16 + 2 = 18 characters long. The pattern put after it opens a group
    // within a group and leaves one open, so it cannot be compiled as a regular expression.
    text.replace(text.find("DetectErrorInLog=1"), 18, "DetectErrorInLog=1\nErrorPattern=(?P<line>");
    temp_.writeFile("cfg/abc2midi.ini", text);
    const std::string warned = temp_.writeFile("songs/warned.abc", "X:1\nT:W\nM:4/4\nL:1/8\nK:C\nCDEFGABc|CDE|CDEFGABc|]\n");
    const ProgramRun notice = kirvo("-console -compilenow -showlog " + shellQuoted(warned));
    EXPECT_EQ(notice.status, 0) << notice.err;
    EXPECT_NE(notice.err.find(cfg + "\nThe key ErrorPattern (section Option) of this configuration"), std::string::npos)
        << notice.err;
    // The second search starts one character after the first hit, so finding nothing means that
    // the key is named exactly once.
    EXPECT_EQ(notice.err.find("ErrorPattern", notice.err.find("ErrorPattern") + 1), std::string::npos)
        << "told twice: " << notice.err;
    // The warning is still recognised although the configured pattern is unusable. CDE is three
    // eighths, 3/2 of a quarter, where 4/4 wants four quarters; column 13 is the bar line after
    // it: 8 notes, a bar line, 3 notes, then this one.
    EXPECT_NE(notice.err.find(warned + ":6:13: warning: Track 0 Bar 1 has 3/2 time units"), std::string::npos)
        << notice.err;
}

TEST_F(CommandModeTest, ASecondCompileBesideARunningInstanceIsRefused) {
    temp_.writeFile("cfg/slow.ini",
                    "[Configure]\nConsole=/bin/sh\nExtension=out\n[Option]\nUseCUI=1\n[Script]\nLine=1\nLine1=sleep 3\n");
    // The helper kirvo() waits for its run to end, so this one is started by hand with a trailing
    // &: the shell returns at once while the script of the slow preset sleeps for 3 seconds.
    const std::string slowRun = "env -u DISPLAY KIRVO_HOME=" + shellQuoted(temp_.folder()) + " " +
                                shellQuoted(KIRVO_EXECUTABLE) + " -compilenow -preset=slow " + shellQuoted(song_) +
                                " </dev/null >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(slowRun.c_str()), 0);
    // The first instance is up once its script file exists.
    for (int i = 0; i < 200 && !fs::exists(temp_.path("Kirvo.sh")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The wait above lasts at most 200 times 10 ms, about 2 seconds, and normally ends much
    // sooner. The second run has to start while the first still sleeps, so the sleep must stay
    // longer than the start of a process takes.
    const ProgramRun run = kirvo("-compilenow " + shellQuoted(song_));
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("Kirvo has already started. Cannot execute from command mode."), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(temp_.path("song.musicxml")));
}

TEST_F(CommandModeTest, HelpAndVersionAnswerLikeAConsoleProgram) {
    // Both switches answer on standard output with status 0 and need neither a song nor a display.
    const ProgramRun help = kirvo("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("compilenow"), std::string::npos);
    const ProgramRun version = kirvo("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kirvo ", 0), 0u);
}

}  // namespace
}  // namespace kirvo::test
