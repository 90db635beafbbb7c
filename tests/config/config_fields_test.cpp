#include "config/config_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_window_frame.h"
#include "pipeline/string_table.h"

namespace kirvo::config {
namespace {

std::string describe(ControlRef ref) {
    return std::to_string(static_cast<int>(ref.array)) + "/" + std::to_string(ref.index);
}

// A caption id without a text shows a placeholder; a control named twice is
// shown, read or captioned twice.
TEST(ConfigFields, EveryCaptionHasItsTextsAndEveryControlOneRow) {
    std::vector<int> ids(windowStateCaptions().begin(), windowStateCaptions().end());
    std::vector<ControlRef> named;
    for (const ConfigField& field : configFields()) {
        SCOPED_TRACE(std::string(field.name));
        EXPECT_GE(field.page, 0);
        EXPECT_LT(field.page, kConfigPages);
        if (field.caption != 0) ids.push_back(field.caption);
        if (field.control.array != ControlArray::None) named.push_back(field.control);
        if (field.label.array != ControlArray::None) named.push_back(field.label);
        if (field.kind == FieldKind::Number) {
            EXPECT_NE(field.range, nullptr) << "a number is held in a range";
        }
    }
    for (const ControlCaption& c : controlCaptions()) {
        ids.push_back(c.caption);
        named.push_back(c.control);
    }
    for (const int id : ids) {
        EXPECT_TRUE(findString(id + kEnglishOffset)) << id;
        EXPECT_TRUE(findString(id + kJapaneseOffset)) << id;
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(std::count(named.begin(), named.end(), named[i]), 1) << describe(named[i]) << " named twice";
    }
}

// The second control of a value is loaded and saved by the first: one
// without a first would be lost, two firsts would write the key twice.
TEST(ConfigFields, EveryValueHasOneFirstRow) {
    const auto fields = configFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(std::string(fields[i].name));
        const auto firsts = std::count_if(fields.begin(), fields.end(), [&](const ConfigField& other) {
            return !other.secondControl && sameValue(other, fields[i]);
        });
        EXPECT_EQ(firsts, 1);
        const bool sharedWithEarlier = std::any_of(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(i),
                                                   [&](const ConfigField& other) { return sameValue(other, fields[i]); });
        EXPECT_EQ(fields[i].secondControl, sharedWithEarlier);
    }
}

// The window reads and shows through the table: a value put in by a row
// comes back from it, an item field without a selected row shows a blank
// item and changes nothing.
TEST(ConfigFields, EachRowSetsAndShowsItsOwnValue) {
    ConfigWindowValues values;
    values.externalPrograms = {{"a", "b", "c", "d", 0, 0, 1}};
    values.filters = {{"n", "e", "d"}};
    for (const ConfigField& field : configFields()) {
        if (field.secondControl) continue;
        SCOPED_TRACE(std::string(field.name));
        const FieldValue before = shownValue(field, values, 0, 0);
        const FieldValue changed = std::holds_alternative<int>(before)
                                       ? FieldValue(field.kind == FieldKind::Choice ? 1 - std::get<int>(before)
                                                                                    : std::get<int>(before) == 1 ? 2 : 1)
                                       : FieldValue(std::string(field.name));
        ASSERT_NE(changed, before);
        setValue(field, values, 0, 0, changed);
        EXPECT_EQ(shownValue(field, values, 0, 0), changed);
        const ConfigWindowValues kept = values;
        setValue(field, values, -1, -1, before);
        const bool item = std::holds_alternative<FieldAccess<ExternalProgramItem>>(field.access) ||
                          std::holds_alternative<FieldAccess<FilterItem>>(field.access);
        if (item) {
            EXPECT_EQ(values, kept) << "no row, no change";
            const FieldValue blank = shownValue(field, values, -1, -1);
            EXPECT_TRUE(blank == FieldValue(std::string()) || blank == FieldValue(0) || blank == FieldValue(-1));
        }
        values = kept;
    }
    // Every other row's value stayed: each row wrote its own.
    for (const ConfigField& field : configFields()) {
        if (field.secondControl) continue;
        SCOPED_TRACE(std::string(field.name));
        const FieldValue shown = shownValue(field, values, 0, 0);
        if (std::holds_alternative<std::string>(shown)) {
            EXPECT_EQ(std::get<std::string>(shown), field.name);
        }
    }
}

}  // namespace
}  // namespace kirvo::config
