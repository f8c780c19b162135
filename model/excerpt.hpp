// Short quotations of file text for error messages.
//
// A damaged file can hold a record of many lines or a single word of a hundred megabytes; a
// message quotes only the beginning of such a text, so that it stays one readable line on the
// error stream and in a message box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qz {

// The first line of `text`, at most `maxChars` characters (UTF-8 sequences are kept whole),
// followed by "…" when anything was left out.
std::string excerpt(std::string_view text, std::size_t maxChars = 60);

// The line number (from 1) of the byte at `offset` of `text`.
std::size_t lineOfOffset(std::string_view text, std::size_t offset);

}  // namespace qz
