#include "pipeline/string_ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "pipeline/string_table.h"

namespace kirvo {
namespace {

struct NamedIds {
    std::map<std::string, int> ids;   // name -> id
    std::vector<std::string> faults;  // lines that declare something the test cannot read
};

// The names of string_ids.h as written: every "inline constexpr" line must
// be one "inline constexpr int kName = N;", so that no name escapes the test.
NamedIds readHeader(const std::string& path) {
    NamedIds named;
    std::ifstream in(path);
    if (!in) {
        named.faults.push_back("cannot read " + path);
        return named;
    }
    static const std::regex kEntry(R"(^inline constexpr int (k\w+) = ([0-9]+);(\s*//.*)?$)");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 2, "//") == 0) continue;
        if (line.find("constexpr") == std::string::npos) continue;
        std::smatch m;
        if (!std::regex_match(line, m, kEntry)) {
            named.faults.push_back("line " + std::to_string(number) + ": " + line);
        } else if (!named.ids.emplace(m[1].str(), std::stoi(m[2].str())).second) {
            named.faults.push_back("line " + std::to_string(number) + ": " + m[1].str() + " named again");
        }
    }
    return named;
}

TEST(StringIds, EveryNameHasItsTextInBothLanguagesAndEveryIdOneName) {
    const NamedIds named = readHeader(KIRVO_STRING_IDS_HEADER);
    EXPECT_EQ(named.faults, std::vector<std::string>{});
    ASSERT_FALSE(named.ids.empty());
    // The file read is the one compiled.
    EXPECT_EQ(named.ids.at("kAboutShortcutKeys"), strings::kAboutShortcutKeys);
    EXPECT_EQ(named.ids.at("kCompileError"), strings::kCompileError);

    std::map<int, std::string> nameOf;
    for (const auto& [name, id] : named.ids) {
        SCOPED_TRACE(name + " = " + std::to_string(id));
        EXPECT_GT(id, 0);
        EXPECT_LT(id, kJapaneseOffset) << "an English id";
        EXPECT_TRUE(findString(id + kEnglishOffset).has_value()) << "no English text";
        EXPECT_TRUE(findString(id + kJapaneseOffset).has_value()) << "no Japanese partner";
        const auto [it, first] = nameOf.emplace(id, name);
        EXPECT_TRUE(first) << "the id is named " << it->second << " too";
    }
}

}  // namespace
}  // namespace kirvo
