// The built-in defaults of the interface record `gui` (skating::gui): view state, button
// colours, preferences `pref:*`, colours `color:*`, fonts `pref:font:*` and page layout
// `pref:format:*`.
#pragma once

#include <tcl.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::host {

// The toolkit's default button background and active background where no Tk is loaded
// (Tk's own values on X11); with Tk, the values are asked from a button.
inline constexpr const char* kDefaultButtonBackground = "#d9d9d9";
inline constexpr const char* kDefaultButtonActiveBackground = "#ececec";

// The array where the page layout defaults are copied aside (key pref:format:* -> default).
inline constexpr const char* kFormatDefaultsArray = "::skating::formatDefaults";

// The view keys and button colours of the start: key of `gui` and value.
const std::vector<std::pair<std::string, std::string>>& viewDefaults();
// Sets them.
// Writes: v:lastselection, v:folder, v:round, v:dance, v:inEdit, v:inEvent, v:modified,
//         v:db:modified, v:autosave:timer, v:print:copies, t:on:bg, t:on:abg, t:off:bg,
//         t:off:abg, prt:spacing:table|normal|bold|big
void setViewDefaults(Tcl_Interp* interp);

// Sets every built-in preference, colour, font and page-layout default, the dance list and
// the dance sets, then copies the pref:format:* values aside (formatDefaults) and sets
// pref:db to the executable's folder followed by /qz.db.
// Writes: pref:*, color:* of gui; the array skating::formatDefaults
void setPreferenceDefaults(Tcl_Interp* interp);

// The one table of the program's defaults: every preference, colour, font, page layout, web
// site setting, dance list and dance set as key of `gui` and its value (lists in list form),
// used by qz, qzcli and publishing alike. pref:db (the executable's folder) is not in it.
const std::vector<std::pair<std::string, std::string>>& preferenceDefaults();
// The web site's output folder before any event file is open: `qz-web` in the user's home folder.
std::string webFolderDefault();
// The default of one key of that table, or "" when it has none.
std::string preferenceDefault(std::string_view key);

// The built-in font preferences of this platform: name (without "pref:font:") and value.
const std::vector<std::pair<std::string, std::string>>& fontDefaults();

// Puts every remembered page layout default back into gui (print:format:restoreDefaults).
// Reads: skating::formatDefaults. Writes: pref:format:* of gui
void restoreFormatDefaults(Tcl_Interp* interp);

// With Tk loaded: replaces the toolkit-dependent defaults (default button colours) by the
// toolkit's actual values. Writes: t:on:bg, t:on:abg, color:exclusion:off:bg,
// color:exclusion:off:abg
void setToolkitColours(Tcl_Interp* interp);

// Creates the named font `font` or changes it in place to a description {family size ?weight?
// ?style ...?}: the weight (bold or normal) and the styles italic, underline and overstrike.
// A description of fewer than two elements changes nothing.
void applyFontDescription(Tcl_Interp* interp, const std::string& font, const std::string& description);

// With Tk loaded: creates (or reconfigures) the named font <name> for every pref:font:<name>,
// with the value's family, size, weight and styles.
// Reads: pref:font:*
void createNamedFonts(Tcl_Interp* interp);

}  // namespace qz::host
