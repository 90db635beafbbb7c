#pragma once

// What a failed write of a settings or configuration file shows: the file and
// the reason, with the reason's number. A write refused because the file's
// code page lacks a character says which character, which file and which
// code page, in the user's language; other reasons are the system's.

#include <string>

#include "pipeline/unexpected_error.h"
#include "platform/file_result.h"

namespace kirvo {

UnexpectedError writeFailure(const std::string& file, const FileResult& result, int languageOffset);

// The refusal's text alone (file, character and code page put in), or "" for
// any other failure.
std::string outsideCodePageText(const std::string& file, const FileResult& result, int languageOffset);

}  // namespace kirvo
