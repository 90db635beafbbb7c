/*
 * Gives a test a directory of its own under the system's temporary folder and points KIRVO_HOME at
 * it until the object is destroyed. The constructor saves the old value of the variable before
 * replacing it, and the destructor puts it back and then deletes the directory. The variable
 * belongs to the whole process, so objects that overlap must end in reverse order of creation.
 */
#include "support/temp_program_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/fs_path.h"

namespace kirvo::test {
namespace {

void setEnv(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void unsetEnv(const char* name) {
#ifdef _WIN32
    // An empty value makes _putenv_s remove the variable.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

}  // namespace

TempProgramFolder::TempProgramFolder() {
    std::random_device device;
    std::mt19937_64 random(device());
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a directory that already exists, which draws another
    // number; other failures throw.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("kirvo-test-" + std::to_string(random() % 1000000000ULL));
        if (std::filesystem::create_directory(candidate)) {
            root_ = candidate;
            break;
        }
    }
    if (root_.empty()) throw std::runtime_error("cannot create a temporary program folder");
    if (const char* previous = std::getenv("KIRVO_HOME")) {
        hadPreviousHome_ = true;
        previousHome_ = previous;
    }
    setEnv("KIRVO_HOME", platform::fromFsPath(root_));
}

TempProgramFolder::~TempProgramFolder() {
    if (hadPreviousHome_) setEnv("KIRVO_HOME", previousHome_);
    else unsetEnv("KIRVO_HOME");
    // With an error_code the removal reports a failure instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempProgramFolder::folder() const {
    return platform::fromFsPath(root_) + static_cast<char>(std::filesystem::path::preferred_separator);
}

std::string TempProgramFolder::path(const std::string& relative) const {
    auto full = root_ / platform::toFsPath(relative).make_preferred();
    std::filesystem::create_directories(full.parent_path());
    return platform::fromFsPath(full);
}

std::string TempProgramFolder::writeFile(const std::string& relative, const std::string& bytes) const {
    const std::string full = path(relative);
    std::ofstream out(platform::toFsPath(full), std::ios::binary | std::ios::trunc);
    out << bytes;
    return full;
}

// A file that cannot be opened reads as an empty string.
std::string TempProgramFolder::readFile(const std::string& fullPath) {
    std::ifstream in(platform::toFsPath(fullPath), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace kirvo::test
