#pragma once

// `SaveConfigure` in two halves: planSave turns the edited values into an
// ordered list of steps without touching the disk, and applySave runs them.
// Every write to one file goes into that file's one atomic rewrite, and the
// launcher's notices come after all the rewrites. A save is all or nothing:
// each file's new text is made before any file is replaced, and when a
// replacement fails the files replaced before it, and the backup, are put
// back; nothing is announced then.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "config/config_values.h"
#include "platform/file_result.h"
#include "storage/ini_store.h"

namespace kirvo::config {

// The place the error box names for a failed save.
inline constexpr std::string_view kSaveErrorPlace = "Config-WriteIniFile";

struct SaveInput {
    ConfigWindowValues values;  // as edited
    // The stored values the save compares with (read them with storedForSave).
    std::int32_t storedAlwaysTop = 0;
    std::int32_t storedIconSize = 0;
    std::string storedLanguage = "English";
    std::string settingsFile;
    std::string configurationFile;  // the file of the cleaned selector text
};

// input with the stored values read from its settings file.
SaveInput storedForSave(SaveInput input);

// What the launcher window (and the window itself) is told, one type each.
struct SetTopMost {
    bool on;
    friend bool operator==(const SetTopMost&, const SetTopMost&) = default;
};
struct SetUseAltPopUp {
    bool on;
    friend bool operator==(const SetUseAltPopUp&, const SetUseAltPopUp&) = default;
};
struct ChangeTimerInterval {
    std::int32_t ms;
    friend bool operator==(const ChangeTimerInterval&, const ChangeTimerInterval&) = default;
};
struct ViewChangeIconSize {
    std::uint8_t pixels;
    friend bool operator==(const ViewChangeIconSize&, const ViewChangeIconSize&) = default;
};
// LanguageOffset becomes offset and both windows reload their captions.
struct ChangeLanguage {
    int offset;
    friend bool operator==(const ChangeLanguage&, const ChangeLanguage&) = default;
};
// The window's information line: the required-tools check of the saved
// configuration file and the console program as typed.
struct ShowRequiredTools {
    std::string configurationFile;
    std::string console;
    friend bool operator==(const ShowRequiredTools&, const ShowRequiredTools&) = default;
};
struct AddExternalProgram {
    friend bool operator==(const AddExternalProgram&, const AddExternalProgram&) = default;
};
// ViewChange_DefinedScript, the window's player list, ViewChange_Player and
// ViewUpdate, in that order.
struct RefreshAfterSave {
    friend bool operator==(const RefreshAfterSave&, const RefreshAfterSave&) = default;
};
using SaveNotice = std::variant<SetTopMost, SetUseAltPopUp, ChangeTimerInterval, ViewChangeIconSize,
                                ChangeLanguage, ShowRequiredTools, AddExternalProgram, RefreshAfterSave>;

// Copy the configuration file over the .txt beside it, atomically; nothing
// when the configuration file does not exist. It runs once every file's new
// text is made, before the first file is replaced.
struct BackupCopy {
    std::string from;
    std::string to;
    friend bool operator==(const BackupCopy&, const BackupCopy&) = default;
};
// One atomic rewrite of file.
struct WriteGroup {
    std::string file;
    std::vector<IniWrite> writes;
};
using SaveStep = std::variant<BackupCopy, WriteGroup, SaveNotice>;

// What the window's fields show after the save.
struct ShownAfterSave {
    std::string script;         // runs of line breaks collapsed
    std::string requiredFiles;  // the same
    std::string timerIntervalText;
    std::string iconSizeText;
    friend bool operator==(const ShownAfterSave&, const ShownAfterSave&) = default;
};

struct SavePlan {
    std::vector<SaveStep> steps;
    ShownAfterSave shown;
};

SavePlan planSave(const SaveInput& input);

// The window implements this to reach the launcher.
class SaveNotifier {
public:
    virtual ~SaveNotifier() = default;
    virtual void notify(const SaveNotice& notice) = 0;
};

struct SaveResult {
    bool ok = true;
    // The failed step's file, and what the error box shows.
    std::string file;
    int number = 0;
    std::string description;
    FileResult cause;  // the failed file operation's, when one failed
};

SaveResult applySave(const SavePlan& plan, SaveNotifier& notifier);

}  // namespace kirvo::config
