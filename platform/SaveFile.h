#pragma once
// Writing output files whole or not at all.

#include <functional>
#include <string>
#include <string_view>

namespace orvel {

// Writes the text that `produce` hands to its sink, in any number of pieces,
// to a temporary file beside `path`, and puts it in place of `path` only when
// everything was written: a failed write never leaves a truncated file where
// a good one stood. Throws TFileError naming the path and the reason.
void SaveFileAtomically(
    const std::string& path,
    const std::function<void(const std::function<void(std::string_view)>&)>& produce);

// The same for a text held whole.
void SaveFileAtomically(const std::string& path, std::string_view text);

}  // namespace orvel
