// The interpreter-side text the program holds compressed (host/prelude.tcl, compressed at build
// time into a generated array with its uncompressed length).
#pragma once

#include <tcl.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace qz::host {

// An inflation failure of the stored text; the message is the one to show
// ("Error in decompression." or "Bad decompressed size !"), titled kDecompressionTitle.
class DecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Inflates a zlib stream that must give exactly `expectedLength` bytes.
// Throws DecompressionError("Error in decompression.") when the stream is corrupt and
// DecompressionError("Bad decompressed size !") when its length differs.
std::string inflateStoredText(const unsigned char* data, std::size_t size, std::size_t expectedLength);

// The program's interpreter-side text, inflated.
std::string preludeText();

// Inflates and evaluates the text at global level. Throws DecompressionError, or tcl::Error when
// the evaluation fails (errorInfo holds the trace).
void evalPrelude(Tcl_Interp* interp);

}  // namespace qz::host
