#pragma once
// Standard error as the program's messages reach it: every control
// character in them shown escaped (text/ControlCharacters.h), whatever
// wrote the message (the commands, the readers' diagnostics, the argument
// parser's errors, which quote the arguments given).

#include <iosfwd>
#include <streambuf>
#include <string>

namespace orvel::cli {

// For its lifetime, std::cerr writes through this filter.
class TEscapedErrors final : public std::streambuf {
 public:
  TEscapedErrors();
  ~TEscapedErrors() override;
  TEscapedErrors(const TEscapedErrors&) = delete;
  TEscapedErrors& operator=(const TEscapedErrors&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the pending text escaped, keeping back an unfinished UTF-8
  // sequence unless `all`.
  bool Drain(bool all);

  std::streambuf* target_;
  std::string pending_;
};

// Standard error as it is, for the progress bar's own carriage returns.
std::ostream& RawStandardError();

}  // namespace orvel::cli
