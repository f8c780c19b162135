// The built-in defaults of the interface record, as every interpreter gets them.
#include "host/preferences.hpp"

#include <cstdlib>

#include "model/record.hpp"
#include "support.hpp"

namespace qz::test {
namespace {

// Nothing is loaded or set between creating the interpreter and reading the record, so a value
// changed in the defaults has to be changed here as well.
TEST(PreferenceDefaults, HoldTheBuiltInValues) {
    Interp interp;
    Record gui = guiRecord(interp);
    // Values are compared as raw text, not as parsed lists, so braces and blanks count. In the
    // list values, braces keep a name of several words together, and a final {} is an empty
    // choice. In the Tk fonts a negative size is in pixels and a positive one in points:
    // "Helvetica -12 bold" is 12 pixels high, "Helvetica 24 bold" 24 points.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"pref:showNewDlgAtStartup", "1"},
        {"pref:save:auto", "5"},
        {"pref:explicitNames", "1"},
        {"pref:names:finale", "0"},
        {"pref:folderNaming", "%index - %type / %agemin-%agemax %ageextra / %level"},
        {"pref:templates:file", "IDSF.skt"},
        {"pref:attributes:type", "STD LAT {OPEN STD} {OPEN LAT} {}"},
        {"pref:attributes:agemax", "11 15 34 45 55 + {}"},
        {"pref:attributes:level", "1\u00b0 2\u00b0 3\u00b0 D C B A2 A1 A {}"},
        {"pref:templates", "0 1 2 3 4 5 6 7 8 9"},
        {"pref:template:name:8", "Ten dances (Std + Lat)"},
        {"pref:template:dances:3", "Waltz Tango {Slow Foxtrot} Quickstep {Viennese Waltz}"},
        {"pref:template:dances:9",
         "{Cha Cha} Samba Rumba {Paso Doble} Jive Waltz Tango {Slow Foxtrot} Quickstep {Viennese Waltz}"},
        {"pref:print:margin:bottom", "39"},
        {"pref:print:orientation", "-portrait"},
        {"pref:print:sheetsMode", "sheets:round:portrait2"},
        {"pref:print:sheets:sign", "1"},
        {"pref:print:html:resultsLogo", "<img src=\"cup1_big.gif\" align=\"middle\">&nbsp;&nbsp;&nbsp;"},
        {"pref:print:html:archiveFilename", "site.zip"},
        {"pref:print:html:user:links", ""},
        {"color:colselected", "#DDDDFF"},
        {"color:exclusion:on:abg", "Lightblue1"},
        {"color:exclusion:off:bg", host::kDefaultButtonBackground},
        {"color:selection", "lightblue"},
        {"color:selectionFG", "black"},
        {"pref:font:canvas:label", "Helvetica -12 bold"},
        {"pref:font:print:title", "Helvetica 24 bold"},
        {"pref:font:print:subtitle", "Helvetica 16 bold"},
        {"pref:font:small", "Helvetica -10"},
        {"pref:format:text:header1_c", "%title"},
        {"pref:format:font:header1_l", "print:title"},
        {"pref:format:text:blockheader1_c", "%header"},
        {"pref:format:font:blockheader3_r", "print:subtitle"},
        {"pref:format:text:mark_p_h2_l", "%dance[%round]"},
        {"pref:format:font:mark_p_f_r", "font:date"},
        {"pref:format:text:mark_l_h1_r", "%label"},
        {"pref:format:text:mark_l_f2", "%date"},
        {"pref:format:font:mark_l_f1", "font:title"},
        {"pref:format:block:idsf_table", "%date %level\n%place %type\n-\n%label\n-\n%nbcouples"},
        {"v:autosave:timer", "-1"},
        {"v:print:copies", "1"},
        {"t:off:bg", "#ffc37b"},
        {"t:off:abg", "#ffd29b"},
        {"prt:spacing:bold", "1.25"},
    };
    // The fallback text tells a missing key from one whose default is empty, such as
    // pref:print:html:user:links.
    for (const auto& [key, value] : expected) EXPECT_EQ(gui.get(key, "<absent>"), value) << key;
    // These two must have no default at all; an empty value would fail here too.
    for (const char* absent : {"pref:language", "pref:print:what"}) EXPECT_FALSE(gui.has(absent)) << absent;
    // A count of 18 with "Viennese Waltz" at index 3 shows that names with a blank stay single
    // elements. Index 17 of the short names is then the partner of the last dance, so the two
    // lists have to be extended together.
    EXPECT_EQ(gui.getList("pref:dances").size(), 18u);
    EXPECT_EQ(gui.getList("pref:dances")[3], "Viennese Waltz");
    EXPECT_EQ(gui.getList("pref:dances:short")[17], "WCS");
    // This default depends on where the program lies, so it is computed here rather than listed
    // above.
    EXPECT_EQ(gui.get("pref:db"), host::executableFolder() + "/qz.db");
    // The site goes to the user's own folder, not a shared temporary one.
    EXPECT_EQ(gui.get("pref:print:html:outputdir"), std::string(std::getenv("HOME")) + "/qz-web");
    // Equal counts mean that a font key added on one side only, in the record or in the table of
    // font defaults, is noticed.
    EXPECT_EQ(gui.keys("pref:font:*").size(), host::fontDefaults().size());
    // The event record starts with its folder list present but empty.
    EXPECT_EQ(eventRecord(interp).get("folders", "<absent>"), "");
}

TEST(PreferenceDefaults, EveryPageZoneHasATextAndAFont) {
    Interp interp;
    Record gui = guiRecord(interp);
    // These two zones have no left, centre and right parts. The loop adds three parts for each of
    // its 14 stems, which gives 42 + 2 = 44 zones.
    std::vector<std::string> zones = {"mark_l_f1", "mark_l_f2"};
    for (const char* z : {"header1", "header2", "header3", "header4", "general1", "general2", "blockheader1",
                          "blockheader2", "blockheader3", "mark_p_h1", "mark_p_h2", "mark_p_f", "mark_l_h1",
                          "mark_l_h2"})
        for (const char* part : {"_l", "_c", "_r"}) zones.push_back(std::string(z) + part);
    for (const std::string& z : zones) {
        // A zone may have an empty text, so only the presence of the key is checked; its font must
        // have a name.
        EXPECT_TRUE(gui.has("pref:format:text:" + z)) << z;
        EXPECT_FALSE(gui.get("pref:format:font:" + z).empty()) << z;
    }
}

TEST(PreferenceDefaults, PageLayoutDefaultsAreKeptAsideAndCanBeRestored) {
    Interp interp;
    Record gui = guiRecord(interp);
    // Taken before the change, so that the restored value can be compared with the one the
    // interpreter started with.
    const std::string report = gui.get("pref:format:block:idsf_report");
    gui.set("pref:format:text:header2_c", "changed");
    gui.set("pref:format:block:idsf_report", "%date");
    // The values set above must be overwritten, in the zone texts as well as in the blocks.
    host::restoreFormatDefaults(interp);
    EXPECT_EQ(gui.get("pref:format:text:header2_c"), "%label");
    EXPECT_EQ(gui.get("pref:format:block:idsf_report"), report);
    // Checks the starting value itself; without this, a default that was empty both before and
    // after would pass.
    EXPECT_EQ(report, "%date %level\n%place %type\n-\n%member\n%label\n%organizer\n\n%chairman");
}

}  // namespace
}  // namespace qz::test
