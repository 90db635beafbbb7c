#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "main/entry.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

#ifndef _WIN32
namespace fs = std::filesystem;

void writeProgram(const fs::path& path, bool executable) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

TEST(GuiProgram, FoundBesideTheEntryOrInTheInstalledLibexecFolder) {
    test::TempProgramFolder temp;
    const fs::path root = temp.folder();
    // A build tree: beside the entry.
    writeProgram(root / "build" / "kirvo-gui", true);
    EXPECT_EQ(guiProgramFor((root / "build" / "kirvo").string()), (root / "build" / "kirvo-gui").string());

    // An install unpacked anywhere: relative to the entry, never a build path.
    writeProgram(root / "opt" / "libexec" / "kirvo" / "kirvo-gui", true);
    EXPECT_EQ(guiProgramFor((root / "opt" / "bin" / "kirvo").string()),
              (root / "opt" / "libexec" / "kirvo" / "kirvo-gui").string());

    // A file without execute permission is no program; the failure then
    // names the path beside the entry.
    writeProgram(root / "bad" / "libexec" / "kirvo" / "kirvo-gui", false);
    EXPECT_EQ(guiProgramFor((root / "bad" / "bin" / "kirvo").string()), (root / "bad" / "bin" / "kirvo-gui").string());
}
#endif

}  // namespace
}  // namespace kirvo
