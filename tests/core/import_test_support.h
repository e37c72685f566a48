#pragma once
// Temporary files and fixture paths for the import tests, and the older
// file-level calls the tests still use.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "import/Import.h"
#include "import/Readers.h"
#include "import/TradeList.h"
#include "text/Regional.h"

namespace orvel::testing_support {

inline const TRegionalSettings kDotComma{".", ","};
inline const TRegionalSettings kCommaDot{",", "."};

inline std::string FixturePath(const std::string& name) {
  return std::string(ORVEL_FIXTURES_DIR) + "/" + name;
}

// A fresh folder, removed with everything in it at the end of the test.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvel-import-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a temp folder");
    path_ = pattern;
  }
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }

  // Writes the bytes as they are and returns the file's path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    std::string path = Path(name);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace orvel::testing_support

namespace orvel {

// The older calls by path, which the program no longer makes: it classifies
// a file once with ClassifyTradeFile and reads it with ReadTradeValues.

// The kind of a file by extension and, for HTML, by its marker line.
inline TSourceKind ClassifySource(const std::string& fileName) {
  return ClassifyTradeFile(fileName).Kind;
}

// Whether the file holds the tester report's marker, whatever its extension;
// false for a missing file.
inline bool IsTesterReport(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  return ClassifyText(skHtmlGeneral, ReadTextFile(fileName)) == skHtmlTester;
}

// ReadTesterReport with its diagnostic line on the standard output.
inline TDoubleDynArray ReadTesterReport(const std::string& path,
                                        const TRegionalSettings& regional) {
  return ReadTesterReport(path, regional, std::cout);
}

}  // namespace orvel
