// The published site served by the event server (html_serve.cpp lists the routes).
#pragma once

#include "output/html/html_live.hpp"

#include <tcl.h>

namespace qz::output::html {

// Adds the site's routes to every event server started from now on (once per process).
void registerSiteRoutes();
// The live site wrote files: open pages are told (Server-Sent Events).
void siteChanged(Tcl_Interp* interp, const LiveChange& change);
// The folder the pages come from may have changed (the live site started or stopped).
void siteFolderChanged(Tcl_Interp* interp);

}  // namespace qz::output::html
