/*
 * Cuts file text down to a quotable beginning and turns byte offsets into line numbers for
 * messages.
 */
#include "model/excerpt.hpp"

#include <algorithm>

namespace qz {

std::string excerpt(std::string_view text, std::size_t maxChars) {
    std::size_t lineEnd = std::min(text.find_first_of("\r\n"), text.size());
    std::size_t end = 0, chars = 0;
    while (end < lineEnd && chars < maxChars) {
        ++end;
        // Continuation bytes of a UTF-8 sequence belong to the character before them.
        while (end < lineEnd && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        ++chars;
    }
    std::string out(text.substr(0, end));
    // A dropped line break counts as left out too: "abc" followed by a line feed gives "abc…".
    if (end < text.size()) out += "\xE2\x80\xA6";  // …
    return out;
}

std::size_t lineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    // Only line feeds before the offset count, so a line feed belongs to the line it ends.
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace qz
