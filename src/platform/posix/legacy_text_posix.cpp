#include "platform/legacy_text.h"

#include <iconv.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace kirvo::platform {
namespace {

constexpr unsigned kUtf8CodePage = 65001;

// POSIX has no ANSI code page: files from Windows come from a Japanese one
// when the locale is Japanese, else most often from the Western one.
unsigned systemCodePage() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "ja", 2) == 0 ? 932 : 1252;
    }
    return 1252;
}

// One converter per direction and code page and thread: an iconv_t holds
// state and is not to be shared.
struct Converters {
    std::map<std::pair<unsigned, bool>, iconv_t> open;
    ~Converters() {
        for (const auto& [key, cd] : open) {
            if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
        }
    }
};

iconv_t converter(unsigned codePage, bool toUtf8) {
    thread_local Converters converters;
    const auto key = std::make_pair(codePage, toUtf8);
    if (const auto found = converters.open.find(key); found != converters.open.end()) return found->second;
    const std::string name = "CP" + std::to_string(codePage);
    const iconv_t made = toUtf8 ? ::iconv_open("UTF-8", name.c_str()) : ::iconv_open(name.c_str(), "UTF-8");
    converters.open.emplace(key, made);
    return made;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// bytes converted; a sequence the converter rejects becomes replacement and
// conversion goes on after skip(rest) bytes. False when there is no converter.
template <class Skip>
bool convert(iconv_t cd, std::string_view bytes, std::string_view replacement, Skip skip, std::string& out) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut short at the end.
        out.append(replacement);
        const std::size_t step = std::min(inLeft, skip(std::string_view(in, inLeft)));
        in += step;
        inLeft -= step;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

}  // namespace

// The console of POSIX, and so the shell, reads UTF-8.
unsigned resolvedCodePage(unsigned codePage) {
    if (codePage == kAnsiCodePage) {
        const unsigned chosen = chosenLegacyCodePage();
        return chosen != kAnsiCodePage ? chosen : systemCodePage();
    }
    if (codePage == kOemCodePage || codePage == kConsoleOutputCodePage) return kUtf8CodePage;
    return codePage;
}

std::string legacyToUtf8(std::string_view bytes, unsigned codePage) {
    const unsigned page = resolvedCodePage(codePage);
    if (page == kUtf8CodePage || bytes.empty()) return std::string(bytes);
    std::string out;
    const auto oneByte = [](std::string_view) { return std::size_t{1}; };
    if (!convert(converter(page, true), bytes, "\xEF\xBF\xBD", oneByte, out)) return std::string(bytes);
    return out;
}

std::string utf8ToLegacy(std::string_view text, unsigned codePage) {
    const unsigned page = resolvedCodePage(codePage);
    if (page == kUtf8CodePage || text.empty()) return std::string(text);
    std::string out;
    const auto oneCharacter = [](std::string_view rest) {
        return utf8SequenceLength(static_cast<unsigned char>(rest.front()));
    };
    if (!convert(converter(page, false), text, "?", oneCharacter, out)) return std::string(text);
    return out;
}

}  // namespace kirvo::platform
