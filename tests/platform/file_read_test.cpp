#include "platform/file_read.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using test::TempProgramFolder;

// Everything the reader gives, in pieces of pieceSize.
std::string readInPieces(platform::RegularFileReader& reader, std::size_t pieceSize) {
    std::string all;
    std::string piece(pieceSize, '\0');
    for (;;) {
        const std::size_t got = reader.read(piece.data(), piece.size());
        all.append(piece, 0, got);
        if (got < piece.size()) return all;
    }
}

TEST(RegularFileReader, PiecesOfEverySizeGiveWhatAWholeReadGives) {
    TempProgramFolder folder;
    const std::string bytes = "[S]\nK=1\n" + std::string(1000, 'x') + "\n";
    const std::string file = folder.writeFile("a.ini", bytes);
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
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[S]\n";
    EXPECT_EQ(readInPieces(reader, 3), "[S]\n");
}
#endif

}  // namespace
}  // namespace kirvo
