#pragma once
// Line splitting shared by the readers, without copying the lines.

#include <string_view>

namespace orvel {

// Calls `onLine` for each line of `text`, in order. A line ends at CR, LF or
// CR LF; a line break at the very end does not start a further line, every
// other one does (so "a\n\n" is the lines "a" and "").
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      onLine(text.substr(start));
      return;
    }
    onLine(text.substr(start, end - start));
    bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    start = end + (crlf ? 2 : 1);
  }
}

}  // namespace orvel
