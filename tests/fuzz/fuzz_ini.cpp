// INI rules on arbitrary file contents and arbitrary section, key and value
// texts. Aborts when a write does not read back (quotes included), touches
// lines it should not, differs between one batch and single writes, or when
// cutting and integer conversion break their contracts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/legacy_text.h"
#include "platform/text.h"
#include "storage/ini_store.h"

namespace {

using kirvo::IniWrite;

#ifdef _WIN32
const std::string kPlatformBreak = "\r\n";
#else
const std::string kPlatformBreak = "\n";
#endif
const std::string kBom = "\xEF\xBB\xBF";
// The rules below are on bytes as they are: no code page conversion.
constexpr unsigned kKeepBytes = 65001;
constexpr unsigned kShiftJis = 932;

void check(bool condition) {
    if (!condition) std::abort();
}

struct Line {
    std::string text, lineBreak;
    bool operator==(const Line&) const = default;
};

std::vector<Line> splitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto end = content.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({content.substr(pos), ""});
            break;
        }
        const std::size_t length = (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
        lines.push_back({content.substr(pos, end - pos), content.substr(end, length)});
        pos = end + length;
    }
    return lines;
}

std::string withoutBreaks(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text;
}

// The text stored after "=" for a written value: inside one more pair of
// double quotes when the value, trimmed, begins and ends with the same quote
// (reading would strip them), else the value itself.
std::string storedForm(const std::string& value) {
    const auto begin = value.find_first_not_of(" \t");
    const auto end = value.find_last_not_of(" \t");
    const bool quoted = begin != std::string::npos && end > begin && (value[begin] == '"' || value[begin] == '\'') &&
                        value[end] == value[begin];
    return quoted ? "\"" + value + "\"" : value;
}

// Texts that read back as written: no line breaks, nothing that trimming or
// the line grammar would change.
std::string wellFormed(std::string text, const std::string& forbidden) {
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0' || forbidden.find(c) != std::string::npos) c = '_';
    }
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

