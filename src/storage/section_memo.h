#pragma once

// What a reader made of one section of an INI file, kept with the section's
// bytes: a reader that reads the same long list again and again (at every
// activation of a window, before and after every save) still reads the file
// each time, and makes the list again only when the section's bytes differ.

#include <optional>
#include <string>
#include <string_view>

#include "storage/ini_store.h"

namespace kirvo {

template <class Made>
class SectionMemo {
public:
    // make(file), which must read nothing of file but section, made within a
    // read scope so that it parses the very bytes compared here; when those
    // are the bytes of the last call for the same file and section, the
    // result of that call is given instead.
    template <class Make>
    const Made& of(const std::string& file, std::string_view section, Make make) {
        const IniReadScope scope;
        const std::optional<std::string_view> text = ScopedSectionText(file, section);
        if (text && text_ && *text == *text_ && file == file_ && section == section_) return made_;
        text_.reset();
        made_ = make(file);
        file_ = file;
        section_ = section;
        if (text) text_ = std::string(*text);
        return made_;
    }

private:
    std::string file_;
    std::string section_;
    std::optional<std::string> text_;  // the bytes made_ was made of
    Made made_{};
};

}  // namespace kirvo
