// The page engine's interpreter commands, for plug-ins that print sheets of their own:
//
//   set page [skating::print:ps:newpage folder3 -portrait -header "My sheet"]
//   $page create rectangle 30 100 200 120 -fill gray90 -outline black
//   skating::print:ps:textInBox $page "Couple name" 30 200 110 print:normal
//   $page create text 300 110 -text "12" -font print:bold -anchor w
//
// Pages go into the job being composed (a plug-in job kind of the print dialog), or, outside a
// job, into a job begun by print:ps:setup. A page command answers `create line|rectangle|text`
// with the canvas' coordinates and options (-fill -outline -width -text -font -anchor -tags),
// `bbox tagOrId` and `coords id`.
#pragma once

#include "output/print/composer.hpp"

#include <tcl.h>

namespace qz::print {

// The composer the commands draw with while `composer` composes a job; restores the previous
// one when it ends.
class CurrentComposer {
public:
    CurrentComposer(Tcl_Interp* interp, Composer& composer);
    ~CurrentComposer();
    CurrentComposer(const CurrentComposer&) = delete;
    CurrentComposer& operator=(const CurrentComposer&) = delete;

private:
    Tcl_Interp* interp_;
    Composer* previous_;
};

// The composer the commands draw with now: the job being composed, or the one print:ps:setup
// began outside a job.
Composer& currentComposer(Tcl_Interp* interp);
// The page of the current job a page command names (::skating::printPage<N>); an error otherwise.
Page& printPage(Tcl_Interp* interp, const std::string& name);

// Installs print:ps:setup, print:ps:set:margins, print:ps:newpage, print:ps:header,
// print:ps:footer, print:ps:textWidth, print:ps:textInBox, print:ps:fullTextInBox, print:ps:mark,
// print:ps:attributesBlock and print:ps:signatures in `skating`, and the sheets plug-ins may
// add to their pages (print:ps:idsf:report, print:ps:idsf:table, and the lists and enrollment
// sheets of lists.hpp).
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::print
