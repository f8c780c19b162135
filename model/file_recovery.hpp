// The copies of an event that may hold work its file does not: the automatic copy
// (<base>.autosave.ska) and the emergency copies (<base>.save<N>.ska, written after a failed
// save or a crash). When the event being opened has one newer than itself, the window asks
// whether to open that copy instead.
//
//   if (auto copy = qz::file::newerCopy(path)) ask(copy->path, copy->saved);
#pragma once

#include <tcl.h>

#include <optional>
#include <string>

namespace qz::file {

struct NewerCopy {
    std::string path;    // the copy, named as the event file is (same folder)
    long long modified;  // seconds since 1970
    std::string saved;   // its modification time, local, "2027-01-04 12:30"
};

// The newest of the automatic and the emergency copies of `eventFile` that was modified after
// the file itself (after nothing, when the file does not exist) and whose text differs from the
// file's (an automatic save of an unchanged event is no newer work); nothing otherwise.
std::optional<NewerCopy> newerCopy(const std::string& eventFile);

// The event file opened or saved last, kept in `qz.last` beside the program (or in the user's
// folder when the program's folder cannot be written), so that a start without a file can
// offer its newer copy. Empty when none was recorded. Only a program started by the start-up
// sequence keeps it (gui(v:rememberLastEvent) 1): tests and tools that open events write
// nothing beside whatever folder they name as the program's.
// Reads: gui(v:rememberLastEvent), ::pathExecutable.
std::string lastEvent(Tcl_Interp* interp);
void rememberLastEvent(Tcl_Interp* interp, const std::string& eventFile);
inline constexpr const char* kRememberLastEventKey = "v:rememberLastEvent";

}  // namespace qz::file
