// Reading the competition file (io:load): the character set chosen by the second line, the
// parse of the whole text, the conversions of older versions and the completion of the round
// plan.
#pragma once

#include "model/file_ui.hpp"
#include "model/tcl.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::file {

// The text is not a competition file (not valid list notation, a record body with an odd
// number of words, a version that is not a number). Raised before anything is discarded.
class ParseError : public tcl::Error {
public:
    using tcl::Error::Error;
};

// The file as parsed, before anything is set: every record name with its body (a list of
// keys and values, checked to split into pairs), in file order.
struct ParsedFile {
    int lineVersion = -1;  // N of a second line "version N", -1 when there is none
    std::vector<std::pair<std::string, tcl::Obj>> records;
};

// The bytes of a file as text: UTF-8 when the second line reads "version N" with N >= 9,
// otherwise the Windows ANSI character set (cp1252). Line ends CR, LF or CR LF become LF.
std::string decodeFileText(Tcl_Interp* interp, std::string_view bytes, int& lineVersion);

// Reads and parses a file without touching the records. Throws ParseError for a text that is
// not a competition file and tcl::Error (with the system's reason) when it cannot be read.
ParsedFile parseCompetitionFile(Tcl_Interp* interp, const std::string& path);

// What a load found, for the callers that report on it (qzcli check).
struct LoadResult {
    bool opened = false;         // false: the file could not be opened or is not a competition
                                 // file (the error box was shown, the event is unchanged)
    std::string failure;         // why it was not opened
    int version = 1;             // event(version) as read (1 when the file has none)
    bool tooRecent = false;      // the second line names a version newer than this program's
    std::vector<std::string> ignoredRecords;  // records that are neither the event nor its competitions
    std::vector<std::string> repairs;         // what reading completed so that the event can be saved
                                              // (shown once in msg(dlg:repaired))
};

// io:load: replaces the event by the file's. Raises nothing: a file that cannot be opened or
// that is not a competition file (binary, truncated, not valid list notation, no event record,
// failing in a conversion, or holding what no save could write) shows the error box msg(dlg:cantOpen) with the reason in
// parentheses and leaves the current event as it was (opened false). A file newer than version 15 shows msg(dlg:loadTooRecent)
// and is loaded. Then every conversion of an older version is applied, the round plans are
// completed (`skating::manage:rounds:generate <id> io` when it exists, then any round key still
// missing), what the writer needs and the file lacks is completed with its default
// (repairForSaving, reported once in an information box), and the event is handed to `skating::db:addEvent`, `skating::event:judges:setMode`
// and `skating::setAttributes` when those commands exist.
// Reads/writes: every key of `event` and of every competition record (see file_conversions.hpp).
LoadResult ioLoad(Tcl_Interp* interp, const std::string& path, FileUi& ui);
// The same with the file already parsed (a pipe can be read only once).
LoadResult ioLoad(Tcl_Interp* interp, const std::string& path, FileUi& ui, std::optional<ParsedFile> parsed);

// Unsets the event record, every competition and every ten-dance sub-competition
// (`skating::event`, `skating::folder*`).
void discardEvent(Tcl_Interp* interp);

}  // namespace qz::file