bool isStructurallyUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        if ((lead & 0x80) == 0) length = 1;
        else if ((lead & 0xE0) == 0xC0) length = 2;
        else if ((lead & 0xF0) == 0xE0) length = 3;
        else if ((lead & 0xF8) == 0xF0) length = 4;
        else return false;
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// after is before with exactly one write applied: one value replaced after the
// first "=" of its line, or the key line (and its section header) added, the
// line before an addition at the end getting its missing break. Nothing else.
void checkOnlyTheWrittenLineChanged(const std::string& before, const std::string& after, const IniWrite& write) {
    const auto a = splitLines(before);
    const auto b = splitLines(after);
    check(b.size() >= a.size() && b.size() <= a.size() + 2);
    std::string style = kPlatformBreak;
    for (const auto& line : a) {
        if (!line.lineBreak.empty()) {
            style = line.lineBreak;
            break;
        }
    }
    const std::string section = withoutBreaks(write.section);
    const std::string key = withoutBreaks(write.key);
    const std::string value = storedForm(withoutBreaks(write.value));
    // An added line takes the style, except that a lone CR before an empty LF
    // line would merge with it: CR LF then.
    const auto addedBreakAt = [&](std::size_t index) {
        const bool emptyLfFollows = index + 1 < b.size() && b[index + 1] == Line{"", "\n"};
        return style == "\r" && emptyLfFollows ? std::string("\r\n") : style;
    };

    std::size_t prefix = 0;
    while (prefix < a.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
    const std::vector<Line> aMid(a.begin() + static_cast<long>(prefix), a.end() - static_cast<long>(suffix));
    const std::vector<Line> bMid(b.begin() + static_cast<long>(prefix), b.end() - static_cast<long>(suffix));

    if (aMid.empty() && bMid.empty()) return;  // the value was already there
    if (aMid.size() == 1 && bMid.size() == 1) {
        const auto equals = aMid[0].text.find('=');
        check(equals != std::string::npos);
        check(bMid[0] == Line{aMid[0].text.substr(0, equals + 1) + value, aMid[0].lineBreak});
        return;
    }
    std::vector<Line> added = bMid;
    if (aMid.size() == 1) {
        // the old last line, which lacked a line break
        check(prefix + 1 == a.size() && aMid[0].lineBreak.empty() && !added.empty());
        if (a.size() == 1 && aMid[0].text == kBom && added.size() == 2) {
            check(added[0] == Line{kBom + "[" + section + "]", style});
        } else {
            check(added[0] == Line{aMid[0].text, style});
        }
        added.erase(added.begin());
    } else {
        check(aMid.empty());
    }
    if (added.size() == 2) {
        check(suffix == 0);  // a new section goes at the end
        check(added[0] == Line{"[" + section + "]", style});
        added.erase(added.begin());
    }
    check(added.size() == 1 && added[0] == Line{key + "=" + value, addedBreakAt(prefix + bMid.size() - 1)});
}

void checkCut(const std::string& value, std::size_t limit) {
    const std::string cut = kirvo::ini::cutUtf8(value, limit);
    check(cut.size() <= limit && value.compare(0, cut.size(), cut) == 0);
    if (value.size() <= limit) check(cut == value);
    else check(cut.size() + 3 >= limit);
    if (isStructurallyUtf8(value)) check(isStructurallyUtf8(cut));
}

void checkLeadingInt(const std::string& value) {
    const std::int32_t parsed = kirvo::ini::parseLeadingInt(value);
    const auto start = value.find_first_not_of(" \t");
    if (start == std::string::npos) return check(parsed == 0);
    std::size_t end = start + ((value[start] == '+' || value[start] == '-') ? 1 : 0);
    const std::size_t digits = end;
    while (end < value.size() && value[end] >= '0' && value[end] <= '9') ++end;
    if (end == digits) return check(parsed == 0);
    if (end - digits <= 9) check(parsed == std::stoll(value.substr(start, end - start)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto limit = input.ConsumeIntegralInRange<std::size_t>(0, 64);
    IniWrite first{input.ConsumeRandomLengthString(24), input.ConsumeRandomLengthString(24),
                   input.ConsumeRandomLengthString(80)};
    IniWrite second{input.ConsumeRandomLengthString(24), input.ConsumeRandomLengthString(24),
                    input.ConsumeRandomLengthString(80)};
    const std::string batchPattern = input.ConsumeRandomLengthString(16);
    const std::string content = input.ConsumeRemainingBytesAsString();

    // Raw texts: lines only where the rules put them, and one batch equals single writes.
    const std::string afterFirst = kirvo::ini::applyWrites(content, {first}, kKeepBytes);
    checkOnlyTheWrittenLineChanged(content, afterFirst, first);
    check(kirvo::ini::applyWrites(content, {first, second}, kKeepBytes) ==
          kirvo::ini::applyWrites(afterFirst, {second}, kKeepBytes));

    // Well-formed texts read back exactly, and other keys read as before.
    IniWrite clean{wellFormed(first.section, "]"), wellFormed(first.key, "="), wellFormed(first.value, "")};
    if (!clean.key.empty() && (clean.key[0] == ';' || clean.key[0] == '#' || clean.key[0] == '[')) clean.key[0] = '_';
    const std::string written = kirvo::ini::applyWrites(content, {clean}, kKeepBytes);
    checkOnlyTheWrittenLineChanged(content, written, clean);
    std::string value;
    check(kirvo::ini::lookup(written, clean.section, clean.key, value, kKeepBytes) && value == clean.value);
    if (!(kirvo::equalsNoCase(second.section, clean.section) && kirvo::equalsNoCase(second.key, clean.key))) {
        std::string before, after;
        const bool foundBefore = kirvo::ini::lookup(content, second.section, second.key, before, kKeepBytes);
        const bool foundAfter = kirvo::ini::lookup(written, second.section, second.key, after, kKeepBytes);
        check(foundBefore == foundAfter && before == after);
    }

    // A longer batch over the same few names, so that its writes meet: added
    // sections and keys written again, lines that change what they are.
    const IniWrite pool[] = {first, second, clean, {first.section, second.key, clean.value},
                             {second.section, first.key, first.value}, {clean.section, second.key, second.value}};
    std::vector<IniWrite> batch;
    std::string oneByOne = content;
    for (const char c : batchPattern) {
        batch.push_back(pool[static_cast<unsigned char>(c) % std::size(pool)]);
        oneByOne = kirvo::ini::applyWrites(oneByOne, {batch.back()}, kKeepBytes);
    }
    check(kirvo::ini::applyWrites(content, batch, kKeepBytes) == oneByOne);

    checkCut(second.value, limit);
    checkCut(content, limit);
    checkLeadingInt(first.value);
    checkLeadingInt(second.value);
    kirvo::ini::intValue(second.value, -1);
    kirvo::ini::sectionValues(content, second.section, kKeepBytes);

    // The same batch for a Japanese user (code page 932, UTF-8 by chance read
    // in it): conversions, the choice per write and the BOM rule still give
    // one batch equal to single writes.
    kirvo::platform::chooseLegacyText(kShiftJis, true);
    // A write the code page cannot hold refuses the whole batch.
    std::string converted = content;
    bool refused = false;
    for (const IniWrite& write : batch) {
        std::string next;
        if (!kirvo::ini::applyWrites(converted, {write}, next, kShiftJis)) {
            refused = true;
            break;
        }
        converted = std::move(next);
    }
    std::string batched;
    check(!kirvo::ini::applyWrites(content, batch, batched, kShiftJis) == refused);
    check(refused || batched == converted);
    kirvo::ini::sectionValues(content, second.section, kShiftJis);
    kirvo::platform::chooseLegacyText(kirvo::platform::kAnsiCodePage, false);
    return 0;
}
