// Formatting catalogue texts that take arguments.
#pragma once

#include <tcl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::i18n {

// Fills a format pattern of the catalogue with its arguments, by the percent conventions:
// `%s`, `%d` (and the other conversions of the interpreter's format: i u x X o c f e g G, with
// flags, width and precision) take the next argument; `%<n>$s`, `%<n>$d` take argument n
// (counted from 1), so that a translation may reorder them; `%%` is a percent sign.
// A translated text is data typed by a user, so nothing in it may fail: a placeholder naming an
// argument that is not given stays as it is written, `%d` given a text that is not a number
// shows that text, and an unknown conversion is copied unchanged.
// A width or precision above kMaxFieldWidth (`%1$400000000s`) would make every use of the text
// fill gigabytes: such a placeholder stays as written.
std::string format(std::string_view pattern, const std::vector<std::string>& args);

// The widest width or precision a placeholder may have.
constexpr int kMaxFieldWidth = 255;

// The first placeholder of `pattern` whose width or precision is above kMaxFieldWidth (as
// written, cut after its conversion character), or nothing. Language files are refused such a
// text when they are read.
std::optional<std::string> oversizedPlaceholder(std::string_view pattern);

// The catalogue text of `key` filled with `args`.
// Reads: msg(<key>)
std::string formatMessage(Tcl_Interp* interp, std::string_view key,
                          const std::vector<std::string>& args);

}  // namespace qz::i18n
