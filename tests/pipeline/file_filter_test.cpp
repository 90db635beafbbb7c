/*
 * Checks how a file's extension picks a configuration name from the numbered items of an INI
 * section. The cases write settings into a temporary program folder and call
 * lngGetConfigByExtension, which returns a code and passes the name back through its second
 * argument. A fresh name string per case keeps one answer from hiding the next.
 */
#include "pipeline/file_filter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "storage/ini_store.h"
#include "storage/paths.h"
#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

// The search stops at the first match: a.mml takes Default2 (known) although item 4 lists MML too,
// and a.zzz finds nothing because ItemCount=4 hides item 5.
TEST(FileFilter, FirstItemWhoseListContainsTheExtensionDecides) {
    test::TempProgramFolder temp;
    // An empty file is enough, since its presence under cfg separates found from missing;
    // absent.ini is not created.
    temp.writeFile("cfg/known.ini", "");
    const std::string settings = temp.writeFile("Kirvo.ini",
                                                "[Filter]\n"
                                                "ItemCount=4\n"
                                                "Item1=empty\nExtension1=\nDefault1=known\n"
                                                "Item2=mml\nExtension2=mml;mus\nDefault2=known\n"
                                                "Item3=text\nExtension3=TXT\nDefault3=\n"
                                                "Item4=other\nExtension4=abc;MML\nDefault4=absent\n"
                                                "Item5=beyond the count\nExtension5=zzz\nDefault5=known\n");
    struct Case {
        std::string path;
        std::int32_t code;
        std::string name;
    };
    const Case cases[] = {
        {"/songs/a.mml", kFilterConfigurationFound, "known"},
        {"/songs/a.MM", kFilterConfigurationFound, "known"},     // a substring of "mml;mus"
        {"/songs/a.l;m", kFilterConfigurationFound, "known"},    // the raw list, separator and all
        {"/songs/a", kFilterConfigurationFound, "known"},        // "" is in the first list that is not empty
        {"/so.ngs/a", kFilterConfigurationFound, "known"},       // a dot in a folder is no extension
        {"/songs/a.b.txt", kFilterNoConfiguration, "unchanged"},
        {"/songs/a.abc", kFilterConfigurationMissing, "absent"},
        {"/songs/a.zzz", kFilterNoMatch, "unchanged"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;  // written with "/", tested with the native separator
        std::replace(path.begin(), path.end(), '/', separatorOf());
        // The marker survives when there is no match or the default is empty, but a missing
        // configuration file still has its name written.
        std::string name = "unchanged";
        EXPECT_EQ(lngGetConfigByExtension(path, name, settings), c.code) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(FileFilter, CountDecidesWhetherThereAreItems) {
    test::TempProgramFolder temp;
    struct Case {
        std::string content;
        std::int32_t code;
    };
    // Only a count of zero, written or implied by a missing key, means no items; -1 gets past that
    // check but leaves nothing to search, so it ends as no match.
    const Case cases[] = {
        {"", kFilterNoItems},
        {"[Filter]\nItemCount=0\nExtension1=mml\n", kFilterNoItems},
        {"[Filter]\nItemCount=-1\nExtension1=mml\n", kFilterNoMatch},
        {"[Filter]\nItemCount=1\nExtension1=mml\n", kFilterNoConfiguration},
    };
    for (const auto& c : cases) {
        const std::string settings = temp.writeFile("Kirvo.ini", c.content);
        std::string name;
        EXPECT_EQ(lngGetConfigByExtension("/songs/a.mml", name, settings), c.code) << c.content;
    }
}

}  // namespace
}  // namespace kirvo
