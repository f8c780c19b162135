/*
 * Builds the default values of the interface record gui, writes them there and applies its font
 * entries to the toolkit. The constant tables are flattened once into a single list of keys and
 * values, which setPreferenceDefaults copies into gui and preferenceDefault searches by key. A
 * copy of the page layout entries goes to a global array, from which restoreFormatDefaults later
 * puts them back. setToolkitColours and createNamedFonts do nothing without Tk and must follow the
 * setters: run earlier, the colours would be overwritten and the fonts would miss the default
 * entries.
 */
#include "host/preferences.hpp"

#include "host/dialogs.hpp"
#include "host/interp.hpp"
#include "model/identifiers.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <unordered_map>

namespace qz::host {

namespace {

using Pairs = std::vector<std::pair<const char*, const char*>>;

// General preferences.
const Pairs kGeneral = {
    {"pref:showNewDlgAtStartup", "1"},
    {"pref:names:rounds", "0"},
    {"pref:names:finale", "0"},
    {"pref:explain:finale", "1"},
    {"pref:explicitNames", "1"},
    {"pref:explain:ten", "1"},
    {"pref:completion:couples", "1"},
    {"pref:completion:judges", "1"},
    {"pref:tip:name", "1"},
    {"pref:save:auto", "5"},
    // The event server: the address it listens on and its port (it is started by hand).
    {"pref:server:address", "127.0.0.1"},
    {"pref:server:port", "8080"},
    // The live site's upload (the password is in the system's key store, never here).
    {"pref:live:upload:url", ""},
    {"pref:live:upload:user", ""},
    {"pref:live:upload:hostkey", ""},
    {"pref:live:upload:keyfile", ""},
    {"pref:save:backup", "1"},
    {"pref:inputByJudgeInFinale", "1"},
    {"pref:judges:button:compact", "1"},
    {"pref:folderNaming", "%index - %type / %agemin-%agemax %ageextra / %level"},
    {"pref:templates:file", "IDSF.skt"},
    {"pref:attributes", "type agemin agemax ageext level"},
    {"pref:attributes:type", "STD LAT {OPEN STD} {OPEN LAT} {}"},
    {"pref:attributes:agemin", "6 12 19 35 46 56 {}"},
    {"pref:attributes:agemax", "11 15 34 45 55 + {}"},
    {"pref:attributes:ageext", "OVER UNIF {}"},
    {"pref:attributes:level", "1\u00b0 2\u00b0 3\u00b0 D C B A2 A1 A {}"},
    {"pref:templates", "0 1 2 3 4 5 6 7 8 9"},
};

// The dance buttons of the dances editor ("----" separates groups) and their short names.
const std::vector<std::string> kDances = {
    "Waltz",   "Tango",      "Quickstep", "Viennese Waltz", "Slow Foxtrot", "----",
    "Cha Cha", "Rumba",      "Jive",      "Samba",          "Paso Doble",   "----",
    "Salsa",   "Mambo",      "Rock'n Roll", "----",         "East Coast Swing", "West Coast Swing"};
// Matches kDances position by position, separators included: the fourth entries are "Viennese
// Waltz" and "VW", and "----" is the sixth of both. A dance added, removed or moved in one list
// needs the same change in the other.
const std::vector<std::string> kDancesShort = {
    "WA", "TA", "QS", "VW", "SF", "----", "CC", "RU", "JV", "SA", "PD", "----",
    "SL", "MA", "RR", "----", "ECS", "WCS"};

// The dance sets: id, name, dances.
struct DanceSet {
    // Goes into two preference keys, one for the name and one for the dances, so a changed id
    // moves both entries to new keys.
    const char* id;
    const char* name;
    // Spelled as in kDances, but in an order of the set's own: set 3 has Slow Foxtrot before
    // Quickstep, where kDances has it after.
    std::vector<std::string> dances;
};
// The ids here are the ones that pref:templates lists in kGeneral, so a new set has to be entered
// in both places.
const std::vector<DanceSet> kDanceSets = {
    {"0", "2 Ballroom", {"Waltz", "Tango"}},
    {"1", "3 Ballroom", {"Waltz", "Tango", "Quickstep"}},
    {"2", "4 Ballroom", {"Waltz", "Tango", "Quickstep", "Viennese Waltz"}},
    {"3", "5 Ballroom", {"Waltz", "Tango", "Slow Foxtrot", "Quickstep", "Viennese Waltz"}},
    {"4", "2 Latines", {"Cha Cha", "Rumba"}},
    {"5", "3 Latines", {"Cha Cha", "Rumba", "Jive"}},
    {"6", "4 Latines", {"Cha Cha", "Samba", "Rumba", "Jive"}},
    {"7", "5 Latines", {"Cha Cha", "Samba", "Rumba", "Paso Doble", "Jive"}},
    {"8", "Ten dances (Std + Lat)",
     {"Waltz", "Tango", "Slow Foxtrot", "Quickstep", "Viennese Waltz", "Cha Cha", "Samba", "Rumba",
      "Paso Doble", "Jive"}},
    {"9", "Ten dances (Lat + Std)",
     {"Cha Cha", "Samba", "Rumba", "Paso Doble", "Jive", "Waltz", "Tango", "Slow Foxtrot",
      "Quickstep", "Viennese Waltz"}},
};

// Colours (toolkit colour names or #rrggbb); those of the toolkit's button defaults are set
// apart (setToolkitColours).
const Pairs kColours = {
    {"color:place", "darkseagreen2"},
    {"color:placebad", "salmon"},
    {"color:choosengood", "steelblue"},
    {"color:choosenprequalif", "steelblue2"},
    {"color:choosenbad", "salmon"},
    {"color:selected", "black"},
    {"color:notselected", "gray70"},
    {"color:colselected", "#DDDDFF"},
    {"color:flash", "orange"},
    {"color:competition", "blue"},
    {"color:activeDance", "red3"},
    {"color:finishedDance", "black"},
    {"color:activeCompetition", "red"},
    {"color:finishedCompetition", "black"},
    {"color:exclusion", "Lightblue2"},
    {"color:exclusion:text", "SteelBlue4"},
    {"color:exclusion:on:bg", "Lightblue2"},
    {"color:exclusion:on:abg", "Lightblue1"},
    {"color:exclusion:off:bg", kDefaultButtonBackground},
    {"color:exclusion:off:abg", kDefaultButtonActiveBackground},
    {"color:yellow", "yellow"},
    {"color:lightyellow", "lightyellow"},
    {"color:lightyellow2", "#ffe1e0"},
    {"color:orange", "orange"},
    {"color:lightorange", "#ffd68b"},
    {"color:print:dark", "gray80"},
    {"color:print:light", "gray90"},
    {"color:selection", "lightblue"},
    {"color:selectionFG", "black"},
};

// Printing preferences.
const Pairs kPrinting = {
    {"pref:print:format", "ps"},
    {"pref:print:paper", "a4"},
    {"pref:print:margin:left", "30"},
    {"pref:print:margin:right", "30"},
    {"pref:print:margin:top", "30"},
    {"pref:print:margin:bottom", "39"},
    {"pref:print:mode", "summary:place"},
    {"pref:print:orientation", "-portrait"},
    {"pref:print:judgesInSummary", "1"},
    {"pref:print:enrollment", "alphabetic"},
    {"pref:print:enrollment:bySchool", "1"},
    {"pref:print:enrollment:pageBreak", "1"},
    {"pref:print:enrollment:results", "1"},
    {"pref:print:enrollment:judges", "1"},
    {"pref:print:enrollment:dances", "1"},
    {"pref:print:enrollment:select", "1"},
    {"pref:print:enrollment:pageBreak2", "1"},
    {"pref:print:inputGrid", "1"},
    {"pref:print:heats:print", "1"},
    {"pref:print:heats:mode", "auto"},
    {"pref:print:heats:type", "sub"},
    {"pref:print:heats:size", "12"},
    {"pref:print:heats:grouping", "number"},
    {"pref:print:heats:withSheets", "1"},
    {"pref:print:heats:lists", "3"},
    {"pref:print:sheets:spareBoxes", "0"},
    {"pref:print:sheets:newOnJudge", "1"},
    {"pref:print:sheets:sign", "1"},
    {"pref:print:sheets:compact", "0"},
    {"pref:print:color", "1"},
    {"pref:print:comment", "0"},
    {"pref:print:listCouples", "1"},
    {"pref:print:listJudges", "1"},
    {"pref:print:order:rounds", "0"},
    {"pref:print:useLetters", "1"},
    {"pref:print:names:judges", "1"},
    {"pref:print:names:couples", "0"},
    {"pref:print:names:judgesResult", "1"},
    {"pref:print:names:couplesResult", "1"},
    {"pref:print:explain", "1"},
    {"pref:print:place", "1"},
    {"pref:print:place:nb", "9"},
    {"pref:print:sign", "0"},
    {"pref:print:placeAverage", "0"},
    {"pref:print:useSmallFont", "0"},
    {"pref:print:smaller:skipY", "10"},
    {"pref:print:small:skipY", "20"},
    {"pref:print:medium:skipY", "30"},
    {"pref:print:big:skipY", "40"},
    {"pref:print:panelsPerRow", "2"},
    {"pref:print:sheetsMode", "sheets:round:portrait2"},
};

// Web site preferences.
const Pairs kWeb = {
    {"pref:print:html:outputdir", "/tmp/html"},
    {"pref:print:html:logo", ""},
    {"pref:print:html:repeatCouples", "5"},
    {"pref:print:html:repeatHeader", "40"},
    {"pref:print:html:repeatHeaderSummary", "10"},
    {"pref:print:html:resultsLogo", "<img src=\"cup1_big.gif\" align=\"middle\">&nbsp;&nbsp;&nbsp;"},
    {"pref:print:html:dataFilename", "data.ska"},
    {"pref:print:html:archiveFilename", "site.zip"},
    {"pref:print:html:user:defined", "0"},
    {"pref:print:html:user:title", ""},
    {"pref:print:html:user:links", ""},
    {"pref:print:html:email", "webmaster@example.org"},
    {"pref:print:html:output:rounds", "1"},
    {"pref:print:html:output:summaries", "1"},
    {"pref:print:html:output:idsf", "1"},
};

// Page layout: zone, the texts of its left, centre and right parts, and their fonts.
struct Zone {
    // The zone's part of the key; preferenceDefaults adds _l, _c or _r for the three parts.
    const char* name;
    // Indexed left, centre, right, in the order of the suffixes in preferenceDefaults. An empty
    // text still produces an entry, so the key exists in gui for each part.
    const char* text[3];
    // Belongs to the text of the same index and is given for empty parts too, so a text entered
    // there later already has its font.
    const char* font[3];
};
const std::vector<Zone> kZones = {
    {"header1", {"", "%title", ""}, {"print:title", "print:title", "print:title"}},
    {"header2", {"", "%label", ""}, {"print:subtitle", "print:subtitle", "print:subtitle"}},
    {"header3", {"", "%date", ""}, {"print:date", "print:date", "print:date"}},
    {"header4", {"", "", ""}, {"print:normal", "print:normal", "print:normal"}},
    {"general1", {"", "", ""}, {"print:bold", "print:bold", "print:bold"}},
    {"general2", {"", "", ""}, {"print:normal", "print:normal", "print:normal"}},
    {"blockheader1", {"", "%header", ""}, {"print:title", "print:title", "print:title"}},
    {"blockheader2", {"", "%title", ""}, {"print:subtitle", "print:subtitle", "print:subtitle"}},
    {"blockheader3", {"", "", ""}, {"print:subtitle", "print:subtitle", "print:subtitle"}},
    {"mark_p_h1", {"%label", "", ""}, {"font:folder", "font:folder", "font:folder"}},
    {"mark_p_h2", {"%dance[%round]", "", ""}, {"font:folder", "font:folder", "font:folder"}},
    {"mark_p_f", {"%title", "", "%date"}, {"font:title", "font:title", "font:date"}},
    {"mark_l_h1", {"%dance[%round]", "", "%label"}, {"font:folder", "font:folder", "font:folder"}},
    {"mark_l_h2", {"", "", ""}, {"font:folder", "font:folder", "font:folder"}},
};
// Zones without left/centre/right parts.
const Pairs kSingleZoneTexts = {{"mark_l_f1", "%title"}, {"mark_l_f2", "%date"}};
// Names the same zones as kSingleZoneTexts, so that each of them gets both a text and a font
// entry.
const Pairs kSingleZoneFonts = {{"mark_l_f1", "font:title"}, {"mark_l_f2", "font:date"}};
// Attributes blocks: one line of placeholders per text line, "-" a new section, empty a rule.
const Pairs kBlocks = {
    {"pref:format:block:idsf_report",
     "%date %level\n%place %type\n-\n%member\n%label\n%organizer\n\n%chairman"},
    {"pref:format:block:idsf_table", "%date %level\n%place %type\n-\n%label\n-\n%nbcouples"},
};

// The toolkit's default colour of a button option, or the fallback when asking fails.
std::string buttonDefault(Tcl_Interp* interp, const char* option, const char* fallback) {
    // Needs the probe button made by setToolkitColours. Asked about one option, configure answers
    // with five elements: option, database name, database class, default and current value. Index
    // 3 is therefore the toolkit's own default, where index 4 could already reflect a user's
    // option database.
    try {
        return tcl::eval(interp, {"::lindex", tcl::eval(interp, {"::.qzProbeButton", "configure", option}), 3})
            .str();
    } catch (const tcl::Error&) {
        // An interpreter error ends here, so the caller has a usable colour in either case.
        return fallback;
    }
}

}  // namespace

// Names are given without a key prefix, which id::fontKey adds when preferenceDefaults takes them
// over. The list is built at the first call and the reference stays valid until the process ends.
const std::vector<std::pair<std::string, std::string>>& fontDefaults() {
    // On this platform the family is Helvetica; sizes in pixels when negative, points otherwise.
    static const std::vector<std::pair<std::string, std::string>> fonts = {
        {"canvas:big", "Helvetica -24"},
        {"canvas:medium", "Helvetica -14 bold"},
        {"canvas:label", "Helvetica -12 bold"},
        {"canvas:small", "Helvetica -8 bold"},
        {"canvas:couple", "Helvetica -12"},
        {"canvas:place", "Helvetica -12"},
        {"competition", "Helvetica -18 bold"},
        {"event:data", "Helvetica -12"},
        {"event:data:bold", "Helvetica -12 bold"},
        {"normal", "Helvetica -12"},
        {"bold", "Helvetica -12 bold"},
        {"small", "Helvetica -10"},
        {"tips", "Helvetica -10"},
        {"splash:big", "Helvetica -16 bold"},
        {"splash:normal", "Helvetica -14"},
        {"print:title", "Helvetica 24 bold"},
        {"print:subtitle", "Helvetica 16 bold"},
        {"print:date", "Helvetica 14"},
        {"print:comment", "Helvetica 14"},
        {"print:big", "Helvetica 24"},
        {"print:large", "Helvetica 18"},
        {"print:medium", "Helvetica 14 bold"},
        {"print:normal", "Helvetica 12"},
        {"print:bold", "Helvetica 12 bold"},
        {"print:subscript", "Helvetica 8"},
        {"print:small", "Helvetica 8"},
        {"print:smallbold", "Helvetica 8 bold"},
    };
    return fonts;
}

// Working state of the interface rather than preferences: none of these keys is in
// preferenceDefaults, so preferenceDefault answers them with an empty string. The two t:on colours
// are provisional until setToolkitColours replaces them.
const std::vector<std::pair<std::string, std::string>>& viewDefaults() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"v:lastselection", ""}, {"v:folder", ""}, {"v:round", ""}, {"v:dance", ""},
        {"v:inEdit", "0"}, {"v:inEvent", "0"}, {"v:modified", "0"}, {"v:db:modified", "0"},
        {"v:autosave:timer", "-1"}, {"v:print:copies", "1"},
        {"t:on:bg", kDefaultButtonBackground}, {"t:on:abg", kDefaultButtonActiveBackground},
        {"t:off:bg", "#ffc37b"}, {"t:off:abg", "#ffd29b"},
        // Fixed line spacing factors of the page composition.
        {"prt:spacing:table", "1.0"}, {"prt:spacing:normal", "1.1"}, {"prt:spacing:bold", "1.25"},
        {"prt:spacing:big", "1.4"},
    };
    return table;
}

