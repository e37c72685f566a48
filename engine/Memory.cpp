#include "engine/Memory.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>  // defines __GLIBC__ when the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvel {
namespace {

std::string Gigabytes(double bytes) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, bytes / (1024.0 * 1024 * 1024),
                                    std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr) + " GB";
}

double PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;  // unknown: do not refuse
  return static_cast<double>(pages) * static_cast<double>(pageSize);
}

}  // namespace

std::string PathsDoNotFitInMemory(std::int64_t rounds, std::size_t trades) {
  const double needed = static_cast<double>(rounds) * static_cast<double>(trades + 1) * 8.0;
  const double available = PhysicalMemoryBytes();
  if (available <= 0 || needed <= available) return {};
  return "This run would need about " + Gigabytes(needed) + " of memory for its paths (" +
         std::to_string(rounds) + " paths of " + std::to_string(trades + 1) +
         " points), more than this machine has (" + Gigabytes(available) + "). Use fewer rounds.";
}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  // Blocks up to 32 MB (the most glibc allows here) come from the heap
  // rather than from mappings of their own, which are unmapped when freed;
  // and the top of the heap is not trimmed until 1 GB lies unused.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
}

}  // namespace orvel
