// The key/value settings format shared by qz.pref and the language files, and the saving and
// loading of the preferences.
//
// Format as read (parseFile): lines beginning with '#' are comments and dropped; the other
// lines are joined, each followed by a line break, into one text in list notation of
// alternating keys and values (a braced value may span lines and keeps its line breaks);
// later pairs override earlier ones, keys absent from the file keep their value, and an odd
// last key gets the empty text.
//
// Format as written (options:save): UTF-8, one line per key, "<key> <value>" quoted by the
// interpreter's list-element rule; every color: key in text order, then every pref: key in
// text order.
#pragma once

#include <tcl.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::host {

// The pairs of a settings text (after the comment lines were dropped and the lines joined).
// Returns nothing when the text is not a valid list.
std::optional<std::vector<std::pair<std::string, std::string>>> parseSettingsText(const std::string& text);

// Reads the settings file `path` into the array variable `arrayVar` (a fully qualified name
// such as "::skating::gui" or "::msg"), in UTF-8 or, with utf8 false, in the system character
// set. A missing file is not an error: returns true and changes nothing. When the file cannot be
// read or is not a valid list, shows an error box (title msg(dlg:error), text msg(messageKey)),
// assigns nothing and returns false.
bool parseFile(Tcl_Interp* interp, const std::string& path, const std::string& arrayVar,
               const std::string& messageKey, bool utf8 = true);

// The text written for the preferences (in the interpreter's internal form): every color: key,
// then every pref: key of `gui`, each sorted in text order, one line `key value` quoted as the
// list {key value} (a carriage return, or a line break followed by '#', inside a word is
// written as a backslash sequence). Reads: color:*, pref:* of gui.
std::string preferencesText(Tcl_Interp* interp);

// Writes preferencesText as UTF-8 to `path` through a temporary file in the same folder renamed over the
// target. Throws std::runtime_error with the system's reason on failure; the target is then
// unchanged.
void writePreferences(Tcl_Interp* interp, const std::string& path);

// options:save. The target is qz.pref in the executable's folder; when `ask` is true or the
// target cannot be written, a save dialog (Tk only) asks for the file, again as long as the
// chosen file cannot be written; cancelling writes nothing. A failure shows an error box
// with msg(dlg:saveDefaultsFailed), a blank line and the reason in parentheses.
// Returns true when a file was written.
bool optionsSave(Tcl_Interp* interp, bool ask);

// options:load: an open dialog (Tk only); the chosen file is read into gui with parseFile
// (message key dlg:prefFailed); when it names another language the catalogue is read again
// (i18n::reloadCatalogue); the main window's selection is cleared and the window layer is
// told (setOptionsLoadedHook) to rebuild the options dialog and remove the notebook tabs.
// Writes: v:lastselection, v:folder, v:dance, v:round
void optionsLoad(Tcl_Interp* interp);

// What the window layer does after preferences were loaded from a file (close and rebuild the
// options dialog, clear the displayed competition and round, reset fast entry, remove the tabs).
void setOptionsLoadedHook(std::function<void(Tcl_Interp*)> hook);

// The file dialog of Save ... and Load ...: returns the chosen file, "" when cancelled. The
// window layer installs its own (with the program's test hook); without one, the toolkit's
// dialogs (file types msg(fileSkatingPref) .pref and msg(fileAll), initial name qz.pref).
using SettingsFileDialog = std::function<std::string(Tcl_Interp*, bool save)>;
SettingsFileDialog setSettingsFileDialog(SettingsFileDialog dialog);

// The preferences file beside the program (pathExecutable).
std::string preferencesPath(Tcl_Interp* interp);

// Creates skating::parseFile, skating::options:save and skating::options:load.
void registerSettingsCommands(Tcl_Interp* interp);

}  // namespace qz::host
