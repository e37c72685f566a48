#include "cli/EscapedErrors.h"

#include <iostream>
#include <ostream>

#include "text/ControlCharacters.h"

namespace orvel::cli {

namespace {
std::streambuf* gRawErrors = nullptr;
}  // namespace

TEscapedErrors::TEscapedErrors() : target_(std::cerr.rdbuf()) {
  gRawErrors = target_;
  std::cerr.rdbuf(this);
}

TEscapedErrors::~TEscapedErrors() {
  Drain(true);
  std::cerr.rdbuf(target_);
  gRawErrors = nullptr;
}

TEscapedErrors::int_type TEscapedErrors::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (pending_.size() >= 4096 && !Drain(false)) return traits_type::eof();
  return c;
}

std::streamsize TEscapedErrors::xsputn(const char* text, std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  if (pending_.size() >= 4096 && !Drain(false)) return 0;
  return count;
}

// std::cerr is unit-buffered: every message arrives here whole.
int TEscapedErrors::sync() { return Drain(false) && target_->pubsync() == 0 ? 0 : -1; }

bool TEscapedErrors::Drain(bool all) {
  const std::size_t ready = all ? pending_.size() : CompleteUtf8Prefix(pending_);
  const std::string shown = EscapeControlCharacters(std::string_view(pending_).substr(0, ready));
  pending_.erase(0, ready);
  const auto size = static_cast<std::streamsize>(shown.size());
  return target_->sputn(shown.data(), size) == size;
}

std::ostream& RawStandardError() {
  static std::ostream raw(nullptr);
  raw.rdbuf(gRawErrors != nullptr ? gRawErrors : std::cerr.rdbuf());
  return raw;
}

}  // namespace orvel::cli
