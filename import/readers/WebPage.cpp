// A web page saved under a list's extension (a report saved from a browser
// as .csv or .txt, a download that returned a login page): its styles and
// scripts hold numbers, none of which is a trade, so the page is named for
// what it is instead of being read.

#include <string>

#include "import/Reading.h"
#include "text/Numbers.h"
#include "text/Utf8.h"

namespace orvel {
namespace {

// HTML begins with markup: a doctype, a comment or an element, and one of
// the page's own elements stands near the start.
bool LooksLikeWebPage(std::string_view text) {
  const std::string_view content = TrimBlanks(text);
  if (content.empty() || content[0] != '<') return false;
  const std::string head = LowerAscii(content.substr(0, 2048));
  for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body", "<table"}) {
    const std::size_t at = head.find(tag);
    if (at == std::string::npos) continue;
    const std::size_t after = at + tag.size();
    // "<html>", "<html lang=...>", "<!doctype html>", not "<htmlfoo".
    if (after == head.size() || head[after] == '>' || head[after] == ' ' || head[after] == '\t' ||
        head[after] == '\r' || head[after] == '\n' || head[after] == '/')
      return true;
  }
  return false;
}

}  // namespace

TReading ReadWebPage(const TReaderInput& input) {
  TReading reading;
  if (!LooksLikeWebPage(input.Text)) return reading;
  reading.Recognized = true;
  reading.Reason = "the file is a web page (HTML)";
  reading.Problem =
      "This file is a web page (HTML), not a list of trades, so nothing was read from it. A "
      "MetaTrader report saved from a browser reads when its name ends in .htm or .html; a "
      "list of trades is a CSV export or one number a line.";
  return reading;
}

}  // namespace orvel
