// Competition templates (.skt files), the template chooser's rules and the dance sets of the
// preferences.
//
// A templates file holds one template per non-empty line; each line is a list of four
// elements: label, dances (a list), attributes (alternating names without the prefix
// `attributes:` and values) and mode (`normal` or `ten`). The loaded lines are kept in order in
// the global list `templates`, the file's name in `fileTemplates`.
#pragma once

#include "model/event_ops.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::model {

struct Template {
    std::string label;
    std::vector<std::string> dances;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string mode;  // normal or ten
};

// Parses one template line. Throws tcl::Error for a line that is not a list of four elements,
// whose attributes do not pair up or whose mode is unknown.
Template parseTemplate(const std::string& line);
// The line of a template, in list notation.
std::string formatTemplate(const Template& t);

// The file name of the templates preference: a relative name is taken in the folder `data`
// of the executable's folder.
// Reads: gui(pref:templates:file), ::pathExecutable
std::string templatesFilePath(Tcl_Interp* interp);

// Reads a templates file as UTF-8 when it exists, each non-empty line (trimmed) one template,
// replacing ::templates. When no list exists yet it becomes empty; ::fileTemplates becomes
// `file` in every case. An unreadable file keeps the previous list and gives the refusal text
// msg(dlg:templatesFailed) " (<file>)". Lines that are not templates (parseTemplate) are left
// out and reported in one text: msg(dlg:templatesFailed) " (<file>)", then for each bad line
// msg(dlg:templatesLine) with its number for %d, a blank and the line; the good lines load.
Refusal loadTemplates(Tcl_Interp* interp, const std::string& file);

// Saves the editor's text (trimmed of surrounding white space) to `file`, then loads it. With
// `backup` the file is first renamed to <file>.bak (a failure of the rename is ignored). The
// text goes to a temporary file in the same folder renamed over the target only when written
// completely. A file that cannot be written gives the refusal text: msg(dlg:cannotWrite) with
// the name for %s when the folder is not writable, else msg(dlg:cantSave) 'file'.\n\n(reason).
Refusal saveTemplates(Tcl_Interp* interp, const std::string& file, const std::string& text,
                      bool backup);

// Reads the whole templates file for the editor; nullopt when it cannot be read.
std::optional<std::string> readTemplatesText(const std::string& file);

// The texts of one row of the chooser: the label, the dances joined by ", ", the attributes as
// name=value joined by " / ", and whether the "(10)" marker of ten-dance templates is shown.
struct TemplateRow {
    std::string label, dances, attributes;
    bool ten = false;
};
TemplateRow templateRow(const Template& t);

// The chooser's pre-selection: for every template (in the order of ::templates), the
// competitions of event(folders) whose label equals that template's label (case kept), each
// competition given to the first template (in list order) that matches it.
std::vector<std::vector<std::string>> templatePreselection(Tcl_Interp* interp);

// The line under the chooser's list: msg(compSelected0/1/2) for none, one or more selected,
// formatted with the number selected and the number of competitions of the event.
std::string templateSelectionText(Tcl_Interp* interp, int selected);

// Whether applying the selection deletes competitions (a pre-selected row was deselected), so
// the chooser asks msg(dlg:confirmDelete2) first. `selected` has one flag per template.
bool templateChoiceDeletes(Tcl_Interp* interp, const std::vector<bool>& selected);

// The question before applying a choice that deletes competitions: msg(dlg:confirmDelete2),
// a blank line and the labels of the competitions to delete, one per line; empty when the
// choice deletes none.
std::string templateDeleteQuestion(Tcl_Interp* interp, const std::vector<bool>& selected);

// Applies the chooser: deletes the competitions of deselected pre-selected rows; creates one
// competition per newly selected row in template order, placed just before the competition of
// the first later pre-selected template still kept (else at the end), with the template's
// attributes, label, dances and mode, and its rounds generated; clears the selection
// (gui v:lastselection, v:folder, v:round). Returns the ids created, in order.
std::vector<std::string> applyTemplateChoice(Tcl_Interp* interp, const std::vector<bool>& selected);

// ---- Dance sets: gui(pref:templates), pref:template:name:<id>, pref:template:dances:<id> ----

inline constexpr int kMaxSetDances = 19;

// Appends a set with id = largest numeric id + 1, empty name and no dances. Returns the id.
std::string danceSetAdd(Tcl_Interp* interp);
// The question before removing a set that has dances: msg(dlg:removeTemplate) 'name' ?;
// empty when it has none.
std::string danceSetRemoveQuestion(Tcl_Interp* interp, const std::string& set);
// Takes the set's id out of pref:templates (with its name and dances).
void danceSetRemove(Tcl_Interp* interp, const std::string& set);
void danceSetRename(Tcl_Interp* interp, const std::string& set, const std::string& name);
// Edits dance row `row` (1 to 19) of a set: an empty text removes the dance of that row; a
// text in the row just after the last dance appends it; otherwise it replaces the dance of
// that row. Rows further down are ignored (false).
bool danceSetEditCell(Tcl_Interp* interp, const std::string& set, int row, const std::string& text);
// Moves the set one column (delta -1 left, +1 right); false at either end.
bool danceSetMove(Tcl_Interp* interp, const std::string& set, int delta);
// Moves the dance of `row` (1-based) one row within its set; false (a beep) at either end.
bool danceSetMoveDance(Tcl_Interp* interp, const std::string& set, int row, int delta);

}  // namespace qz::model
