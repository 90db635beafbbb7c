/*
 * Builds the wording of message boxes: ErrorMessageText(5, "Denied", "Save") gives "Denied
 * (5:Save)", and any kind other than Check gets the Error title.
 */
#include "pipeline/prompter.h"

#include "storage/program_paths.h"

namespace kirvo {

std::string ErrorMessageText(int number, std::string_view description, std::string_view place) {
    std::string text(description);
    text += " (";
    text += std::to_string(number);
    text += ':';
    text += place;
    text += ')';
    return text;
}

std::string MessageTitle(MessageKind kind) {
    std::string title(kProgramTitle);
    title += kind == MessageKind::Check ? " - Check" : " - Error";
    return title;
}

}  // namespace kirvo
