#pragma once

// Finding a log's line ends, sixteen bytes at a time where the processor
// allows.

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kirvo::detail {

// Calls onEnd(at) for each LF and CR in bytes, in order.
template <typename OnEnd>
void scanLineEnds(const unsigned char* bytes, std::size_t size, OnEnd&& onEnd) {
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; at + 16 <= size; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ends)); mask != 0; mask &= mask - 1) {
            onEnd(at + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#endif
    for (; at < size; ++at) {
        if (bytes[at] == '\n' || bytes[at] == '\r') onEnd(at);
    }
}

}  // namespace kirvo::detail
