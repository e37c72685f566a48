// Writes the desktop entry from its template, with the MimeType key's value
// taken from the table of readers, so the desktop offers the program for
// exactly the files it reads. Runs at build time:
//   orvel-desktop-entry TEMPLATE OUTPUT

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "import/Readers.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: orvel-desktop-entry TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::cerr << "Cannot read \"" << argv[1] << "\".\n";
    return 1;
  }
  const std::string placeholder = "@MIME_TYPES@";
  const std::size_t at = text.find(placeholder);
  if (at == std::string::npos) {
    std::cerr << "\"" << argv[1] << "\" holds no " << placeholder << ".\n";
    return 1;
  }
  text.replace(at, placeholder.size(), orvel::MimeTypeList());
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "Cannot write \"" << argv[2] << "\".\n";
    return 1;
  }
  return 0;
}