// Overwrites without looking at what gui holds. It belongs to start-up: called with an event open,
// it would clear the selection and set v:modified back to 0, losing the mark of unsaved changes.
void setViewDefaults(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    for (const auto& [key, value] : viewDefaults()) gui.set(key, value);
}

// A home folder of /home/u gives /home/u/qz-web. With no home folder known the result is the
// relative qz-web, which depends on the working directory.
std::string webFolderDefault() {
    std::string home = platform::homeFolder();
    return home.empty() ? std::string("qz-web") : home + "/qz-web";
}

// Keys must be unique across all the tables. With a duplicate, gui would keep the last value
// written while preferenceDefault would return the first, and the two would disagree.
const std::vector<std::pair<std::string, std::string>>& preferenceDefaults() {
    // Runs once, at the first call, so the web folder is also settled then and a later change of
    // the home folder goes unnoticed. The first call must not come from the initialisation of a
    // global in another source file, since the tables above might not be constructed yet.
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        std::vector<std::pair<std::string, std::string>> t;
        // Goes over pointers because a braced list of the tables themselves would copy each of
        // them. The web folder in kWeb is only a placeholder, replaced further down.
        for (const Pairs* pairs : {&kGeneral, &kColours, &kPrinting, &kWeb})
            for (const auto& [key, value] : *pairs) t.emplace_back(key, value);
        for (const auto& [name, value] : fontDefaults()) t.emplace_back(id::fontKey(name), value);
        static const char* const parts[] = {"_l", "_c", "_r"};
        for (const Zone& zone : kZones) {
            for (int i = 0; i < 3; ++i) {
                // For header1 and i = 1 this gives header1_c, whose text is %title and whose font
                // is print:title.
                std::string z = std::string(zone.name) + parts[i];
                t.emplace_back(id::formatTextKey(z), zone.text[i]);
                t.emplace_back(id::formatFontKey(z), zone.font[i]);
            }
        }
        // These zones have no parts, so the name goes into the key without a suffix.
        for (const auto& [zone, text] : kSingleZoneTexts) t.emplace_back(id::formatTextKey(zone), text);
        for (const auto& [zone, font] : kSingleZoneFonts) t.emplace_back(id::formatFontKey(zone), font);
        for (const auto& [key, value] : kBlocks) t.emplace_back(key, value);
        t.emplace_back("pref:dances", tcl::joinList(kDances));
        // Before any event file is open, the site goes to a folder of the user's own, never to
        // a folder every user of the machine shares.
        for (auto& [key, value] : t)
            if (key == "pref:print:html:outputdir") value = webFolderDefault();
        t.emplace_back("pref:dances:short", tcl::joinList(kDancesShort));
        // Two entries per set: id 4 yields the name "2 Latines" and a list of Cha Cha and Rumba.
        // Names such as Cha Cha contain a space, hence a list and not words joined by blanks.
        for (const DanceSet& set : kDanceSets) {
            t.emplace_back(id::templateNameKey(set.id), set.name);
            t.emplace_back(id::templateDancesKey(set.id), tcl::joinList(set.dances));
        }
        return t;
    }();
    return table;
}

