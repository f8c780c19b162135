#include "host/prelude.hpp"

#include "model/tcl.hpp"

#include <zlib.h>

namespace qz::host {

namespace embedded {
extern const unsigned char preludeData[];
extern const std::size_t preludeSize;
extern const std::size_t preludeLength;
}  // namespace embedded

std::string inflateStoredText(const unsigned char* data, std::size_t size, std::size_t expectedLength) {
    // One byte of room beyond the stored length shows a text that is too long.
    std::string text(expectedLength + 1, '\0');
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw DecompressionError("Error in decompression.");
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(text.data());
    zs.avail_out = static_cast<uInt>(text.size());
    int status = inflate(&zs, Z_FINISH);
    std::size_t produced = text.size() - zs.avail_out;
    inflateEnd(&zs);
    if (status == Z_STREAM_END) {
        if (produced != expectedLength) throw DecompressionError("Bad decompressed size !");
    } else if (status == Z_BUF_ERROR && zs.avail_out == 0) {
        // The output room ran out before the stream ended: the text is longer than stored.
        throw DecompressionError("Bad decompressed size !");
    } else {
        throw DecompressionError("Error in decompression.");
    }
    text.resize(produced);
    return text;
}

std::string preludeText() {
    return inflateStoredText(embedded::preludeData, embedded::preludeSize, embedded::preludeLength);
}

void evalPrelude(Tcl_Interp* interp) {
    std::string text = preludeText();
    tcl::evalScript(interp, text);
}

}  // namespace qz::host
