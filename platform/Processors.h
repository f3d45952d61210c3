#pragma once

namespace lh {

// How many processors this process may run on (its affinity mask, as
// `taskset` sets it), at least 1: the number of worker threads that keep every
// allowed core busy without crowding one.
int usableProcessors();

}  // namespace lh