// An unknown key gives an empty string, and so does a preference whose default is empty, such as
// pref:live:upload:url; the caller cannot tell them apart. The index is built once from
// preferenceDefaults.
std::string preferenceDefault(std::string_view key) {
    static const std::unordered_map<std::string, std::string> index = [] {
        std::unordered_map<std::string, std::string> m;
        // A key already present is left alone by emplace, so the first entry counts.
        for (const auto& [k, v] : preferenceDefaults()) m.emplace(k, v);
        return m;
    }();
    auto it = index.find(std::string(key));
    return it == index.end() ? std::string() : it->second;
}

// Replaces the current value of each preference in the table, so it has to run before saved
// preferences are read; afterwards it would discard them.
void setPreferenceDefaults(Tcl_Interp* interp) {
    // Every layer reads a preference gui lacks from this same table (model/preference.hpp).
    setPreferenceDefaultLookup(&preferenceDefault);
    Record gui = guiRecord(interp);
    for (const auto& [key, value] : preferenceDefaults()) gui.set(key, value);

    // The page layout defaults are remembered before qz.pref can change them, so that the
    // layout dialog can put them back.
    Record defaults = Record::global(interp, kFormatDefaultsArray);
    // Emptied first, so a repeated call leaves no keys from an earlier copy.
    defaults.clear();
    for (const std::string& key : gui.keys("pref:format:*")) defaults.set(key, gui.get(key));

    // Set in gui alone, since it depends on where the program is installed; preferenceDefault
    // returns an empty string for it.
    gui.set("pref:db", executableFolder() + "/qz.db");
}

