#pragma once
// Writing output files: a regular file is replaced whole or not at all;
// what is not a regular file (a device, a FIFO, the program's standard
// output) is written in place and never renamed over.

#include <functional>
#include <string>
#include <string_view>

namespace orvel {

// What an output path names. "-" names the standard output, and so does a
// path that is the very file the standard output goes to (/dev/stdout, or
// the file it was redirected to).
enum class TOutputKind {
  File,            // a regular file, or nothing yet: replaced atomically
  StandardOutput,  // written to the standard output in place
  Device,          // a device or a FIFO: written in place
  Folder,          // refused
  Other,           // a socket or anything else: refused
};
TOutputKind OutputKindOf(const std::string& path);

// True when `a` and `b` name the same file: the same device and inode when
// both exist (so links and other spellings count), the same absolute path
// when either does not exist yet. "-" is the same as the standard output.
bool IsSameFile(const std::string& a, const std::string& b);

// Why `path` cannot be written, found before any work is done: it is a
// folder or a socket, or it is a new or regular file whose folder is missing
// or may not be written by this user. Empty when nothing stands in the way
// (a write may still fail, for example on a full disk).
std::string CannotWriteReason(const std::string& path);

// Refuses an output that is the trade list being read:
// "\"PATH\" is the trade list being read; choose another file."
std::string WritesOverInputMessage(const std::string& path);

using TTextSink = std::function<void(std::string_view)>;

// Writes the text that `produce` hands to its sink, in any number of pieces,
// to `path` by its kind: a regular file (or a new one) is written to a
// temporary file beside it and put in its place only when everything was
// written, so a failed write never leaves a truncated file where a good one
// stood; the standard output, a device or a FIFO is written in place. Throws
// TFileError naming the path and the reason; a folder or a socket is refused
// the same way.
void SaveFileAtomically(const std::string& path,
                        const std::function<void(const TTextSink&)>& produce);

// The same for a text held whole.
void SaveFileAtomically(const std::string& path, std::string_view text);

}  // namespace orvel
