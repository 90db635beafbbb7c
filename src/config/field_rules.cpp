/*
 * Derives each control's state afresh from the values, keeping nothing between calls.
 */
#include "config/field_rules.h"

#include <algorithm>

namespace kirvo::config {

bool isNumericText(std::string_view text) {
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

FieldStates fieldStates(const ConfigWindowValues& values) {
    const ConfigurationValues& configuration = values.configuration;
    // The console and player boxes count any value but 0 as ticked.
    const bool useCUI = configuration.useCUI != 0;
    // A value of -1 would show these frames, yet blnIsTicked, testing above 0, would not count it
    // as ticked.
    return {.consoleFrameVisible = useCUI,
            .scriptEnabled = useCUI,
            .requiredFilesVisible = useCUI,
            .playerFrameVisible = configuration.useGUI != 0,
            .editorPathEnabled = !blnIsTicked(values.settings.useAssociatedEditor),
            .playerPathEnabled = !blnIsTicked(configuration.useAssociated),
            .detectErrorVisible = !configuration.extension.empty()};
}

}  // namespace kirvo::config
