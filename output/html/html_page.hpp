// The page skeleton of the published site: escaping of event text, file names, the page writer,
// the navigation column, title blocks and the table pattern shared by every page.
#pragma once

#include "output/html/html_templates.hpp"

#include <tcl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qz::output::html {

// The collapsed navigation entry of every competition, built once per generation run: the
// labels do not change while the site is written, and every page lists every competition.
struct NavCache {
    std::vector<std::pair<std::string, std::string>> entries;  // competition id, its entry
};
NavCache buildNavCache(Tcl_Interp* interp);

// One generation run: where pages go and who hears about progress.
struct Site {
    Tcl_Interp* interp = nullptr;
    std::string outDir;                       // output folder, no trailing separator
    int pages = 0;                            // pages written so far
    std::function<void(int pages)> onPage;    // after each page
    const NavCache* nav = nullptr;            // when set, the competitions' entries
    // Republishing: a page whose file already holds exactly its bytes is not written again
    // (its date stays, so the archive's entry and an upload's copy stay valid).
    bool onlyChanged = false;
    std::vector<std::string> written;         // the files written (names in the folder)
    // The live site's additions: mark-up put before the body of a page (by file name).
    std::map<std::string, std::string> prepend;
};

// Writes one file of the site (a name in site.outDir) through a temporary file, unless
// site.onlyChanged and the file already holds `bytes`; notes it in site.written when written.
void writeSiteFile(Site& site, const std::string& file, const std::string& bytes);

// Text from the event, escaped for HTML ("A & B", "<script>" show as typed).
// A non-breaking space, the filler of empty cells.
inline constexpr const char* kNbsp = "&nbsp;";

// A table cell with an optional class and further attributes; content is mark-up already.
std::string td(const std::string& cls, const std::string& content, const std::string& attrs = {});

std::string escape(const std::string& text);
// escape() with every blank turned into a non-breaking space, so names do not wrap.
std::string escapeNoWrap(const std::string& text);
// A link target: HTML-escaped, with the characters that would cut a URL ("%", "#", "?")
// percent-encoded; blanks stay as they are.
std::string href(const std::string& file);
// A URL's path with its percent escapes ("%20", "%C3%A9") decoded; other text as it is.
std::string decodePercent(const std::string& text);

// The local time of day as the live site's state shows it ("14:32:05").
std::string clockTime();

// print:html:formatComment: an empty line becomes a paragraph mark, a line end a line break,
// each blank a non-breaking space and each tab four; the text is escaped.
std::string formatComment(const std::string& comment);

// The file stem of a competition, round or dance page part: the id with characters that
// cannot stand in a file name ("/", "\\", ":", ...) replaced by "_", so that a dance name never
// makes a page land outside the output folder.
std::string fileStem(const std::string& part);
// "C.html", "C.R.html", "C.res.html": the file of competition `folder` with the given suffix
// (empty: the competition page itself).
std::string pageFile(const std::string& folder, const std::string& suffix = {});

// Writes `content` (interpreter text, converted to UTF-8 by tcl::toUtf8 like the path) to `path`
// through a temporary file in the same folder renamed over the target once the write
// succeeded. Throws tcl::Error with the reason on failure.
void writeFileAtomic(const std::string& path, const std::string& text);
// The same for bytes written as they are (images); `path` is interpreter text all the same.
void writeBytesAtomic(const std::string& path, const std::string& content);

// print:html:generatepage: fills the template with the pairs plus "%LOGO%", "%EMAIL%" and,
// unless given, "%TITLE%" (pageTitle of the file) and "%MENU%" (msg(prt:menu), the label that
// unfolds the navigation on a phone),
// writes it with a line end as `file` in the output folder and counts the page.
// print:html:generatepageCompressed (compressed true) squeezes white space first.
void generatePage(Site& site, const std::string& file, const std::string& templateName,
                  const Pairs& pairs, bool compressed = false);
// The compression of generatepageCompressed: runs of blanks and tabs become one blank, a blank
// at the start of a line goes, and a line end directly before "<" goes.
std::string compress(const std::string& html);

// Writes a page of the skeleton: navigation for `file` and the body.
void writePage(Site& site, const std::string& file, const std::string& body, bool compressed = false);

// print:html:navigation: the rows of the navigation column for the page `file`.
std::string navigation(Tcl_Interp* interp, const std::string& file, const NavCache* cache = nullptr);

// The text of a page's <title>: the event title (or "unknown"), a dash and the page's name as
// the navigation names it ("Spring Cup - Standard A - Finale"); the event title alone for a
// file the site does not know. Not escaped.
std::string pageTitle(Tcl_Interp* interp, const std::string& file);

// print:html:main:title: event title (or "unknown") and date.
std::string mainTitle(Tcl_Interp* interp);
// print:html:folder:title: event title, date and the competition label.
std::string folderTitle(Tcl_Interp* interp, const std::string& folder);
// print:html:summary:nav: the links between the result pages of a competition; `current` is
// the file of the page being built.
std::string summaryNav(Tcl_Interp* interp, const std::string& folder, const std::string& current);

// print:html:list:judges: the adjudicators table (id and name) for the given ids in order.
std::string listJudges(Tcl_Interp* interp, const std::vector<std::string>& judges);
// print:html:list:couples: the couples table; `folder` chooses the names entered there
// (empty: the event's).
std::string listCouples(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& couples);

// The page body "Not available".
std::string notAvailable(Tcl_Interp* interp);

// Table pattern pieces.
// A border cell between visible columns (1 pixel wide).
std::string borderCell();
// A border row spanning `columns` cells; `wide` draws it 1 pixel wide instead of 1 high.
std::string borderRow(int columns, bool wide = false);
// "row" for the first, third, ... data row (index 0, 2, ...), else "rowOdd".
const char* rowClass(int index);
// The opening tag of a result table.
std::string tableOpen(const char* extra = "");

}  // namespace qz::output::html
