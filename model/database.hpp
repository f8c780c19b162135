// The names database: couples' names, schools and adjudicators' names seen in earlier events,
// offered as completion in the event editor. It lives in the record `db` (lists `judges`,
// `couples`, `schools`, each in the order the names were added) and in a text file beside the
// program (gui(pref:db), by default qz.db).
//
// The file is a list of alternating list names and lists, laid out one name a line:
//
//   judges {
//   <tab>{Anna Smith}
//   }
//   <empty line>
//   couples {
//   ...
//   }
//   <empty line>
//   schools {
//   ...
//   }
//
// Names are written in dictionary order, without empty names, repeats and generic names
// ("Couple 12", "Adjudicator A", "School 3" in the language in use).
#pragma once

#include "model/event_ops.hpp"

#include <string>
#include <vector>

namespace qz::model {

// The three lists of the database, in file order.
const std::vector<std::string>& databaseLists();   // judges couples schools

// Empties the three lists and reads the file named by gui(pref:db). A missing file gives an
// empty database and no message. A file that cannot be opened or is not a list gives the
// warning text to show once the program is idle: msg(dlg:loadDBFailed), a blank and the reason
// in parentheses ("???" for a malformed file); the names read before the error stay.
// Reads: gui(pref:db)  Writes: db(judges couples schools)
Refusal databaseStart(Tcl_Interp* interp);

// The file's text (interpreter text; the file is its UTF-8 form).
// Reads: db(judges couples schools), msg(judge), msg(Couple), msg(school)
std::string databaseFileText(Tcl_Interp* interp);

// Writes the file: an existing file that cannot be written is left alone; otherwise it is
// renamed to <file>.bak and the new text written through a temporary file. On a failure the
// .bak copy is put back. Returns msg(dlg:saveDBFailed) when the file was not written; on
// success gui(v:db:modified) becomes 0.
Refusal databaseSave(Tcl_Interp* interp);

// Adds the names of the current event: every judge's name to judges, every couple's name to
// couples and school to schools, each unless the same text is already there (empty texts are
// not added). Does not set v:db:modified.
// Reads: event(judges couples name:<x> school:<couple>)  Writes: db(judges couples schools)
void databaseRefreshWithFile(Tcl_Interp* interp);
// The same for one judge or one couple.
void databaseUpdateJudges(Tcl_Interp* interp, const std::string& judge);
void databaseUpdateCouples(Tcl_Interp* interp, const std::string& couple);

// The clipboard text of the export: the header line (msg(Couple), msg(school), msg(judge)
// separated by tabs), a line of three runs of 30 hyphens, then one row per position with the
// i-th remaining name of each list (sorted, without generic names and repeats). Every line
// ends with a line feed.
std::string databaseExportText(Tcl_Interp* interp);

// True when the text starts with the export's two header lines.
bool databaseHasExportHeader(Tcl_Interp* interp, const std::string& text);
// True when any of the three lists holds a name (the import asks before replacing them).
bool databaseHasNames(Tcl_Interp* interp);

// Replaces the database by the clipboard text: the three lists are emptied; each line (after
// the two header lines when the text starts with them) is split at tabs into couple name,
// school and judge name, and each non-empty value is appended to its list unless already
// there. Sets v:db:modified. A text that holds no name changes nothing and gives false.
// Writes: db(judges couples schools), gui(v:db:modified)
bool databaseImportText(Tcl_Interp* interp, const std::string& text);
// Whether an import of this text would bring at least one name (databaseImportText changes
// nothing and gives false when it would not).
bool databaseTextHasNames(Tcl_Interp* interp, const std::string& text);

// An edit of a name in the event editor: the previous name is replaced by the new one in the
// list (db(couples) or db(judges)), or the new one is put first when the previous name is not
// there. Sets v:db:modified.
void databaseReplaceName(Tcl_Interp* interp, const std::string& list, const std::string& previous,
                         const std::string& name);
// An edit of a school: the new text is put first unless it is already in db(schools). Sets
// v:db:modified.
void databaseAddSchool(Tcl_Interp* interp, const std::string& school);

// The completion offered for a typed stem: the entries of the list that begin with it,
// ignoring case, in dictionary order without repeats.
std::vector<std::string> databaseCompletion(Tcl_Interp* interp, const std::string& list,
                                            const std::string& stem);

// Names sorted in the dictionary order of the interpreter (case decides only ties, embedded
// numbers compare by value).
std::vector<std::string> dictionarySorted(Tcl_Interp* interp, const std::vector<std::string>& names);

}  // namespace qz::model
