/*
 * Words a failed write for the user, with a translated text for a character the code page lacks
 * and fileFailure's wording for any other reason.
 */
#include "pipeline/write_failure.h"

#include "pipeline/string_ids.h"
#include "pipeline/string_table.h"
#include "platform/text.h"

namespace kirvo {

std::string outsideCodePageText(const std::string& file, const FileResult& result, int languageOffset) {
    if (result.error() != make_error_code(FileFailure::OutsideCodePage)) return {};
    std::string text = LoadResString(strings::kCharacterOutsideCodePage, languageOffset);
    text = replaceAll(text, "%1", result.character());
    text = replaceAll(text, "%2", std::to_string(result.codePage()));
    // The path goes in last, so a "%1" or "%2" within a file name is left as it is.
    return replaceAll(text, "%3", file);
}

UnexpectedError writeFailure(const std::string& file, const FileResult& result, int languageOffset) {
    std::string refused = outsideCodePageText(file, result, languageOffset);
    // Empty means another kind of failure.
    if (refused.empty()) return fileFailure(file, result.error());
    return UnexpectedError{result.error().value(), std::move(refused)};  // numbered as fileFailure numbers it
}

}  // namespace kirvo
