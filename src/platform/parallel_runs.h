#pragma once

// Work on many independent things split over a few threads: each thread takes
// one contiguous run of the indexes, so whatever the work writes at its own
// index comes out in the same order as done one after the other.

#include <cstddef>
#include <functional>

namespace kirvo::platform {

// Calls work(begin, end) for runs that together cover [0, count) once, on up
// to four threads (the calling one among them) and never more than the
// machine has cores; a run holds at least minimumRun indexes, so little work
// stays on the calling thread alone. Returns once every run is done; the
// first exception a run threw is thrown again here.
void forEachRunInParallel(std::size_t count, std::size_t minimumRun,
                          const std::function<void(std::size_t begin, std::size_t end)>& work);

}  // namespace kirvo::platform
