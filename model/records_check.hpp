// The records validator: what would go wrong with an event's records, one line each
// ("<where>: <what>"): couples and judges that do not exist, marks lists whose length differs
// from the round's judges, couples starting in two rounds, keys naming no round, missing
// competitions; for a file also a text that is not a competition file, records that reading
// ignores and round keys the writer needs but the file lacks. `qzcli check` prints it; the
// window can run it on the open event.
#pragma once

#include <tcl.h>

#include <string>
#include <vector>

namespace qz::model {

// The problems of the event in the interpreter.
// Reads: event(couples, judges, panels, panel:judges:<p>, folders), every competition record
std::vector<std::string> checkRecords(Tcl_Interp* interp);

// Reads the competition file at `path` into the interpreter as the program does (replacing its
// event) and gives the problems of the file as written and of the records read from it.
std::vector<std::string> checkCompetitionFile(Tcl_Interp* interp, const std::string& path);

}  // namespace qz::model
