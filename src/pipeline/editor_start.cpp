/*
 * Opens a file in the user's editor at a line and column, or in its associated program when no
 * editor is set. OpenEditorAt settles which file is meant, takes the basic request from
 * EditorRequest, swaps its plain parameter for the list GoToLineArguments builds, and hands it to
 * the caller's starter. The result carries the file, the program and the outcome, from which
 * EditorOpenMessage makes the text for the user.
 */
#include "pipeline/editor_start.h"

#include <array>
#include <utility>

#include "pipeline/configured_log_messages.h"
#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/process.h"
#include "platform/text.h"
#include "storage/file_utils.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

// $line$, $col$ and $file$ replaced in one pass over word: what a value
// brings in is never looked at again.
std::string replacePlaceMacros(std::string_view word, const std::array<std::pair<std::string_view, std::string>, 3>& values) {
    std::string result;
    std::size_t i = 0;
    while (i < word.size()) {
        bool replaced = false;
        if (word[i] == '$') {
            for (const auto& [name, value] : values) {
                // substr stops at the end of word, so a cut-off macro such as "$lin" just fails to
                // match and its "$" is copied like other text.
                if (equalsNoCase(word.substr(i, name.size()), name)) {
                    result += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) result += word[i++];
    }
    return result;
}

}  // namespace

ShellRequest EditorRequest(const AppState& state, const std::string& file, WindowHandle owner) {
    ShellRequest request;
    request.showCommand = ShowCommandFromState(readInt(settings::EditorWindowState, state.SettingsFile));
    request.owner = owner;
    request.workingFolder = ProgramFolder();
    // Here parameters stays empty, which OpenEditorAt takes as the sign that no editor of the
    // user's own is to be started.
    if (readFlag(settings::UseAssociatedEditor, state.SettingsFile)) {
        request.program = file;
    } else {
        request.program = ExpandSystemMacros(readString(settings::Editor, state.SettingsFile));
        request.parameters = file;
    }
    return request;
}

std::vector<std::string> GoToLineArguments(std::string_view pattern, const std::string& file, std::int64_t line,
                                           std::int64_t column, const MacroEnvironment& environment) {
    const std::array<std::pair<std::string_view, std::string>, 3> values{{
        {"$line$", std::to_string(line < 1 ? 1 : line)},
        {"$col$", std::to_string(column < 1 ? 1 : column)},
        {"$file$", file},
    }};
    std::vector<std::string> words = TemplateWords(pattern);
    if (words.empty()) words = {"$file$"};
    std::vector<std::string> arguments;
    for (const std::string& word : words) {
        // The place values go in last, so a file name that contains macro text is not expanded.
        // Each word makes exactly one argument: "$file$:$line$" with /my songs/a.mml and 12 gives
        // the single argument "/my songs/a.mml:12", space included.
        arguments.push_back(replacePlaceMacros(ExpandSystemMacros(word, environment), values));
    }
    return arguments;
}

EditorOpenResult OpenEditorAt(AppState& state, const std::string& targetFile, const SourcePlace& place,
                              WindowHandle owner, const ProgramStarter& start) {
    EditorOpenResult result;
    result.file = targetFile.empty() ? place.file : MessageFilePath(place.file, targetFile);
    // Without a target there is no folder to resolve against, so the name is reported as missing
    // just as the message gave it.
    if (targetFile.empty() || !isRegularFile(result.file)) {
        result.outcome = EditorOpen::FileMissing;
        return result;
    }
    ShellRequest request = EditorRequest(state, result.file, owner);
    if (request.parameters.empty() || request.program.empty()) {
        // No editor: the associated program. The file is opened, never run:
        // an executable would run under its association.
        if (platform::findProgram(result.file)) {
            result.outcome = EditorOpen::IsProgram;
            return result;
        }
        request.program = result.file;
        request.parameters.clear();
        request.documentOnly = true;
    } else {
        // EditorRequest put the file in parameters; it now travels in arguments instead, at the
        // spot the template gives it.
        request.parameters.clear();
        request.arguments = GoToLineArguments(readString(settings::EditorGoToLine, state.SettingsFile), result.file,
                                              place.line, place.column, nativeMacroEnvironment());
    }
    // Set before the start, because the NotStarted message names this program.
    result.program = request.program;
    result.outcome = start(state, request).started ? EditorOpen::Started : EditorOpen::NotStarted;
    return result;
}

std::string EditorOpenMessage(const EditorOpenResult& result, int languageOffset) {
    switch (result.outcome) {
    case EditorOpen::FileMissing:
        return LoadResString(strings::kEditorFileMissing, languageOffset) + result.file;
    case EditorOpen::IsProgram:
        return LoadResString(strings::kEditorFileIsProgram, languageOffset) + result.file;
    case EditorOpen::NotStarted:
        return FileName(result.program) + LoadResString(strings::kProgramNotStarted, languageOffset);
    case EditorOpen::Started:
        break;
    }
    // An editor that started needs no message, so the caller gets empty text.
    return "";
}

}  // namespace kirvo
