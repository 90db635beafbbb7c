#pragma once

#include <filesystem>
#include <string>

namespace kirvo::test {

// A fresh program folder for one test: a temporary directory that KIRVO_HOME
// points to while the object lives. Removed with everything in it afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder with one trailing separator, as the program reports it.
    std::string folder() const;
    // folder() + relative, with any parent folders created.
    std::string path(const std::string& relative) const;
    // Writes bytes to folder() + relative and returns the full path.
    std::string writeFile(const std::string& relative, const std::string& bytes) const;
    static std::string readFile(const std::string& fullPath);

private:
    std::filesystem::path root_;
    std::string previousHome_;
    bool hadPreviousHome_ = false;
};

}  // namespace kirvo::test
