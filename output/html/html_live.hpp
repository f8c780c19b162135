// The live site: the published site kept up to date while the event is danced.
//
// Once started on a folder, the site is written as `publish` writes it, then every change of the
// records that matters is followed: a competition whose records changed is generated again a
// moment later (1.5 s after its first change, so a burst of marks costs one run), and only the
// files whose bytes changed are written (a round still being marked shows nothing new, so its
// pages stay as they are). The work runs in small steps on the event loop: no step takes more
// than a few milliseconds, and a keystroke in a marks grid never waits for a republish. The
// archive is rebuilt on a thread of its own from the files on disk (it reads no record).
//
//   html::liveStart(interp, "/var/www/open");       // writes the whole site first, in steps
//   html::addLiveListener(interp, [](const html::LiveChange& c) { upload(c.files); });
//   html::liveRepublish(interp);                    // on demand: everything, changed files only
//   html::liveStop(interp);
//
// While live, the home page lists the competitions with their newest results first, and the
// page of a competition in progress says which round is being danced.
#pragma once

#include <tcl.h>

#include <functional>
#include <string>
#include <vector>

namespace qz::output::html {

struct LiveState {
    bool on = false;
    std::string outDir;
    bool busy = false;             // a republish is being written
    long long generation = 0;      // republishes that changed the site
    std::string lastTime;          // local time of the last one ("14:32:05")
    int lastWritten = 0;           // files it wrote
    std::string error;             // the last failure, empty when the last run succeeded
    double longestTurnMs = 0;      // the longest turn of the event loop the last run took
};

// What one republish changed: the files written (names in the folder, the archive among them).
struct LiveChange {
    std::string outDir;
    std::vector<std::string> files;
    long long generation = 0;
};
using LiveListener = std::function<void(const LiveChange&)>;

// Starts the live site on a folder (created when missing). Gives an empty text, or why not.
std::string liveStart(Tcl_Interp* interp, const std::string& outDir);
void liveStop(Tcl_Interp* interp);
// Every competition again, at once (only changed files are written).
void liveRepublish(Tcl_Interp* interp);
const LiveState& liveState(Tcl_Interp* interp);
// Called on the interpreter's thread after each republish that wrote files (its archive done).
void addLiveListener(Tcl_Interp* interp, LiveListener listener);
// The competitions whose pages changed, newest first (the home page's and the screen's order).
std::vector<std::string> liveLatest(Tcl_Interp* interp);
// Runs the pending work now until none is left, the archive included (qzcli, tests).
void liveRunToEnd(Tcl_Interp* interp);

// The commands live:start folder, live:stop, live:republish, live:status (on outDir busy
// generation lastTime lastWritten error).
void registerLiveCommands(Tcl_Interp* interp);

}  // namespace qz::output::html
