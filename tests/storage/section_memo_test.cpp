/*
 * Drives one memo through a fixed sequence of file states and compares each answer with a fresh
 * read of the same section. A counter inside the maker callback tells a reused value from one made
 * again. The memo and the settings file both carry over from step to step, so the order of the
 * steps decides the expected counts.
 */
#include "storage/section_memo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

using test::TempProgramFolder;
using Values = std::unordered_map<std::string, std::string>;

TEST(SectionMemo, GivesWhatTheFileHoldsNowAndMakesItAgainOnlyForOtherBytes) {
    TempProgramFolder folder;
    const std::string settings = folder.path("Kirvo.ini");
    const std::string other = folder.writeFile("other.ini", "[List]\nItem1=other\n");
    int made = 0;
    const auto make = [&made](const std::string& file) {
        ++made;
        return ini::sectionValuesOfFile(file, "List");
    };
    SectionMemo<Values> memo;
    // Each step: the file's new text (none: left as it is), the file read, and
    // whether the list is made again.
    struct Step {
        std::string text;
        std::string file;
        bool makes;
    };
    const std::vector<Step> steps = {
        {"[List]\nItem1=one\nItem2=two\n", settings, true},
        {"", settings, false},
        {"[List]\nItem1=one\nItem2=Two\n", settings, true},           // one byte of the section
        {"[Other]\nA=1\n[List]\nItem1=one\nItem2=Two\n", settings, false},  // another section only
        {"", other, true},                                            // another file
        {"", settings, true},
        {"[list]\nitem1=\"quoted\"\n", settings, true},
        {"[Other]\n", settings, true},                                // no such section
        {"[Other]\nB=2\n", settings, false},
        {"[List]\nItem1=back\n", settings, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].text.empty()) folder.writeFile("Kirvo.ini", steps[i].text);
        const int before = made;
        // The right-hand side calls the reader directly and not through make, so the comparison
        // itself adds nothing to the count.
        EXPECT_EQ(memo.of(steps[i].file, "List", make), ini::sectionValuesOfFile(steps[i].file, "List")) << "step " << i;
        EXPECT_EQ(made - before, steps[i].makes ? 1 : 0) << "step " << i;
    }
    // With the file gone the memo must give an empty list and not the last one it held; the same
    // bytes written again must bring the value back.
    std::filesystem::remove(settings);
    EXPECT_TRUE(memo.of(settings, "List", make).empty());
    folder.writeFile("Kirvo.ini", "[List]\nItem1=back\n");
    EXPECT_EQ(memo.of(settings, "List", make).at("item1"), "back");
}

}  // namespace
}  // namespace kirvo
