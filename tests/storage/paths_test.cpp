/*
 * Pins down pure text functions on paths, with the path style passed in, so Windows and POSIX
 * rules can both be checked on one machine. Most tests are tables of inputs with expected results,
 * and those with a single path argument run through expectBothStyles, which applies both styles to
 * the same text. A path is only split at the separator of its style, so many rows give a real
 * answer on one side and an empty or whole string on the other.
 */
#include "storage/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace kirvo {
namespace {

using PathFunction = std::string (*)(std::string_view, PathStyle);

// One input, read once with the Windows rules and once with the POSIX rules.
// Each style treats the other's separator as an ordinary character.
struct StyleCase {
    const char* input;
    const char* windows;
    const char* posix;
};

// The name is passed as text because a function pointer cannot print one. Failures are non-fatal,
// so one bad row does not hide the rest.
void expectBothStyles(const char* function, PathFunction apply, std::initializer_list<StyleCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(apply(c.input, PathStyle::Windows), c.windows) << function << "(" << c.input << ") Windows";
        EXPECT_EQ(apply(c.input, PathStyle::Posix), c.posix) << function << "(" << c.input << ") POSIX";
    }
}

TEST(Paths, FileNameExtensionAndTitle) {
    expectBothStyles("FileName", FileName, {
        {R"(C:\a\b.c)", "b.c", R"(C:\a\b.c)"},
        {"b.c", "b.c", "b.c"},
        {R"(C:\a\)", "", R"(C:\a\)"},
        {"/home/a/b.c", "/home/a/b.c", "b.c"},
        {"/home/a/", "/home/a/", ""},
        {"", "", ""},
    });
    // Only a dot after the last separator counts. In "/a.b/c" POSIX sees the name "c" without a
    // dot, while Windows sees no separator and returns "b/c".
    expectBothStyles("FileExtension", FileExtension, {
        {R"(C:\a.b\c)", "", R"(b\c)"},
        {"c.tar.gz", "gz", "gz"},
        {"name.", "", ""},
        {"/a.b/c", "b/c", ""},
        {".profile", "profile", "profile"},
    });
    // Only the last dot and what follows it go, so "c.tar.gz" gives "c.tar" and "name." loses its
    // bare dot.
    expectBothStyles("FileTitle", FileTitle, {
        {"song.mml", "song", "song"},
        {"README", "README", "README"},
        {"name.", "name", "name"},
        {"c.tar.gz", "c.tar", "c.tar"},
        {R"(C:\Music\song.mml)", "song", R"(C:\Music\song)"},
        {"/music/song.mml", "/music/song", "song"},
    });
}

TEST(Paths, RemoveFileSpecKeepsRootsAndReportsNothingToRemoveAsEmpty) {
    // A root keeps its separator: "C:\x" gives "C:\", not "C:". A bare root and a name without a
    // folder both give an empty string, so callers cannot tell these two apart.
    expectBothStyles("RemoveFileSpec", RemoveFileSpec, {
        {R"(C:\mml\song.mml)", R"(C:\mml)", ""},
        {R"(C:\mml\)", R"(C:\mml)", ""},
        {R"(C:\x)", R"(C:\)", ""},
        {R"(C:\)", "", ""},
        {"C:x", "C:", ""},
        {R"(\x)", R"(\)", ""},
        {R"(\)", "", ""},
        {R"(\\server\share\x)", R"(\\server\share)", ""},
        {"/home/mml/song.mml", "", "/home/mml"},
        {"/home/mml/", "", "/home/mml"},
        {"/x", "", "/"},
        {"/", "", ""},
        {"a/b", "", "a"},
        {"x", "", ""},
        {"", "", ""},
    });
    // The result ends in exactly one separator, even for a root, so a file name can be appended
    // directly. Without a folder it is empty, which leaves that name relative.
    expectBothStyles("FolderOf", FolderOf, {
        {R"(C:\mml\song.mml)", R"(C:\mml\)", ""},
        {R"(C:\song.mml)", R"(C:\)", ""},
        {"/home/song.mml", "", "/home/"},
        {"/song.mml", "", "/"},
        {"song.mml", "", ""},
    });
}

