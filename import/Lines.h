#pragma once
// Line splitting shared by the readers, without copying the lines.

#include <string_view>

namespace orvel {

// The position of the first CR or LF at or after `from`; text.size() when
// there is none. (A plain loop: find_first_of calls memchr for every
// character.)
inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

// Calls `onLine` for each line of `text`, in order. A line ends at CR, LF or
// CR LF; a line break at the very end does not start a further line, every
// other one does (so "a\n\n" is the lines "a" and "").
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
  std::size_t start = 0;
  const std::size_t size = text.size();
  while (start < size) {
    const std::size_t end = FindLineBreak(text, start);
    if (end == size) {
      onLine(text.substr(start));
      return;
    }
    onLine(text.substr(start, end - start));
    bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
}

// Whether ForEachLine would give `text` in more than one line: a line break
// with something after it. Looks no further than the first break.
inline bool HasSeveralLines(std::string_view text) {
  const std::size_t end = FindLineBreak(text, 0);
  if (end >= text.size()) return false;
  const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return end + (crlf ? 2 : 1) < text.size();
}

}  // namespace orvel
