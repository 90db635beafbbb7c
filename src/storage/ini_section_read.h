#pragma once

// The text of one section of an INI file, found without holding the whole
// file: a settings file of many MB is streamed through a small buffer, and
// only the section asked for is kept. Internal to the INI store.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace kirvo::ini {

namespace fs = std::filesystem;

// The bytes read at a time: small enough to stay in the cache while scanned,
// and to cost little for a small section at the start of a file.
inline constexpr std::size_t kSectionReadChunk = 64 * 1024;

// Bytes read from a file, kept where they were read to: a copy would touch
// every page once more.
class SectionText {
public:
    SectionText() = default;
    SectionText(std::unique_ptr<char[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// The lines of the first section named section (already in the file's
// encoding), from its header line to the line before the next header, or to
// the end; at the start of the file the BOM stays in front. The rules of
// ini_store.h read the same values from this text as from the whole file.
// nullopt when the file has no such section; false when it cannot be read
// (missing, not a regular file).
bool readSectionText(const fs::path& path, std::string_view section, std::optional<SectionText>& text);

}  // namespace kirvo::ini
