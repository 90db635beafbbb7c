#pragma once

// What the configuration window's check boxes and text fields enable or show,
// as pure functions of the values: the window applies fieldStates after every
// edit and every load. The two step-mode boxes show one value
// (ConfigurationValues::stepMode), so they agree without a rule.

#include <string_view>

#include "config/config_values.h"

namespace kirvo::config {

// The timer interval and icon size fields hold one or more ASCII digits and
// nothing else: no sign (neither may be negative), no blanks, no separators.
// Empty text is not numeric. The range is checked where the text is saved.
// Stricter than the save's reading of a number (sign, blanks, a fraction)
// on purpose: this one filters what is typed.
bool isNumericText(std::string_view text);

// `blnIsTicked`: ticked or greyed.
inline bool blnIsTicked(CheckValue value) { return value > 0; }

struct FieldStates {
    bool consoleFrameVisible = false;        // from UseCUI
    bool scriptEnabled = false;              // the script box and its step-mode box, from UseCUI
    bool requiredFilesVisible = false;       // from UseCUI
    bool playerFrameVisible = false;         // from UseGUI
    bool editorPathEnabled = false;          // path and Refer, unless the associated editor is used
    bool playerPathEnabled = false;          // path, Refer and parameters, unless the associated player is used
    bool detectErrorVisible = false;         // only when a generated file is named

    friend bool operator==(const FieldStates&, const FieldStates&) = default;
};
FieldStates fieldStates(const ConfigWindowValues& values);

}  // namespace kirvo::config
