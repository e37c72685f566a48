#pragma once
// The extensions a text names and those the table of readers claims, for
// the tests that hold the programs' texts about readable files to the table.

#include <regex>
#include <set>
#include <string>

#include "import/Readers.h"

namespace orvel::testing_support {

// The extensions a text names: ".csv", ".htm" after a blank or a "/" (so
// not the example names of output options, OUT.csv).
inline std::set<std::string> ExtensionsNamedIn(const std::string& text) {
  static const std::regex kExtension(R"((?:^|[\s/])(\.[a-z]+))");
  std::set<std::string> named;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kExtension);
       it != std::sregex_iterator(); ++it)
    named.insert((*it)[1].str());
  return named;
}

inline std::set<std::string> ExtensionsOfTheTable() {
  std::set<std::string> claimed;
  for (const TReaderEntry& entry : ReaderTable())
    claimed.insert(entry.Extensions.begin(), entry.Extensions.end());
  return claimed;
}

}  // namespace orvel::testing_support
