/*
 * Gives the failures that have no errno a standard error category, so that they travel as
 * std::error_code and yield readable messages.
 */
#include "platform/file_result.h"

#include <string>

namespace kirvo {
namespace {

class FileFailureCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "kirvo-file"; }
    std::string message(int value) const override {
        switch (static_cast<FileFailure>(value)) {
            case FileFailure::NotARegularFile: return "Not a regular file";
            case FileFailure::NotText: return "Not a text file";
            case FileFailure::OutsideCodePage: return "A character is not in the file's code page";
        }
        return "File error";
    }
};

}  // namespace

const std::error_category& fileFailureCategory() {
    // Error codes compare their category by address, so all must share this one object, built on
    // first use.
    static const FileFailureCategory category;
    return category;
}

}  // namespace kirvo
