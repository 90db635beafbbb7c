#pragma once

// Every section, key, default and flag test of the settings file (namespace
// settings) and of the configuration files (namespace configuration), with
// typed readers and writers over the INI store. Where readers of one key use
// different defaults or tests, there is one constant per reader, named after
// it (StepModeInCompile, UseGUIInPlay, ...). Text values that say
// what runs (commands, script lines, required files, start-up folders) are
// read whole; every other text value is cut as ReadIniString cuts it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ini_store.h"

namespace kirvo {

struct StringKey {
    std::string_view section, key, defaultValue;
    IniValueLength length = IniValueLength::Limited;
};
struct IntKey {
    std::string_view section, key;
    std::int32_t defaultValue;
};
enum class FlagTest { NonZero, ExactlyOne };
struct FlagKey {
    std::string_view section, key;
    std::int32_t defaultValue;
    FlagTest test;
};

// A numbered list: a count key and, for item n from 1, one key per field named
// the field word followed by n (Item1, Command12).
struct NumberedList {
    std::string_view section, countKey;
};
struct NumberedStringField {
    NumberedList list;
    std::string_view word, defaultValue;
    IniValueLength length = IniValueLength::Limited;
};
struct NumberedIntField {
    NumberedList list;
    std::string_view word;
    std::int32_t defaultValue;
};
struct NumberedFlagField {
    NumberedList list;
    std::string_view word;
    std::int32_t defaultValue;
    FlagTest test;
};

// word + n in decimal without leading zeros.
std::string numberedKey(std::string_view word, std::int32_t n);
bool passes(FlagTest test, std::int32_t value);

std::string readString(const StringKey& key, const std::string& file);
// key read from a file's bytes already read (ReadIniStringOfContent).
std::string readStringOfContent(const StringKey& key, std::string_view content);
std::int32_t readInt(const IntKey& key, const std::string& file);
std::int32_t readInt(const FlagKey& key, const std::string& file);  // the stored value, for check boxes
bool readFlag(const FlagKey& key, const std::string& file);
std::int32_t readCount(const NumberedList& list, const std::string& file);
std::string readString(const NumberedStringField& field, std::int32_t n, const std::string& file);
std::int32_t readInt(const NumberedIntField& field, std::int32_t n, const std::string& file);
std::int32_t readInt(const NumberedFlagField& field, std::int32_t n, const std::string& file);
bool readFlag(const NumberedFlagField& field, std::int32_t n, const std::string& file);

// Items 1 to the count (missing items read as ""), from one read of the file.
// A count above kMaxListItems reads as that many: a damaged count must not
// stall the program.
inline constexpr std::int32_t kMaxListItems = 100000;
std::vector<std::string> readNumberedList(const std::string& file, std::string_view section,
                                          std::string_view countKey, std::string_view word,
                                          IniValueLength length = IniValueLength::Limited);
std::vector<std::string> readNumberedList(const NumberedStringField& field, const std::string& file);
// The flag of items 1 to the count, as readFlag gives each, from one read of
// the file; none when the file cannot be read.
std::vector<bool> readNumberedFlags(const NumberedFlagField& field, const std::string& file);
// The same items joined, each followed by "\n" (a script's text).
std::string readNumberedLines(const NumberedStringField& field, const std::string& file);

// Writes for WriteIniStrings, so that a save goes into one rewrite.
IniWrite iniWrite(const StringKey& key, std::string_view value);
IniWrite iniWrite(const IntKey& key, std::int32_t value);
IniWrite iniWrite(const FlagKey& key, bool on);  // "1" or "0"
IniWrite iniWrite(const NumberedList& list, std::int32_t count);
IniWrite iniWrite(const NumberedStringField& field, std::int32_t n, std::string_view value);
IniWrite iniWrite(const NumberedIntField& field, std::int32_t n, std::int32_t value);
IniWrite iniWrite(const NumberedFlagField& field, std::int32_t n, bool on);

FileResult writeString(const StringKey& key, std::string_view value, const std::string& file);
FileResult writeInt(const IntKey& key, std::int32_t value, const std::string& file);
FileResult writeFlag(const FlagKey& key, bool on, const std::string& file);

// A multi-line text as a list: every run of line breaks (CR LF, LF or CR) is
// one break, so empty lines go; the text is split at the breaks into
// segments. A final empty segment (the text ends with a break) is written as
// an extra item beyond the count; a last line without a break is counted, so
// what the user typed is never written out of the readers' sight.
std::vector<std::string> collapsedLines(std::string_view text);
std::vector<IniWrite> multiLineListWrites(const NumberedStringField& field, std::string_view text);

namespace settings {

// Section Setting.
inline constexpr StringKey CurrentConfiguration{"Setting", "Default", ""};
inline constexpr StringKey Language{"Setting", "Language", "English"};
inline constexpr std::string_view LanguageJapanese = "Japanese";
inline constexpr std::string_view LanguageEnglish = "English";
inline constexpr StringKey Editor{"Setting", "Editor", "", IniValueLength::Whole};
// The editor's parameters that open $file$ at $line$ (and $col$): what a
// message of the log window takes the user to. Read whole: it says what runs.
inline constexpr StringKey EditorGoToLine{"Setting", "EditorGoToLine", "+$line$ \"$file$\"", IniValueLength::Whole};
// The code page of files that are not UTF-8; 0 for the default (see
// chooseLegacyTextOf).
inline constexpr IntKey LegacyCodePage{"Setting", "LegacyCodePage", 0};

// Section Option.
inline constexpr FlagKey AlwaysTop{"Option", "AlwaysTop", 0, FlagTest::NonZero};
inline constexpr FlagKey AutoSetFile{"Option", "AutoSetFile", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey AutoOpen{"Option", "AutoOpen", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey AutoWatch{"Option", "AutoWatch", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey AutoMinimize{"Option", "AutoMinimize", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey TaskTray{"Option", "TaskTray", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey UseAltPopUp{"Option", "UseAltPopUp", 0, FlagTest::NonZero};
inline constexpr FlagKey AutoShutDown{"Option", "AutoShutDown", 0, FlagTest::ExactlyOne};
inline constexpr IntKey TimerInterval{"Option", "TimerInterval", 250};
inline constexpr IntKey IconSize{"Option", "IconSize", 16};
// The configuration window's save compares the new size with this one.
inline constexpr IntKey IconSizeComparedOnSave{"Option", "IconSize", 0};
inline constexpr IntKey EditorWindowState{"Option", "EditorWindowState", 1};
inline constexpr FlagKey UseAssociatedEditor{"Option", "UseAssociatedEditor", 0, FlagTest::ExactlyOne};

// Section ResultWindow (the log window).
// One default for the compile run (hide after a success), the log window
// (hide once it is no longer active) and the configuration window's box: a
// save that writes what the box showed must change nothing.
inline constexpr FlagKey AutoClose{"ResultWindow", "AutoClose", 1, FlagTest::NonZero};
inline constexpr IntKey LogWindowTop{"ResultWindow", "Top", 0};
inline constexpr IntKey LogWindowLeft{"ResultWindow", "Left", 0};
inline constexpr IntKey LogWindowWidth{"ResultWindow", "Width", 7200};
inline constexpr IntKey LogWindowHeight{"ResultWindow", "Height", 3700};

// Section Main (the launcher window).
inline constexpr IntKey LauncherTop{"Main", "Top", 0};
inline constexpr IntKey LauncherLeft{"Main", "Left", 0};
inline constexpr IntKey LauncherWidth{"Main", "Width", 4410};
inline constexpr IntKey LauncherHeight{"Main", "Height", 1064};
inline constexpr IntKey LauncherMode{"Main", "Mode", 0};

// Section About: the distribution page the About window's link opens.
inline constexpr StringKey AboutUrl{"About", "Url", "https://kirvo.example.org/", IniValueLength::Whole};

// Section ConfigureWindow.
inline constexpr IntKey ConfigureWindowLeft{"ConfigureWindow", "Left", 0};
inline constexpr IntKey ConfigureWindowTop{"ConfigureWindow", "Top", 0};

// Section History: slots 0 to 31 are read, 1 to 31 written.
inline constexpr std::string_view HistorySection = "History";
inline constexpr std::int32_t kHistorySlots = 32;
inline constexpr std::int32_t kFirstWrittenHistorySlot = 1;
// "His0" + slot: the 0 is part of the prefix, so slot 10 is His010.
std::string historyKey(std::int32_t slot);
// Slots 0 to 31 from one read of the file; missing slots are "".
std::vector<std::string> readHistorySlots(const std::string& file);

// Section ExternalProgram (the launcher items).
inline constexpr NumberedList ExternalPrograms{"ExternalProgram", "ItemCount"};
inline constexpr NumberedStringField ExternalProgramName{ExternalPrograms, "Item", ""};
inline constexpr NumberedStringField ExternalProgramCommand{ExternalPrograms, "Command", "", IniValueLength::Whole};
inline constexpr NumberedStringField ExternalProgramOption{ExternalPrograms, "Option", "", IniValueLength::Whole};
inline constexpr NumberedStringField ExternalProgramStartUpFolder{ExternalPrograms, "StartUpFolder", "",
                                                                  IniValueLength::Whole};
inline constexpr NumberedIntField ExternalProgramWindowState{ExternalPrograms, "WindowState", 1};
// The launcher's record takes non-zero as on; its start-up pass starts only exactly 1.
inline constexpr NumberedFlagField ExternalProgramAutoRun{ExternalPrograms, "AutoRun", 0, FlagTest::NonZero};
inline constexpr NumberedFlagField ExternalProgramAutoRunAtStartUp{ExternalPrograms, "AutoRun", 0,
                                                                   FlagTest::ExactlyOne};
inline constexpr NumberedFlagField ExternalProgramAutoShutDown{ExternalPrograms, "AutoShutDown", 0,
                                                               FlagTest::NonZero};
// Every field word of an item: a key of any of them makes the item present.
inline constexpr std::array<std::string_view, 7> ExternalProgramWords{
    ExternalProgramName.word,         ExternalProgramCommand.word,    ExternalProgramOption.word,
    ExternalProgramStartUpFolder.word, ExternalProgramWindowState.word, ExternalProgramAutoRun.word,
    ExternalProgramAutoShutDown.word,
};

// Section Filter (the file filter).
inline constexpr NumberedList FileFilters{"Filter", "ItemCount"};
inline constexpr NumberedStringField FilterName{FileFilters, "Item", ""};
inline constexpr NumberedStringField FilterExtensions{FileFilters, "Extension", ""};
inline constexpr NumberedStringField FilterConfiguration{FileFilters, "Default", ""};
inline constexpr std::array<std::string_view, 3> FilterWords{FilterName.word, FilterExtensions.word,
                                                             FilterConfiguration.word};

// Sections PlayerList and EditorList.
inline constexpr NumberedList Players{"PlayerList", "ItemCount"};
inline constexpr NumberedStringField PlayerCommand{Players, "Item", "", IniValueLength::Whole};
inline constexpr NumberedList Editors{"EditorList", "ItemCount"};
inline constexpr NumberedStringField EditorCommand{Editors, "Item", "", IniValueLength::Whole};

// Chooses how files that are not UTF-8 are read from now on: in the code page
// of LegacyCodePage; without it in 932 for a Japanese user on POSIX, else in
// the system's ANSI code page. A Japanese user with code page 932 also gets
// a content that is UTF-8 only by chance read in it (platform/legacy_text.h).
// Both keys are ASCII: reading them needs no choice yet.
void chooseLegacyTextOf(const std::string& settingsFile);

}  // namespace settings

namespace configuration {

// Section Configure.
inline constexpr StringKey Console{"Configure", "Console", "", IniValueLength::Whole};
inline constexpr StringKey Extension{"Configure", "Extension", ""};
inline constexpr StringKey Player{"Configure", "Player", "", IniValueLength::Whole};
// The player's command-line parameters: macros, and $generated$ for the file
// it plays. The default hands it that file alone, as one argument.
inline constexpr StringKey PlayerParameters{"Configure", "PlayerParameters", "$generated$", IniValueLength::Whole};

// Section Option.
inline constexpr FlagKey UseCUI{"Option", "UseCUI", 0, FlagTest::NonZero};
inline constexpr IntKey CUIWindowState{"Option", "CUIWindowState", 1};
inline constexpr FlagKey ForceShortName{"Option", "ForceShortName", 0, FlagTest::NonZero};
inline constexpr FlagKey StepModeInCompile{"Option", "StepMode", 0, FlagTest::NonZero};
inline constexpr FlagKey StepModeInScriptDisplay{"Option", "StepMode", 0, FlagTest::ExactlyOne};
inline constexpr FlagKey DetectError{"Option", "DetectError", 0, FlagTest::ExactlyOne};
// A recognised error message in the log fails the run, whatever the
// generated file says.
inline constexpr FlagKey DetectErrorInLog{"Option", "DetectErrorInLog", 0, FlagTest::ExactlyOne};
// The compiler's message form as an RE2 expression with named groups file,
// line, col, severity and message; "" for the built-in forms.
inline constexpr StringKey ErrorPattern{"Option", "ErrorPattern", "", IniValueLength::Whole};
inline constexpr FlagKey UseGUIAfterCompile{"Option", "UseGUI", 0, FlagTest::ExactlyOne};
// Play and the launcher's player display: 0 means playing is off.
inline constexpr FlagKey UseGUIInPlay{"Option", "UseGUI", 0, FlagTest::NonZero};
inline constexpr IntKey GUIWindowState{"Option", "GUIWindowState", 1};
inline constexpr FlagKey UseAssociated{"Option", "UseAssociated", 0, FlagTest::NonZero};
// A play first ends the player the last play started, when it still runs.
inline constexpr FlagKey PlayerExclusive{"Option", "PlayerExclusive", 1, FlagTest::NonZero};

// Section Script: the count key and the line keys share the word Line.
inline constexpr NumberedList ScriptLines{"Script", "Line"};
inline constexpr NumberedStringField ScriptLine{ScriptLines, "Line", "", IniValueLength::Whole};

// Section Required: files the compiler needs.
inline constexpr NumberedList RequiredFiles{"Required", "ItemCount"};
inline constexpr NumberedStringField RequiredFile{RequiredFiles, "Item", "", IniValueLength::Whole};

}  // namespace configuration

}  // namespace kirvo
