#include "storage/ini_section_read.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/file_read.h"
#include "platform/text.h"
#include "storage/ini_lines.h"

namespace kirvo::ini {
namespace {

constexpr std::size_t kChunk = kSectionReadChunk;

// The bytes of the file in view from base on; more() appends the next
// chunk. A buffer of its own: a string would clear each chunk before the
// read fills it.
class Stream {
public:
    // Fails for what is no regular file: a FIFO or a device is never opened
    // to wait on.
    bool open(const fs::path& path) { return static_cast<bool>(in_.open(path)); }

    // Room for the rest of the file, whose size is known: pages that the
    // reads never reach are never touched.
    void reserveRest(std::size_t fileSize) {
        if (fileSize > base_ + size_) reserve(fileSize - base_ + 1);
    }
    // The bytes in view; a short section of a long chunk moves to a buffer
    // of its size, so that many kept sections hold little memory.
    SectionText take() {
        if (capacity_ - size_ > 4096) {
            auto fitted = std::make_unique_for_overwrite<char[]>(size_);
            if (size_ > 0) std::memcpy(fitted.get(), buffer_.get(), size_);
            return SectionText(std::move(fitted), size_);
        }
        return SectionText(std::move(buffer_), size_);
    }

    bool ended() const { return ended_; }
    std::string_view data() const { return {buffer_.get(), size_}; }
    bool atFileStart() const { return base_ == 0; }

    void more() {
        if (capacity_ == size_) reserve(size_ + kChunk);
        const std::size_t ask = std::min(capacity_ - size_, kChunk);
        const std::size_t got = in_.read(buffer_.get() + size_, ask);
        size_ += got;
        if (got < ask) ended_ = true;
    }

    // Forgets the bytes before pos.
    void dropBefore(std::size_t pos) {
        std::memmove(buffer_.get(), buffer_.get() + pos, size_ - pos);
        size_ -= pos;
        base_ += pos;
    }
    void cutAt(std::size_t pos) { size_ = pos; }

private:
    void reserve(std::size_t wanted) {
        if (wanted <= capacity_) return;
        const std::size_t capacity = std::max(wanted, capacity_ * 2);
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
        buffer_ = std::move(bigger);
        capacity_ = capacity;
    }

    platform::RegularFileReader in_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t base_ = 0;
    bool ended_ = false;
};

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// nextHeaderCandidate of ini_lines.h for a view that may start inside the
// file: only its first position at the file's start may hold the BOM.
std::size_t candidate(std::string_view data, std::size_t from, bool fileStart) {
    for (std::size_t pos = from; pos < data.size();) {
        const void* hit = std::memchr(data.data() + pos, '[', data.size() - pos);
        if (!hit) break;
        const auto bracket = static_cast<std::size_t>(static_cast<const char*>(hit) - data.data());
        std::size_t start = bracket;
        while (start > from && (data[start - 1] == ' ' || data[start - 1] == '\t')) --start;
        if (start == from || isBreak(data[start - 1])) return start;
        if (fileStart && from == 0 && start == kBom.size() && data.starts_with(kBom)) return 0;
        pos = bracket + 1;
    }
    return std::string_view::npos;
}

std::size_t lineEnd(std::string_view data, std::size_t from) {
    for (std::size_t i = from; i < data.size(); ++i) {
        if (isBreak(data[i])) return i;
    }
    return std::string_view::npos;
}

std::size_t afterBreak(std::string_view data, std::size_t end) {
    return data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n' ? end + 2 : end + 1;
}

// Where the last line of data begins: what must be kept when more comes.
std::size_t lastLineStart(std::string_view data, std::size_t from) {
    for (std::size_t i = data.size(); i > from; --i) {
        if (isBreak(data[i - 1])) return i;
    }
    return from;
}

}  // namespace

bool readSectionText(const fs::path& path, std::string_view section, std::optional<SectionText>& text) {
    text.reset();
    Stream stream;
    if (!stream.open(path)) return false;
    stream.more();

    // The header of the section.
    std::size_t pos = 0;
    for (;;) {
        const std::string_view data = stream.data();
        const std::size_t start = candidate(data, pos, stream.atFileStart());
        if (start == std::string_view::npos) {
            if (stream.ended()) return true;
            stream.dropBefore(lastLineStart(data, pos));
            pos = 0;
            stream.more();
            continue;
        }
        const std::size_t end = lineEnd(data, start);
        if (end == std::string_view::npos && !stream.ended()) {
            stream.dropBefore(start);
            pos = 0;
            stream.more();
            continue;
        }
        const std::string_view line = data.substr(start, end - start);
        std::string_view name;
        if (sectionHeader(line, stream.atFileStart() && start == 0, name) && equalsNoCase(name, section)) {
            pos = end == std::string_view::npos ? data.size() - start : afterBreak(data, end) - start;
            stream.dropBefore(start);
            break;
        }
        if (end == std::string_view::npos) return true;
        pos = afterBreak(data, end);
    }

    // Its lines, up to the next header. A section longer than a chunk gets
    // room for the rest of the file at once, instead of growing step by step.
    bool roomForRest = false;
    const auto more = [&] {
        if (!std::exchange(roomForRest, true)) {
            std::error_code error;
            const std::uintmax_t fileSize = fs::file_size(path, error);
            if (!error) stream.reserveRest(static_cast<std::size_t>(fileSize));
        }
        stream.more();
    };
    for (;;) {
        const std::string_view data = stream.data();
        const std::size_t start = candidate(data, pos, false);
        if (start == std::string_view::npos) {
            if (stream.ended()) break;
            pos = lastLineStart(data, pos);
            more();
            continue;
        }
        const std::size_t end = lineEnd(data, start);
        if (end == std::string_view::npos && !stream.ended()) {
            pos = start;
            more();
            continue;
        }
        std::string_view name;
        if (sectionHeader(data.substr(start, end - start), false, name)) {
            stream.cutAt(start);
            break;
        }
        if (end == std::string_view::npos) break;
        pos = afterBreak(data, end);
    }
    text = stream.take();
    return true;
}

}  // namespace kirvo::ini
