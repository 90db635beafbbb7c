#pragma once

// The configuration window's values, free of any toolkit: what its fields
// and lists hold, loaded from the settings file and one configuration file,
// and saved back by the save plan (config_save.h). The Qt window shows these
// records and hands every edit back; it keeps no value of its own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/settings_keys.h"

namespace kirvo::config {

// A window-state list: "Normal", "Minimized", "Maximized" at positions 0 to
// 2; -1 for no selection. Stored as position + 1 ("0" for no selection).
inline constexpr int kNoSelection = -1;

// A check box value as stored and shown: 0 clear, 1 ticked, 2 greyed.
using CheckValue = int;

// The launcher options of section Option (and ResultWindow/AutoClose), in the
// order of the window's option boxes 0 to 8.
enum class LauncherOption {
    AlwaysTop,     // Option/AlwaysTop, written only when changed
    AutoSetFile,
    AutoOpen,
    AutoWatch,
    AutoMinimize,
    TaskTray,
    UseAltPopUp,
    AutoClose,     // ResultWindow/AutoClose
    AutoShutDown,
};
inline constexpr std::size_t kLauncherOptions = 9;

enum class Language { English = 0, Japanese = 1 };

// The fields of the settings file.
struct SettingsValues {
    std::string editor;                  // Setting/Editor
    int editorWindowState = 0;           // position, from Option/EditorWindowState
    CheckValue useAssociatedEditor = 0;  // Option/UseAssociatedEditor
    std::string editorGoToLine{settings::EditorGoToLine.defaultValue};  // Setting/EditorGoToLine
    std::array<CheckValue, kLauncherOptions> options{};
    Language language = Language::English;  // Setting/Language
    std::string timerIntervalText = "250";  // Option/TimerInterval as typed
    std::string iconSizeText = "16";        // Option/IconSize as typed

    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

// The fields of one configuration file.
struct ConfigurationValues {
    CheckValue useCUI = 0;           // Option/UseCUI
    std::string console;             // Configure/Console
    int cuiWindowState = 0;          // position, from Option/CUIWindowState
    std::string extension;           // Configure/Extension
    CheckValue forceShortName = 0;   // Option/ForceShortName
    CheckValue stepMode = 0;         // Option/StepMode
    CheckValue detectError = 0;      // Option/DetectError
    CheckValue detectErrorInLog = 0; // Option/DetectErrorInLog
    CheckValue useGUI = 0;           // Option/UseGUI
    std::string player;              // Configure/Player
    // Configure/PlayerParameters; a configuration without it plays the file alone.
    std::string playerParameters{configuration::PlayerParameters.defaultValue};
    int guiWindowState = 0;          // position, from Option/GUIWindowState
    CheckValue useAssociated = 0;    // Option/UseAssociated
    // The script box and the required-files box: each stored line followed
    // by CR LF.
    std::string script;              // section Script, Line and Line<n>
    std::string requiredFiles;       // section Required, ItemCount and Item<n>

    friend bool operator==(const ConfigurationValues&, const ConfigurationValues&) = default;
};

// One launcher item as the window edits it.
struct ExternalProgramItem {
    std::string Name;
    std::string Command;
    std::string Option;
    std::string StartUpFolder;
    CheckValue AutoRun = 0;
    CheckValue AutoShutDown = 0;
    std::int32_t WindowState = 1;  // 1 normal, 2 minimised, 3 maximised

    friend bool operator==(const ExternalProgramItem&, const ExternalProgramItem&) = default;
};

// One file type of the file filter.
struct FilterItem {
    std::string Name;
    std::string Extension;
    std::string Default;  // the configuration to switch to; "" for none

    friend bool operator==(const FilterItem&, const FilterItem&) = default;
};

// Everything the window edits at once: the settings fields, the configuration
// named by the selector, and both item lists (0-based: row r is item r + 1).
struct ConfigWindowValues {
    std::string configurationName;  // the selector's text, as shown
    SettingsValues settings;
    ConfigurationValues configuration;
    std::vector<ExternalProgramItem> externalPrograms;
    std::vector<FilterItem> filters;

    friend bool operator==(const ConfigWindowValues&, const ConfigWindowValues&) = default;
};

}  // namespace kirvo::config
