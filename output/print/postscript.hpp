// PostScript of composed pages, written without a display.
//
// Each page's region (0, 0)-(width, height) is scaled uniformly so that its width becomes the
// paper width (a landscape page: the paper height), centred on the paper, and a landscape page
// is turned by 90 degrees so that its x axis runs along the long side of the paper. The pages
// form one document (DSC, one %%Page each, every page self-contained), which viewers, print
// spoolers and Ghostscript all page through.
#pragma once

#include "output/print/page.hpp"

#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <string>

namespace qz::print {

// The characters a document draws from system fonts (system_glyphs.hpp): each (style, Unicode
// value) numbered in the order met, which gives its font and code.
struct SystemCodes {
    std::map<std::pair<int, int>, int> numbers;
    std::map<int, int> counts;  // per style
    int number(int style, int cp) {
        auto [it, added] = numbers.emplace(std::make_pair(style, cp), counts[style]);
        if (added) ++counts[style];
        return it->second;
    }
};

// Writes pages [from, to] (1-based, clamped to the job) of the job as PostScript.
void writePostScript(std::ostream& out, const Job& job, int from = 1, int to = -1);

// The same document built page by page as the job is composed: each page of [from, to] is
// turned into its PostScript as it is handed over (the page itself can then be freed), and
// finish writes the document, byte for byte what writePostScript writes for the whole job.
// The pages' PostScript is kept in memory, or written to `spool` when given (a job of
// thousands of pages makes a hundred megabytes of it); finish then reads it back from the
// stream the caller reopened on the same file.
class PostScriptWriter : public PageSink {
public:
    explicit PostScriptWriter(int from = 1, int to = -1, std::ostream* spool = nullptr)
        : from_(std::max(from, 1)), to_(to), spool_(spool) {}
    void page(const Job& job, int number, const Page& page) override;
    // The header (title, page count, fonts), the prolog and every page taken.
    void finish(std::ostream& out, const Job& job, std::istream* spooled = nullptr) const;

private:
    int from_, to_;
    std::ostream* spool_;
    std::string body_;             // the pages' PostScript, when not spooled
    std::set<std::string> fonts_;  // the PostScript fonts they use
    SystemCodes systemCodes_;      // the characters they draw from system fonts
};

// The colour of a toolkit colour name or #rgb value as r g b in 0..1; false for "" (none).
bool colourRgb(const std::string& colour, double rgb[3]);

}  // namespace qz::print
