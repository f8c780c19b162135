// The published results: the whole event as a folder of linked HTML pages, a copy of the event
// file and a ZIP archive of the folder.
#pragma once

#include "output/html/html_page.hpp"

#include <tcl.h>

#include <functional>
#include <string>
#include <vector>

namespace qz::output::html {

// Progress of a generation run.
struct Progress {
    std::function<void(int done, int total)> competitions;  // after each competition
    std::function<void(int pages)> pages;                   // after each page
};

// The outcome of a generation run.
struct Report {
    int pages = 0;
    // Competitions whose pages failed: (label, reason). The others were generated.
    std::vector<std::pair<std::string, std::string>> failed;
};

// print:html: writes every page, the style sheet, the images, the logo and the data file into
// `outDir` (which must exist). `imageRoots` are the folders searched, in order, for the
// "html/<image>" files (default: the current folder, then pathExecutable).
Report generateSite(Tcl_Interp* interp, const std::string& outDir, const Progress& progress = {},
                    const std::vector<std::string>& imageRoots = {});

// The site's images (and the logo) copied into site.outDir; `imageRoots` as for generateSite.
void copySiteImages(Site& site, const std::vector<std::string>& imageRoots = {});

// The archive step of print:html:doit: removes an old archive of the configured name, then
// archives every regular file of `outDir` whose name does not begin with "." through the
// host's `zip` command. Throws tcl::Error with the command's message on failure.
void writeArchive(Tcl_Interp* interp, const std::string& outDir);

// Why an output folder cannot take the site, or empty when it can: creates it with its
// parents when missing. `unwritable` tells the caller which message applies.
std::string checkOutputDir(const std::string& outDir, bool& unwritable);

// The headless publication: checks (and creates) the folder, generates the site and writes the
// archive. Throws tcl::Error with a message for the user when the folder is unusable.
Report publish(Tcl_Interp* interp, const std::string& outDir, const Progress& progress = {});

// Event pages.
void pageIndex(Site& site);
void pageCouples(Site& site);
void pageJudges(Site& site);
void pagePanels(Site& site);

// Competition pages (print:html:folder:normal, print:html:folder:ten and their parts).
void folderNormal(Site& site, const std::string& folder);
void folderTen(Site& site, const std::string& folder);
void pageRound(Site& site, const std::string& folder, const std::string& round);
void pageFinale(Site& site, const std::string& folder);
// print:html:links: links to the previous and next rounds.
std::string roundNavLinks(Tcl_Interp* interp, const std::string& folder, const std::string& round);
// print:html:summary: the three result pages and the federation pages ("Not available" under
// each name when the results cannot be computed).
void summaries(Site& site, const std::string& folder);

// print:html:attributesBlock: the attributes block `pref:format:block:<block>` titled `title`.
std::string attributesBlock(Tcl_Interp* interp, const std::string& folder, const std::string& title,
                            const std::string& block);

// Installs the interpreter commands print:html, print:html:doit, print:html:subst, ...
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::output::html