TEST(Paths, ChangeExtensionBuildsASibling) {
    struct Case {
        const char* path;
        const char* ext;
        const char* windows;
        const char* posix;
    };
    // The extension is given without its dot, and an empty one removes the dot too. A dot inside a
    // folder name must not be cut, but under POSIX rules "C:\a.b\song" is one name and becomes
    // "C:\a.log".
    const Case cases[] = {
        {R"(C:\Music\song.mml)", "log", R"(C:\Music\song.log)", R"(C:\Music\song.log)"},
        {R"(C:\Music\song.mml)", "", R"(C:\Music\song)", R"(C:\Music\song)"},
        {R"(C:\a.b\song)", "log", R"(C:\a.b\song.log)", R"(C:\a.log)"},
        {"/a.b/song", "log", "/a.log", "/a.b/song.log"},
        {"/music/song.mml", "mid", "/music/song.mid", "/music/song.mid"},
        {"song", "mml", "song.mml", "song.mml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeExtension(c.path, c.ext, PathStyle::Windows), c.windows) << c.path << " " << c.ext;
        EXPECT_EQ(ChangeExtension(c.path, c.ext, PathStyle::Posix), c.posix) << c.path << " " << c.ext;
    }
}

TEST(Paths, ChangeExtensionNeverFallsBackToABareName) {
    // A folder the path functions cannot give back in full has no siblings.
    const std::string folder = "C:\\" + std::string(300, 'f');
    EXPECT_EQ(ChangeExtension(folder + "\\my song.mml", "mid", PathStyle::Windows), "");
    // With the three characters of "C:\" this folder is PathLimit - 1 long. Adding "\s.mid" makes
    // the result six longer, past the limit, so the limit applies to the folder and not to the
    // whole path.
    const std::string fits = "C:\\" + std::string(PathLimit(PathStyle::Windows) - 4, 'f');
    EXPECT_EQ(ChangeExtension(fits + "\\s.mml", "mid", PathStyle::Windows), fits + "\\s.mid");
}

TEST(Paths, AddAndRemoveTrailingSeparator) {
    // Empty input stays empty, since adding a separator would turn "no folder" into the root.
    expectBothStyles("AddBackslash", AddBackslash, {
        {R"(C:\mml)", R"(C:\mml\)", R"(C:\mml/)"},
        {R"(C:\mml\)", R"(C:\mml\)", R"(C:\mml\/)"},
        {"/home", R"(/home\)", "/home/"},
        {"/", R"(/\)", "/"},
        {"", "", ""},
    });
    // A separator that belongs to a root stays, including the one after a lone server name; after
    // "\\server\share" it can go.
    expectBothStyles("RemoveBackslash", RemoveBackslash, {
        {R"(C:\mml\)", R"(C:\mml)", R"(C:\mml\)"},
        {R"(C:\)", R"(C:\)", R"(C:\)"},
        {R"(C:\mml)", R"(C:\mml)", R"(C:\mml)"},
        {R"(\)", R"(\)", R"(\)"},
        {R"(\\server\)", R"(\\server\)", R"(\\server\)"},
        {R"(\\server\share\)", R"(\\server\share)", R"(\\server\share\)"},
        {"/home/", "/home/", "/home"},
        {"/", "/", "/"},
        {"", "", ""},
    });
}

TEST(Paths, AddBackslashGivesEmptyBeyondTheWindowsPathLimit) {
    // 258 characters plus the separator make 259, which still fits; 259 plus one is refused. Text
    // that already ends in a separator gains nothing and passes at 259.
    const std::string fits(258, 'a');
    EXPECT_EQ(AddBackslash(fits, PathStyle::Windows), fits + "\\");
    EXPECT_EQ(AddBackslash(fits + "\\", PathStyle::Windows), fits + "\\");
    const std::string tooLong(259, 'a');
    EXPECT_EQ(AddBackslash(tooLong, PathStyle::Windows), "");
    // POSIX paths may be far longer.
    EXPECT_EQ(AddBackslash(tooLong, PathStyle::Posix), tooLong + "/");
    EXPECT_EQ(AddBackslash(std::string(4095, 'a'), PathStyle::Posix), "");
}

TEST(Paths, UnquoteAndTrimAtNul) {
    // Quotes go only as a pair around the whole text. A lone quote is both first and last
    // character and gives an empty string.
    const std::pair<const char*, const char*> quoted[] = {
        {R"("C:\a b\c.exe")", R"(C:\a b\c.exe)"},
        {R"("C:\a b)", R"("C:\a b)"},
        {R"(x")", R"(x")"},
        {R"("")", ""},
        {R"(")", ""},
        {"", ""},
    };
    for (const auto& [input, expected] : quoted) EXPECT_EQ(UnquotePath(input), expected) << input;

    // The length is passed explicitly because building a string from the bare literal would
    // already stop at the NUL.
    EXPECT_EQ(TrimAtNul(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(TrimAtNul(std::string("\0x", 2)), "");
    EXPECT_EQ(TrimAtNul("abc"), "abc");
}

TEST(Paths, ShortenPathForDisplayDropsLeadingFoldersOneAtATime) {
    struct Case {
        const char* path;
        PathStyle style;
        const char* expected;
    };
    // In the first row, dropping two folders leaves 51 characters and dropping the third leaves
    // 45, so the loop stops there. The last row is over the limit too but has no backslash, so it
    // comes back unchanged.
    const Case cases[] = {
        // 61 characters: three folders go before the text is under 48.
        {R"(C:\Users\Someone\Music\Projects\Album2024\Track001\song01.mml)", PathStyle::Windows,
         R"(C:\...\Projects\Album2024\Track001\song01.mml)"},
        // Exactly 48 characters is already too long; 46 is not.
        {R"(C:\Users\Someone\Music\Projects\Album\song12.mml)", PathStyle::Windows,
         R"(C:\...\Someone\Music\Projects\Album\song12.mml)"},
        {R"(C:\Users\Someone\Music\Projects\Album\song.mml)", PathStyle::Windows,
         R"(C:\Users\Someone\Music\Projects\Album\song.mml)"},
        // A long file name keeps the head and the name only.
        {R"(C:\aaaaaaaaaa\bbbbbbbbbb\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mml)", PathStyle::Windows,
         R"(C:\...\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mml)"},
        // No separator after the head: nothing to drop.
        {R"(C:\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mml)", PathStyle::Windows,
         R"(C:\nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn.mml)"},
        // POSIX: the head is "/".
        {"/home/someone/music/projects/album2024/track001/song01.mml", PathStyle::Posix,
         "/.../projects/album2024/track001/song01.mml"},
        {"/home/someone/music/projects/album2024/track001/song01.mml", PathStyle::Windows,
         "/home/someone/music/projects/album2024/track001/song01.mml"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenPathForDisplay(c.path, c.style), c.expected) << c.path;
}

TEST(Paths, CleanFileNameReplacesTheElevenUnsafeCharactersInPlace) {
    // The function edits its argument and also returns the text, so both are checked.
    std::string name = "a;b,c:d";
    EXPECT_EQ(CleanFileName(name), "a_b_c_d");
    EXPECT_EQ(name, "a_b_c_d");

    std::string unsafe = R"(\/:,;*?"<>|)";
    EXPECT_EQ(CleanFileName(unsafe), std::string(11, '_'));
    std::string safe = "song (v2) [final] #1.mml";
    EXPECT_EQ(CleanFileName(safe), "song (v2) [final] #1.mml");
}

}  // namespace
}  // namespace kirvo
