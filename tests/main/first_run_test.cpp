/*
 * Exercises seedProgramFolder on a temporary tree that holds both the installed examples and the
 * user's program folder, then checks the wording of seedNote separately. The fixture writes the
 * examples before each test and puts nothing under user/, so a test first creates there whatever
 * it wants the seeding to meet. The tests compare the returned kind and path and then look at the
 * files themselves. An existing cfg folder is what makes a later call leave everything alone.
 */
#include "main/first_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/string_table.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using Kind = SeedOutcome::Kind;

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override {
        temp_.writeFile("examples/Kirvo.ini", "[Setting]\nDefault=mml\n");
        temp_.writeFile("examples/cfg/mml.ini", "example mml\n");
        temp_.writeFile("examples/cfg/abc.ini", "example abc\n");
        // Neither this file nor the song below may reach the user's folder; the first test checks
        // that both are absent there.
        temp_.writeFile("examples/cfg/notes.txt", "not a configuration\n");
        temp_.writeFile("examples/song.mml", "CDE\n");
    }
    // Both folder names end in a slash because relative names are appended to them directly. The
    // first test also expects user() back unchanged, slash included, as the path of the outcome.
    std::string examples() const { return temp_.folder() + "examples/"; }
    std::string user() const { return temp_.folder() + "user/kirvo/"; }
    std::string read(const std::string& relative) const { return test::TempProgramFolder::readFile(user() + relative); }

    test::TempProgramFolder temp_;
};

TEST_F(FirstRun, AFolderWithoutCfgReceivesTheExamplesOnceAndNothingIsOverwritten) {
    // A settings file of the user's own is there already, cfg is not.
    temp_.writeFile("user/kirvo/Kirvo.ini", "[Setting]\nDefault=mine\n");
    const SeedOutcome first = seedProgramFolder(user(), examples());
    EXPECT_EQ(first.kind, Kind::Seeded);
    EXPECT_EQ(first.path, user());
    EXPECT_EQ(read("cfg/mml.ini"), "example mml\n");
    EXPECT_EQ(read("cfg/abc.ini"), "example abc\n");
    EXPECT_FALSE(fs::exists(user() + "cfg/notes.txt"));
    EXPECT_FALSE(fs::exists(user() + "song.mml"));
    EXPECT_EQ(read("Kirvo.ini"), "[Setting]\nDefault=mine\n");

    // Once cfg is there the user's changes and removals stay.
    temp_.writeFile("user/kirvo/cfg/mml.ini", "changed\n");
    // cfg itself stays, with one file fewer. A second call that filled gaps file by file would
    // bring abc.ini back.
    fs::remove(user() + "cfg/abc.ini");
    EXPECT_EQ(seedProgramFolder(user(), examples()).kind, Kind::NothingToDo);
    EXPECT_EQ(read("cfg/mml.ini"), "changed\n");
    EXPECT_FALSE(fs::exists(user() + "cfg/abc.ini"));
}

TEST_F(FirstRun, AFreshFolderGetsTheExampleSettingsFile) {
    EXPECT_EQ(seedProgramFolder(user(), examples()).kind, Kind::Seeded);
    EXPECT_EQ(read("Kirvo.ini"), "[Setting]\nDefault=mml\n");
}

TEST_F(FirstRun, WhatCannotBeMadeOrIsMissingIsNamed) {
    struct Case {
        const char* name;
        const char* fileInTheWay;  // relative to the temporary folder, "" for none
        std::string examples;
        Kind kind;
        std::string path;
    };
    const std::string root = temp_.folder();
    // The expected path names what is at fault, which need not be an argument: examples at
    // nothing/ are reported as nothing/cfg. A file in place of the parent still reports the
    // program folder.
    const Case cases[] = {
        {"a file where the program folder should be", "user/kirvo", examples(), Kind::CannotCreate,
         root + "user/kirvo/"},
        {"a file where its parent should be", "user", examples(), Kind::CannotCreate, root + "user/kirvo/"},
        {"the install has no examples", "", root + "nothing/", Kind::ExamplesMissing, root + "nothing/cfg"},
    };
    for (const Case& c : cases) {
        // Clears what the row before left. The first row makes user a folder, and the second could
        // not write a file of that name over it.
        fs::remove_all(root + "user");
        // An empty string starts with its null character, so for "" nothing is written.
        if (*c.fileInTheWay) temp_.writeFile(c.fileInTheWay, "x");
        const SeedOutcome outcome = seedProgramFolder(user(), c.examples);
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        // Normalising works on the text alone, which matters as these folders do not exist. It
        // evens out separators, but a trailing slash still counts as a difference.
        EXPECT_EQ(fs::path(outcome.path).lexically_normal(), fs::path(c.path).lexically_normal()) << c.name;
    }
    // cfg itself a file: the folder cannot be made and nothing is copied.
    fs::remove_all(root + "user");
    temp_.writeFile("user/kirvo/cfg", "x");
    const SeedOutcome outcome = seedProgramFolder(user(), examples());
    EXPECT_EQ(outcome.kind, Kind::CannotCreate);
    EXPECT_EQ(fs::path(outcome.path), fs::path(user()) / "cfg");
    EXPECT_FALSE(fs::exists(user() + "Kirvo.ini"));
}

TEST(FirstRunNote, SaysWhatHappenedWithThePathInBothLanguages) {
    // An empty outcome gives no note at all, which is not the same as an empty string.
    EXPECT_EQ(seedNote({}, 0), std::nullopt);
    for (const int offset : {0, kJapaneseOffset}) {
        for (const Kind kind : {Kind::Seeded, Kind::CannotCreate, Kind::ExamplesMissing}) {
            const auto note = seedNote({kind, "/home/u/.config/kirvo/"}, offset);
            ASSERT_TRUE(note);
            EXPECT_NE(note->find("/home/u/.config/kirvo/"), std::string::npos);
            // Ten bytes beyond the path show that words surround it; a note made of the bare path
            // would pass the search above.
            EXPECT_GT(note->size(), std::string("/home/u/.config/kirvo/").size() + 10);
        }
    }
    // The path is the same on both sides, so a difference can come only from the wording for the
    // two kinds.
    EXPECT_NE(seedNote({Kind::Seeded, "/x/"}, 0), seedNote({Kind::CannotCreate, "/x/"}, 0));
}

}  // namespace
}  // namespace kirvo
