// Writing the competition file: the normal layout (io:save), the emergency layout
// (io:saveDirty) and the safe replacement of a file on disk.
#pragma once

#include "model/file_ui.hpp"
#include "model/tcl.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <string_view>
#include <utility>

namespace qz::file {

// The format version every save writes (`fileformatVersion`).
inline constexpr int kFileFormatVersion = 15;

// A failure to write a file: `error` is the errno of the system call that failed (ENOSPC for
// a full disk), `opening` tells whether the file could not even be created.
class WriteError : public tcl::Error {
public:
    WriteError(const std::string& message, int error, bool opening)
        : tcl::Error(message), error_(error), opening_(opening) {}
    int error() const { return error_; }
    bool opening() const { return opening_; }

private:
    int error_;
    bool opening_;
};

// A value the normal layout walks as a list (the event's couples, judges, panels and
// folders, a competition's levels, a ten-dance competition's dances) is not one: a plug-in
// set it so after the file was read. `record` is the record's name (`event`, `folder3`),
// `reason` the list parser's complaint.
class InvalidListError : public tcl::Error {
public:
    InvalidListError(std::string record, std::string key, std::string reason)
        : tcl::Error("cannot save: the value of '" + key + "' in the record '" + record +
                     "' is not a valid list (" + reason + ")"),
          record_(std::move(record)),
          key_(std::move(key)),
          reason_(std::move(reason)) {}
    const std::string& record() const { return record_; }
    const std::string& key() const { return key_; }
    const std::string& reason() const { return reason_; }

private:
    std::string record_, key_, reason_;
};

// Writes `content` to a new file in the folder of `path` and renames it over `path` only when
// every byte reached the disk: a failure never leaves a truncated file in place of a good one.
// A replaced file keeps its permissions. Throws WriteError.
void writeFileAtomically(const std::string& path, std::string_view content);

// While one of these lives, writeFileAtomically looks for stale temporary files once in each
// folder it writes to, not before every file: publishing writes hundreds of pages into a few
// folders, and reading a folder of 600 files 600 times made publishing grow faster than the
// event. Batches nest; the outermost one ends the sweep-once period.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
};

// For tests of the failure paths (a full disk cannot be made on demand): the next `count`
// calls of writeFileAtomically fail while writing, with the system error `error`.
void failWritesForTesting(int error, int count);

// The normal layout of the whole event, byte for byte as saved (real UTF-8, converted from the
// interpreter's internal form by tcl::toUtf8; "\n" line ends).
// Copies the event editor's attributes into the record first (`skating::syncAttributes`, when
// that command exists) and deletes every `notes:` key that ends with a colon.
// Reads:  event(version couples judges panels panel:name:<p> panel:judges:<p> useCountry
//         folders name:<couple> school:<couple> name:<judge> general:* attributes:*), and of
//         every competition and sub-competition label, mode, dances, attributes:*, levels,
//         round:generation, round:explicitNames, round:use50%rule, round:<r>:*, round:<r>.2:*,
//         dances:*, comments:*, panels, judges:*, couples:*, startIn:*, exclusion:*, heats:*,
//         notes:*
// Writes: unsets notes:*: keys (an empty last component)
// Throws tcl::Error when a key the layout needs is missing (label, mode, dances, levels, the
// round settings, round:<r>:use, :split, :name, panels), InvalidListError when a value it
// walks as a list is none.
std::string formatNormal(Tcl_Interp* interp);
// The same from the records as they are, without copying the event editor's attributes table
// into them first.
std::string composeNormal(Tcl_Interp* interp);
// Whether composing drops the key from its record: a `notes:` key that ends with a colon.
bool composingDrops(std::string_view key);
// For some records, every key of theirs that composing may drop (a superset: keys no longer
// there are passed over), known to the caller; record name -> keys.
using DroppedMarksKeys = std::map<std::string, std::vector<std::string>>;
// Whether composeNormal can compose the records as they are, found without composing: true
// when every key it reads is there and every value it walks as a list is one, so that it
// cannot fail. Then it also drops what composing drops (composingDrops, of the records written
// as normal competitions), so that the records are left as composeNormal would leave them:
// the keys `known` names for a record, every key of any other record looked through. False
// when composing would fail, and also when it is not shown that it would not (a record name
// the interpreter cannot look a key up in): the caller then composes to learn (reading
// refuses the file with composeNormal's reason).
// Reads: what composeNormal throws on (see formatNormal).
bool prepareNormalLayout(Tcl_Interp* interp, const DroppedMarksKeys* known = nullptr);
// composeNormal in pieces, for a caller that spreads the work over turns of the event loop:
// the pieces are "" (the event's block) and each competition's id; composing each piece in turn
// into one text, then converting it with tcl::toUtf8, gives composeNormal's bytes.
std::vector<std::string> normalPieces(Tcl_Interp* interp);
void composeNormalPiece(Tcl_Interp* interp, std::string& out, const std::string& piece);

// The emergency layout (UTF-8 like the normal one): the event block of the normal layout, then
// every key of every competition except t:* and prt:* (a ten-dance competition followed by its
// sub-competitions in the order of its dances). Never fails: it is the last copy of the data.
// Where a value the layout walks is no list, the record falls back to a layout that needs
// none, and every value is still written quoted, so that reading gives it back unchanged: the
// event block then holds every key of the event but t:* and prt:* in text order (after
// `version 15`); a `folders` that is no list writes every competition the interpreter holds
// (by number), a ten-dance competition's `dances` that is no list every sub-competition of it
// (by name).
std::string formatEmergency(Tcl_Interp* interp);

// `<base>` of a file name: the path without the extension of its last component
// ("/x/cup.ska" → "/x/cup", "unknown" → "unknown").
std::string fileBase(const std::string& path);
// The emergency file for an event file: `<base>.save<N>.ska` with the smallest N of 1 to 99
// whose file does not exist, and 99 again when all exist.
std::string emergencyFileName(const std::string& eventFile);

// io:save: writes the normal layout to `path`. When the file cannot be created, shows the
// error box (msg(dlg:cannotWrite) when the folder is not writable, else msg(dlg:cantSave) with
// the name and the system's reason) and returns false without raising. Any other failure is
// thrown: WriteError for the disk (ENOSPC...), InvalidListError for a value that is no list,
// tcl::Error for a missing key. The layout is composed before anything is written, so a
// failure leaves the file as it was.
bool ioSave(Tcl_Interp* interp, const std::string& path, FileUi& ui);

// Called after every io:save that wrote the event to `path` (the event server marks its
// journal there). Layers above the file install them once, at start.
using SavedListener = std::function<void(Tcl_Interp* interp, const std::string& path)>;
void addSavedListener(SavedListener listener);

// io:saveDirty: writes the emergency layout beside the event file `eventFile` and returns the
// name written, or "" when the file could not be written (the error box has been shown).
std::string ioSaveDirty(Tcl_Interp* interp, const std::string& eventFile, FileUi& ui);

}  // namespace qz::file
