/*
 * Covers the rules that decide whether text counts as a number and which parts of the settings
 * window are visible or enabled. The second group goes one way, from a set of window values to a
 * set of states, so the tests edit the values, compute the states and compare them whole.
 */
#include "config/field_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kirvo::config {
namespace {

TEST(FieldRules, NumericTextIsPlainDigits) {
    const struct {
        std::string text;
        bool numeric;
    } cases[] = {
        {"250", true},  {"0", true},     {"007", true},  {"99999999999999", true},
        {"", false},    {"-5", false},   {"+5", false},  {" 5", false},
        {"5 ", false},  {"1.5", false},  {"1e3", false}, {"a", false},
        {"\xEF\xBC\x95", false},  // a full-width digit
    };
    // The rule is about characters, not size: fourteen nines pass although they exceed 32 bits,
    // while a sign, a blank or a decimal point fails. The full-width digit is three bytes in
    // UTF-8, none of them an ASCII digit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isNumericText(c.text), c.numeric);
    }
}

TEST(FieldRules, CheckBoxesShowAndEnableTheirParts) {
    FieldStates defaults;  // every box cleared, no extension
    // The two path fields start enabled and are switched off by their "associated" boxes, the
    // reverse of the other parts, which appear when something is set.
    defaults.editorPathEnabled = true;
    defaults.playerPathEnabled = true;
    const struct {
        const char* what;
        std::function<void(ConfigWindowValues&)> edit;
        std::function<void(FieldStates&)> expect;
    } cases[] = {
        {"nothing ticked", [](ConfigWindowValues&) {}, [](FieldStates&) {}},
        {"console used", [](ConfigWindowValues& v) { v.configuration.useCUI = 1; },
         [](FieldStates& s) { s.consoleFrameVisible = s.scriptEnabled = s.requiredFilesVisible = true; }},
        {"console box greyed", [](ConfigWindowValues& v) { v.configuration.useCUI = 2; },
         [](FieldStates& s) { s.consoleFrameVisible = s.scriptEnabled = s.requiredFilesVisible = true; }},
        {"player used", [](ConfigWindowValues& v) { v.configuration.useGUI = 1; },
         [](FieldStates& s) { s.playerFrameVisible = true; }},
        {"associated editor", [](ConfigWindowValues& v) { v.settings.useAssociatedEditor = 1; },
         [](FieldStates& s) { s.editorPathEnabled = false; }},
        {"associated player greyed", [](ConfigWindowValues& v) { v.configuration.useAssociated = 2; },
         [](FieldStates& s) { s.playerPathEnabled = false; }},
        {"generated file named", [](ConfigWindowValues& v) { v.configuration.extension = "mid"; },
         [](FieldStates& s) { s.detectErrorVisible = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigWindowValues values;
        c.edit(values);
        // Each case starts from the defaults and states only its differences, so a side effect on
        // any other part also fails the comparison. A greyed box, value 2, must act like a ticked
        // one, value 1.
        FieldStates expected = defaults;
        c.expect(expected);
        EXPECT_EQ(fieldStates(values), expected);
    }
}

TEST(FieldRules, HiddenPartsKeepTheirValues) {
    ConfigWindowValues values;
    values.configuration.useCUI = 1;
    values.configuration.console = "mml.exe";
    values.configuration.script = "x\r\n";
    values.configuration.detectError = 1;
    // Clearing the box and the extension hides the console and error parts, but console, script
    // and detectError stay filled. Computing the states must not wipe them, so ticking the box
    // again can bring them back.
    values.configuration.useCUI = 0;
    values.configuration.extension.clear();
    const ConfigWindowValues before = values;
    const FieldStates states = fieldStates(values);
    EXPECT_FALSE(states.consoleFrameVisible);
    EXPECT_FALSE(states.detectErrorVisible);
    EXPECT_EQ(values, before);
}

}  // namespace
}  // namespace kirvo::config
