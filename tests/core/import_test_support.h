#pragma once
// Temporary files and fixture paths for the import tests.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "import/Regional.h"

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
