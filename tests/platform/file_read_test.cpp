/*
 * Checks that reading a file through an open reader, in one call, or by name from a folder gives
 * exactly the bytes on disk. The piecewise tests write a file, open it, and gather its pieces
 * through one helper that relies on a short read to mean the end. The folder test sends several
 * names through a single reader, so a result that depends on the previous read would show.
 */
#include "platform/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using test::TempProgramFolder;

// Everything the reader gives, in pieces of pieceSize.
std::string readInPieces(platform::RegularFileReader& reader, std::size_t pieceSize) {
    // A count below pieceSize is the only way out, so pieceSize must be above zero: with 0, got <
    // 0 is never true and the loop never ends.
    std::string all;
    std::string piece(pieceSize, '\0');
    for (;;) {
        const std::size_t got = reader.read(piece.data(), piece.size());
        // Only the first got bytes are new; after a short read the rest of piece still holds the
        // read before.
        all.append(piece, 0, got);
        if (got < piece.size()) return all;
    }
}

TEST(RegularFileReader, PiecesOfEverySizeGiveWhatAWholeReadGives) {
    TempProgramFolder folder;
    const std::string bytes = "[S]\nK=1\n" + std::string(1000, 'x') + "\n";
    const std::string file = folder.writeFile("a.ini", bytes);
    // The file has 1009 bytes. Pieces of 7 end with a read of 1, pieces of 1009 need a second read
    // that gives 0, and pieces of 1010 end at the first.
    for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, bytes.size(), bytes.size() + 1, std::size_t{65536}}) {
        platform::RegularFileReader reader;
        ASSERT_TRUE(reader.open(file));
        EXPECT_EQ(readInPieces(reader, pieceSize), bytes) << "pieces of " << pieceSize;
        char more = 0;
        EXPECT_EQ(reader.read(&more, 1), 0u) << "nothing after the end, pieces of " << pieceSize;
    }
    std::unique_ptr<char[]> whole;
    std::size_t size = 0;
    ASSERT_TRUE(platform::readRegularFile(file, whole, size));
    EXPECT_EQ(std::string(whole.get(), size), bytes);
}

#ifndef _WIN32
TEST(RegularFileReader, AFileCutShortAfterItsOpeningGivesWhatItStillHolds) {
    TempProgramFolder folder;
    const std::string file = folder.writeFile("a.ini", "[S]\nK=12345\n");
    platform::RegularFileReader reader;
    ASSERT_TRUE(reader.open(file));
    // The temporary stream closes at the end of this statement, so the 12 bytes are already cut to
    // 4 when reading starts: "[S]", then a short read of "\n".
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[S]\n";
    EXPECT_EQ(readInPieces(reader, 3), "[S]\n");
}
#endif

TEST(FolderFileReader, ReadsEachFileWholeAndRefusesWhatAWholeReadRefuses) {
    TempProgramFolder folder;
    const std::string large(100000, 'y');
    folder.writeFile("cfg/large.ini", large);
    folder.writeFile("cfg/small.ini", "[S]\nK=1\n");
    folder.writeFile("cfg/empty.ini", "");
    std::filesystem::create_directory(folder.path("cfg/sub.ini"));
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(folder.path("cfg/fifo.ini").c_str(), 0600), 0);  // read at once, never waited on
#endif
    platform::FolderFileReader reader(folder.path("cfg"));
    std::string_view content;
    // A large file, then a small one in the kept buffer: nothing of the first is left over.
    ASSERT_TRUE(reader.read("large.ini", content));
    EXPECT_EQ(content, large);
    ASSERT_TRUE(reader.read("small.ini", content));
    EXPECT_EQ(content, "[S]\nK=1\n");
    ASSERT_TRUE(reader.read("empty.ini", content));
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(reader.read("missing.ini", content).error(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(content.empty());
    EXPECT_EQ(reader.read("sub.ini", content).error(), std::errc::is_a_directory);
#ifndef _WIN32
    EXPECT_EQ(reader.read("fifo.ini", content).error(), FileFailure::NotARegularFile);
    EXPECT_TRUE(content.empty());
#endif
    // A folder that is not there: each file then reads as missing.
    platform::FolderFileReader nowhere(folder.path("nowhere"));
    EXPECT_EQ(nowhere.read("small.ini", content).error(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace kirvo
