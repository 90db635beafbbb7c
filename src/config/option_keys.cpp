/*
 * Finds an option's key by using its enum value as an index, so AutoClose, 7, picks the eighth
 * entry; reordering LauncherOption means reordering the table.
 */
#include "config/option_keys.h"

#include <array>

namespace kirvo::config {

const FlagKey& launcherOptionKey(LauncherOption option) {
    // In the order of LauncherOption.
    static const std::array<const FlagKey*, kLauncherOptions> keys{
        &settings::AlwaysTop,   &settings::AutoSetFile, &settings::AutoOpen,
        &settings::AutoWatch,   &settings::AutoMinimize, &settings::TaskTray,
        &settings::UseAltPopUp, &settings::AutoClose, &settings::AutoShutDown,
    };
    return *keys[static_cast<std::size_t>(option)];
}

}  // namespace kirvo::config
