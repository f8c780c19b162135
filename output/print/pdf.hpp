// PDF of composed pages, written directly (no Ghostscript), on both systems.
//
// The pages are laid out exactly as the PostScript writer lays them out: the same mapping of a
// page onto the paper (scaled to the paper's width, centred, a landscape page turned by 90
// degrees), the same standard fonts (Helvetica, Times, Courier and their bold and italic forms,
// which every PDF reader has), every text placed at the position the page engine measured with
// those fonts' metrics. The print encoding's characters are shown through the PDF's own
// single-byte encodings (Western, Central European, Turkish), so the text stays extractable.
#pragma once

#include "output/print/page.hpp"

#include <memory>
#include <string>

namespace qz::print {

// Takes pages [from, to] (1-based) as they are handed over; finish writes the document to the
// file (through a temporary file renamed over it) and returns the error text, empty on success.
class PdfWriter : public PageSink {
public:
    explicit PdfWriter(int from = 1, int to = -1);
    ~PdfWriter() override;
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void page(const Job& job, int number, const Page& page) override;
    std::string finish(const Job& job, const std::string& path);
    // The document as bytes (for tests); empty with error() set when it failed.
    std::string bytes(const Job& job);
    const std::string& error() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace qz::print