// Touches only the keys copied by setPreferenceDefaults, which must have run before; other
// preferences keep their values.
void restoreFormatDefaults(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    Record defaults = Record::global(interp, kFormatDefaultsArray);
    for (const std::string& key : defaults.keys()) gui.set(key, defaults.get(key));
}

// Creates a button that is never placed in a window, reads its two default colours and destroys
// it. Without Tk, or when the button cannot be created, gui keeps the values it has.
void setToolkitColours(Tcl_Interp* interp) {
    if (!hasTk(interp)) return;
    try {
        tcl::eval(interp, {"::button", ".qzProbeButton"});
    } catch (const tcl::Error&) {
        return;
    }
    std::string bg = buttonDefault(interp, "-background", kDefaultButtonBackground);
    std::string abg = buttonDefault(interp, "-activebackground", kDefaultButtonActiveBackground);
    // The colours are already read, so a failed destroy must not keep them from being stored.
    try {
        tcl::eval(interp, {"::destroy", ".qzProbeButton"});
    } catch (const tcl::Error&) {
    }
    Record gui = guiRecord(interp);
    gui.set("t:on:bg", bg);
    gui.set("t:on:abg", abg);
    // This replaces any value gui already holds for the two exclusion colours, including one set
    // by the user before the call.
    gui.set("color:exclusion:off:bg", bg);
    gui.set("color:exclusion:off:abg", abg);
}

