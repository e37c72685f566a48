#pragma once

namespace orvel {

// Asks the C library to keep memory it gets back for reuse instead of
// returning it to the system. A run's path store (up to 80 MB in rows of
// 80 KB) and the chart's copies of it are freed and allocated again at every
// START and every rebuild of the chart; kept, the memory is reused warm
// instead of being handed over page by page again, which on some machines
// costs more than computing the paths. Call once at program start.
void KeepFreedMemoryForReuse();

}  // namespace orvel
