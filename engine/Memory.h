#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvel {

// Asks the C library to keep memory it gets back for reuse instead of
// returning it to the system. A run's path store (up to 80 MB in rows of
// 80 KB) and the chart's copies of it are freed and allocated again at every
// START and every rebuild of the chart; kept, the memory is reused warm
// instead of being handed over page by page again, which on some machines
// costs more than computing the paths. Call once at program start.
void KeepFreedMemoryForReuse();

// When the paths of a run of `rounds` paths over `trades` trades (each path
// holds the initial balance and one point per trade, 8 bytes a point) need
// more memory than the machine has, a message saying how much they would
// need; otherwise empty. Such a run could only end in an allocation failure,
// or with the system ending the program, after minutes of swapping.
std::string PathsDoNotFitInMemory(std::int64_t rounds, std::size_t trades);

}  // namespace orvel
