#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "main/entry.h"
#include "platform/fs_path.h"
#include "platform/os.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

// A file that is a program where executable says so (POSIX: its execute
// permission; Windows: the name decides, and every one is executable).
std::string writeProgram(const test::TempProgramFolder& temp, const std::string& relative, bool executable = true) {
    const std::string path = temp.writeFile(relative, "#!/bin/sh\n");
    fs::permissions(platform::toFsPath(path),
                    executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return path;
}

TEST(GuiProgram, FoundBesideTheEntryOrInTheInstalledLibexecFolder) {
    test::TempProgramFolder temp;
    const std::string gui = platform::executableFileName("kirvo-gui");
    const std::string entry = platform::executableFileName("kirvo");
    // A build tree, and the Windows folder: beside the entry.
    const std::string beside = writeProgram(temp, "build/" + gui);
    EXPECT_EQ(guiProgramFor(temp.path("build/" + entry)), beside);

    // An install unpacked anywhere: relative to the entry, never a build path.
    const std::string installed = writeProgram(temp, "opt/libexec/kirvo/" + gui);
    EXPECT_EQ(guiProgramFor(temp.path("opt/bin/" + entry)), installed);

    // A file that is no program is passed over; the failure then names the
    // path beside the entry. POSIX: no execute permission. Windows: no
    // program extension.
#ifdef _WIN32
    writeProgram(temp, "bad/libexec/kirvo/kirvo-gui");
    writeProgram(temp, "bad/bin/kirvo-gui");
#else
    writeProgram(temp, "bad/libexec/kirvo/" + gui, false);
#endif
    EXPECT_EQ(guiProgramFor(temp.path("bad/bin/" + entry)), temp.path("bad/bin/" + gui));
}

}  // namespace
}  // namespace kirvo
