// The interpreter command `zip open|add|close`: writes one ZIP archive at a time (the archive
// of the published web site). The archive state is process-wide, as the command has no handle:
// a second archive cannot be open while one is.
#pragma once

#include <tcl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qz::host {

// Each operation throws tcl::Error with the command's own message on failure.
//
// zipOpen: "already an archive opened" | "cannot open zip". The archive is written to a
// temporary file beside `path` and renamed over it only when zipClose succeeds, so an existing
// file is replaced (never appended to) and a failure never leaves a half-written archive.
void zipOpen(const std::string& path);
// zipAdd: adds the file `name` as one deflated entry (level 7) named exactly `name`, dated with
// the local calendar time of `seconds`. "no zip opened" | "cannot open file to add" |
// "cannot open in zip" | "error reading file" | "error writing in zip file". Never leaves an
// entry open.
void zipAdd(const std::string& name, std::int64_t seconds);
// zipClose: writes the central directory and forgets the archive, also when that fails.
// "no zip opened" | "cannot close zip".
void zipClose();
// True while an archive is open.
bool zipIsOpen();

// An archive of its own, apart from the command's one: every file of `files` read from
// `folder` (UTF-8 paths) as an entry of the same form zipAdd writes, to a temporary file renamed
// over `target` once complete. Touches no interpreter and no process-wide state (not even the
// current folder), so it may run on any thread. Gives the error text, empty on success.
struct ArchiveFile {
    std::string name;      // the entry's name and the file's name in the folder (UTF-8)
    std::int64_t seconds;  // its date
};
// With `reuse`, an entry of the archive already at `target` whose bytes and date a file still
// has is copied from it as it is, not deflated again (the same bytes: the live site rewrites a
// few pages of hundreds).
std::string writeArchive(const std::string& target, const std::string& folder, const std::vector<ArchiveFile>& files,
                         bool reuse = false);

// Creates the global command `zip`.
void registerZipCommand(Tcl_Interp* interp);

}  // namespace qz::host