// The description is a list of family, size, weight and styles, so a family with spaces needs
// braces. "Helvetica -14 bold" sets family Helvetica, size -14 and weight bold, with slant roman
// and no underline or overstrike. Interpreter errors are passed on to the caller.
void applyFontDescription(Tcl_Interp* interp, const std::string& font, const std::string& description) {
    std::vector<std::string> d = tcl::splitList(description);
    // Without both family and size the font is neither created nor changed. The check also makes
    // the access to d[1] and the start at d.begin() + 2 valid.
    if (d.size() < 2) return;
    std::vector<tcl::Obj> words = {"::font", "configure", font, "-family", d[0], "-size", d[1]};
    // The third element is the weight; the styles italic, underline and overstrike follow it.
    words.insert(words.end(), {"-weight", d.size() > 2 && d[2] == "bold" ? "bold" : "normal"});
    // Searches from the third element on, so "Helvetica 12 italic" gives normal weight and italic
    // slant. Bold counts only as the third element, while a style may stand at any place from
    // there.
    auto has = [&](const char* style) { return std::find(d.begin() + 2, d.end(), style) != d.end(); };
    if (d.size() > 2) {
        words.insert(words.end(), {"-slant", has("italic") ? "italic" : "roman"});
        words.insert(words.end(), {"-underline", has("underline") ? 1 : 0});
        words.insert(words.end(), {"-overstrike", has("overstrike") ? 1 : 0});
    }
    // A font that exists already (created by a plug-in or a second start-up) is changed in place.
    std::vector<std::string> names = tcl::splitList(tcl::eval(interp, {"::font", "names"}).str());
    // Creation is separate from configuration because configure accepts only an existing font. If
    // configure then fails, a newly created font remains under its name with the toolkit's
    // defaults.
    if (std::find(names.begin(), names.end(), font) == names.end()) tcl::eval(interp, {"::font", "create", font});
    tcl::eval(interp, words);
}

// Takes the descriptions from gui and not from the table, so preferences loaded before the call
// take effect.
void createNamedFonts(Tcl_Interp* interp) {
    if (!hasTk(interp)) return;
    Record gui = guiRecord(interp);
    // Serves as search pattern and as the length to cut off: pref:font:canvas:big becomes the font
    // canvas:big.
    const std::string prefix = "pref:font:";
    for (const std::string& key : gui.keys(prefix + "*")) {
        // Inside the loop, so that one bad description does not stop the fonts after it.
        try {
            applyFontDescription(interp, key.substr(prefix.size()), gui.get(key));
        } catch (const tcl::Error&) {
            // A malformed font preference leaves the toolkit's default in place.
        }
    }
}

}  // namespace qz::host
