#pragma once

// The lines of a log that may hold a message in a built-in form, found in the
// one pass that finds the line ends. Only log_messages.cpp includes it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pipeline/log_messages.h"

namespace kirvo::detail {

// Calls onLine(index, line, forms) for the lines ForEachLogLine gives that
// may hold a message in a built-in form, with the forms it may hold: each
// form needs a ':' or '(' right before a digit, or "line" in any case before
// a blank (or the '-' of "line-char"). Where the processor allows, 64 bytes
// are looked at a time without a branch on their content, giving a mask of
// the bytes that end a line and one of the bytes that open a form; a block
// that opens none, inside lines that opened none, only counts its lines.
class CandidateLines {
public:
    explicit CandidateLines(std::string_view text)
        : text_(text), bytes_(reinterpret_cast<const unsigned char*>(text.data())), size_(text.size()) {}

    template <typename OnLine>
    void forEach(OnLine&& onLine) {
        std::size_t at = 0;
#if defined(__SSE2__)
        // The byte past a block is read for what follows its last byte.
        for (; at + 65 <= size_; at += 64) {
            std::uint64_t cr = 0, lf = 0, opens = 0;
#pragma GCC unroll 4
            for (unsigned part = 0; part < 4; ++part) {
                const Marks m = marksAt(at + 16 * part);
                cr |= m.cr << (16 * part);
                lf |= m.lf << (16 * part);
                opens |= m.opens << (16 * part);
            }
            // CR LF ends one line, at its CR.
            const std::uint64_t ends = cr | lf;
            const std::uint64_t lineEnds = cr | (lf & ~((cr << 1) | crBefore_));
            crBefore_ = cr >> 63;
            if ((opens | forms_) == 0) {
                index_ += bitCount(lineEnds);
                if (ends != 0) start_ = at + 64 - static_cast<std::size_t>(__builtin_clzll(ends));
                continue;
            }
            for (std::uint64_t each = ends; each != 0; each &= each - 1) {
                const auto bit = static_cast<unsigned>(__builtin_ctzll(each));
                const std::uint64_t before = opens & ((std::uint64_t{1} << bit) - 1);
                if (before != 0) addForms(at, before);
                opens &= ~before;
                endLineAt(at + bit, (lineEnds >> bit) & 1u, onLine);
            }
            if (opens != 0) addForms(at, opens);
        }
#endif
        for (; at < size_; ++at) {
            const unsigned char c = bytes_[at];
            if (c == '\n' || c == '\r') {
                endLineAt(at, c == '\r' || at == 0 || bytes_[at - 1] != '\r', onLine);
            } else if (opensMessageAt(at)) {
                forms_ |= formOpenedBy(c);
            }
        }
        if (start_ < size_ && forms_) onLine(index_, text_.substr(start_), forms_);
    }

private:
#if defined(__SSE2__)
    struct Marks {
        std::uint64_t cr, lf, opens;
    };

    __m128i load(std::size_t at) const { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + at)); }
    static __m128i same(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
    // Folding in 0x20 makes each letter its lower case and leaves no other
    // byte equal to one.
    static __m128i sameNoCase(__m128i v, char lower) { return same(_mm_or_si128(v, _mm_set1_epi8(0x20)), lower); }
    static std::uint64_t mask(__m128i v) { return static_cast<std::uint64_t>(_mm_movemask_epi8(v)); }

    // The marks of the sixteen bytes at from (reading one more): the line
    // ends, and the ':' and '(' before a digit and the "li" that may open a
    // form ("li" is rare enough in a log for the rest of "line " to be looked
    // at only where it is, in addForms).
    Marks marksAt(std::size_t from) const {
        const __m128i v = load(from);
        const __m128i next = load(from + 1);
        // A digit is a byte that '0' takes below ten.
        const __m128i digitNext = _mm_cmplt_epi8(_mm_add_epi8(next, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                                 _mm_set1_epi8(static_cast<char>(0x80 + 10)));
        const __m128i numberOpens = _mm_and_si128(_mm_or_si128(same(v, ':'), same(v, '(')), digitNext);
        const __m128i li = _mm_and_si128(sameNoCase(v, 'l'), sameNoCase(next, 'i'));
        return {mask(same(v, '\r')), mask(same(v, '\n')), mask(_mm_or_si128(numberOpens, li))};
    }

    // The forms the marks in opens (of the block at) open: each ':' and '('
    // does, an "li" only as the start of "line" before a blank or '-'.
    void addForms(std::size_t at, std::uint64_t opens) {
        for (; opens != 0; opens &= opens - 1) {
            const std::size_t mark = at + static_cast<std::size_t>(__builtin_ctzll(opens));
            if ((bytes_[mark] | 0x20) != 'l' || opensMessageAt(mark)) forms_ |= formOpenedBy(bytes_[mark]);
        }
    }

    // The bits set in a mask, without the library call the compiler makes of
    // a population count for processors that may lack one.
    static std::size_t bitCount(std::uint64_t mask) {
        mask = mask - ((mask >> 1) & 0x5555555555555555u);
        mask = (mask & 0x3333333333333333u) + ((mask >> 2) & 0x3333333333333333u);
        mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return static_cast<std::size_t>((mask * 0x0101010101010101u) >> 56);
    }
#endif

    static unsigned formOpenedBy(unsigned char c) {
        return c == ':' ? kColonForm : c == '(' ? kParenForm : kLineWordForms;
    }

    // A ':' or '(' followed by a digit, or "line" in any case followed by a
    // blank or '-'.
    bool opensMessageAt(std::size_t at) const {
        const unsigned char c = bytes_[at];
        const auto digit = [&](std::size_t i) { return i < size_ && bytes_[i] >= '0' && bytes_[i] <= '9'; };
        if (c == ':' || c == '(') return digit(at + 1);
        return at + 4 < size_ && (c | 0x20) == 'l' && (bytes_[at + 1] | 0x20) == 'i' &&
               (bytes_[at + 2] | 0x20) == 'n' && (bytes_[at + 3] | 0x20) == 'e' &&
               (bytes_[at + 4] == ' ' || bytes_[at + 4] == '\t' || bytes_[at + 4] == '-');
    }

    // The CR or LF at at; it ends a line unless it is the LF of a CR LF.
    template <typename OnLine>
    void endLineAt(std::size_t at, bool endsLine, OnLine& onLine) {
        if (endsLine) {
            if (forms_) onLine(index_, text_.substr(start_, at - start_), forms_);
            ++index_;
            forms_ = 0;
        }
        start_ = at + 1;
    }

    std::string_view text_;
    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t index_ = 0;
    std::size_t start_ = 0;
    unsigned forms_ = 0;
#if defined(__SSE2__)
    std::uint64_t crBefore_ = 0;  // the block before ended in a CR
#endif
};

}  // namespace kirvo::detail
