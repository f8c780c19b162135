// Plug-in files (`.qzp`) and the hook lists through which plug-ins register themselves.
//
// A plug-in file is a compressed interpreter script:
//   offset 0: C, length of the zlib stream (4 bytes, unsigned, little-endian)
//   offset 4: U, length of the text after inflation (4 bytes, unsigned, little-endian)
//   offset 8: C bytes of zlib stream (RFC 1950); bytes after it are ignored.
// The header's sizes are not trusted for memory: a stream longer than the rest of the file is
// refused, the text is inflated in bounded steps and a text beyond kMaxPluginText is refused.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace qz::plugins {

// Upper bound of an inflated plug-in text.
inline constexpr std::size_t kMaxPluginText = 64u * 1024u * 1024u;

// The inflated text of a plug-in file's bytes. A stream that inflates to fewer bytes than U
// gives those bytes. Throws tcl::Error("can not load plugin") for a short header, a stream
// length beyond the file, a corrupt or truncated stream, or a text longer than U or than
// kMaxPluginText.
std::string inflatePlugin(std::string_view fileBytes);

// Reads, inflates and evaluates one plug-in file at global level (`load_plugin`). Returns the
// interpreter's completion code; the result (or the plug-in's own error) is left in the
// interpreter. Only a regular file is read, and only the C bytes its header announces once C
// is checked against the file's size. Errors: "can not open plugin" (missing, a folder, a
// device, a FIFO), "can not load plugin" (every other fault of the file); a failing script writes
// "can not run the plugin" to the standard error stream and keeps its own message and trace.
int loadPlugin(Tcl_Interp* interp, const std::string& path);

// Creates the global command `load_plugin` and the empty hook lists
// skating::plugins(IO) (pairs: label, command) and skating::plugins(print) (groups of four:
// label, category, item, command), unless they exist already.
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::plugins
