#pragma once

// The settings key of each launcher option box of the configuration window.

#include "config/config_values.h"
#include "storage/settings_keys.h"

namespace kirvo::config {

const FlagKey& launcherOptionKey(LauncherOption option);

}  // namespace kirvo::config
