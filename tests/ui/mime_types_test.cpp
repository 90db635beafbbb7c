// The MIME types installed with the program name the score files in file
// dialogs and file managers (without them .mml files are "MathML").

#include <gtest/gtest.h>

#include <QMimeDatabase>

#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

TEST(MimeTypes, ScoreFilesAreNamedByTheTypesInstalledWithTheProgram) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows names files by the extensions in its registry; Qt there reads no shared MIME "
                    "packages, and the program installs none";
#endif
    test::TempProgramFolder temp;
    const fs::path packages = fs::path(temp.folder()) / "mime" / "packages";
    fs::create_directories(packages);
    fs::copy_file(fs::path(KIRVO_DESKTOP_FILES) / "org.example.Kirvo.mime.xml", packages / "org.example.Kirvo.xml");
    // Read once, at the first use in this process.
    test::ScopedEnv data("XDG_DATA_HOME", temp.folder());
    const QMimeDatabase database;
    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"song.mml", "text/x-mml"},
        {"SONG.MML", "text/x-mml"},
        {"tune.abc", "text/vnd.abc"},
        {"score.ly", "text/x-lilypond"},  // the system's own type
    };
    for (const auto& c : cases) {
        const QMimeType type = database.mimeTypeForFile(QString::fromUtf8(c.file), QMimeDatabase::MatchExtension);
        EXPECT_EQ(type.name().toStdString(), c.type) << c.file;
        EXPECT_TRUE(type.inherits("text/plain")) << c.file;  // editors offer to open them
    }
    EXPECT_EQ(database.mimeTypeForName("text/x-mml").comment().toStdString(), "MML score");
}

}  // namespace
}  // namespace kirvo
