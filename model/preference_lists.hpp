// The preference lists the options window edits: the dance buttons with their short names, the
// attribute value lists, and the page zones of the header format editor.
//
// The rules live here so that a test reaches them without a window; the options window only
// shows the lists and passes the user's choices.
#pragma once

#include <tcl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qz::model {

// The separator entry of the dance list (and of its short names).
inline constexpr const char* kDanceSeparator = "----";

// ---- Dances: gui(pref:dances), gui(pref:dances:short) --------------------------------------

enum class DanceMove { Up, Down, Remove };

// options:dances:adjust. Moves the dance at `index` (0-based) one place up or down, or removes
// it, with its short name when pref:dances:short exists. Refused (nothing changes, the caller
// rings the bell) for an index outside the list, moving the first entry up or the last down.
// Returns the index to select afterwards: the moved entry, or after a removal the entry now at
// that position (the last one when the removed dance was last; nothing when the list is empty).
// Reads and writes: gui(pref:dances), gui(pref:dances:short)
struct DanceAdjust {
    bool done = false;
    std::optional<int> select;
};
DanceAdjust dancesAdjust(Tcl_Interp* interp, int index, DanceMove move);

// options:dances:change new: appends the dance and its short name in upper case (the short list
// only when it exists). Returns the new entry's index, or nothing for an empty name (refused).
// Writes: gui(pref:dances), gui(pref:dances:short)
std::optional<int> dancesAppend(Tcl_Interp* interp, const std::string& name, const std::string& shortName);

// options:dances:change edit: replaces the dance at `index` and its short name (upper case).
// A separator is not edited, nor is an empty name accepted: false.
// Writes: gui(pref:dances), gui(pref:dances:short)
bool dancesReplace(Tcl_Interp* interp, int index, const std::string& name, const std::string& shortName);

// The short name stored for the dance at `index` ("" when there is none).
// Reads: gui(pref:dances:short)
std::string danceShortName(Tcl_Interp* interp, int index);

// options:dances:addSeparator: appends "----" to both lists. Returns its index.
// Writes: gui(pref:dances), gui(pref:dances:short)
int dancesAddSeparator(Tcl_Interp* interp);

// ---- Attributes: gui(pref:attributes), gui(pref:attributes:<attribute>) --------------------

// The editable attributes (pref:attributes).
std::vector<std::string> editableAttributes(Tcl_Interp* interp);

// The values of one attribute as the options window shows them: one per line, the trailing
// empty value (the drop-downs' empty choice) left out.
// Reads: gui(pref:attributes:<attribute>)
std::string attributeValuesText(Tcl_Interp* interp, const std::string& attribute);

// options:attributes:rebuild for one attribute: the non-empty lines of the typed text (blanks
// around a value dropped), followed by one empty value so every drop-down offers an empty
// choice. Writes: gui(pref:attributes:<attribute>)
void attributeValuesStore(Tcl_Interp* interp, const std::string& attribute, const std::string& text);

// ---- Header format zones (pref:format:text:<zone>, pref:format:font:<zone>) ----------------

// One entry of the header format list: its text (catalogue key and a number, 0 for none), the
// zones it edits (one per part of the line: left, centre, right, or a single zone), the fonts
// offered, and the kind of editor.
struct FormatEntry {
    enum Kind { Line, Separator, Block };
    Kind kind = Line;
    std::string labelKey;
    int number = 0;
    std::vector<std::string> zones;
    std::vector<std::string> fonts;  // named print fonts, or font:folder|title|date for sheets
    std::string block;               // Block: the key suffix of pref:format:block:<block>
};
const std::vector<FormatEntry>& formatEntries();

// The font keys offered on marks sheets map to the named fonts the sheets use.
// font:folder -> Large, font:title -> Medium, font:date -> Small (catalogue keys of the labels).

}  // namespace qz::model
