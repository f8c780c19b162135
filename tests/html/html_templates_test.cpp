// The template table and the one-pass filler of the published pages.
#include "output/html/html_templates.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace h = qz::output::html;

TEST(HtmlTemplates, FillReplacesEveryPlaceholderInOnePass) {
    struct Case {
        const char* name;
        const char* text;
        h::Pairs pairs;
        const char* expected;
    };
    // A placeholder is a name of capitals, digits and underscores between two percent signs; other
    // text with "%" stays as it is. A key may be given as "A" or "%A%". In "%A%%B%" the second
    // sign closes A and the third opens B, so the result is "12" with nothing between.
    const Case cases[] = {
        {"simple", "<a href=\"%HREF%\">%BODY%</a>", {{"HREF", "x.html"}, {"BODY", "X"}}, "<a href=\"x.html\">X</a>"},
        {"repeated", "%A%-%A%", {{"A", "1"}}, "1-1"},
        {"names with percent signs", "%A%", {{"%A%", "v"}}, "v"},
        // A value holding a placeholder is copied as it stands, never scanned again.
        {"value not rescanned", "%BODY%|%NAME%", {{"BODY", "%NAME%"}, {"NAME", "n"}}, "%NAME%|n"},
        {"unknown kept", "%FOO% and %BODY%", {{"BODY", "b"}}, "%FOO% and b"},
        {"lone and lower-case percent", "50% %body% 100%", {{"BODY", "b"}}, "50% %body% 100%"},
        {"adjacent", "%A%%B%", {{"A", "1"}, {"B", "2"}}, "12"},
        {"underscore and digits", "%LIST_2%", {{"LIST_2", "ok"}}, "ok"},
    };
    // The checks do not stop at the first failure, and the case's name tells which row of the
    // table went wrong.
    for (const auto& c : cases) EXPECT_EQ(h::fill(c.text, c.pairs), c.expected) << c.name;
}

TEST(HtmlTemplates, TableHoldsEveryNamedTemplate) {
    // An unknown name throws instead of giving an empty text, so a template that is misspelt or
    // lost from the data shows up here by name.
    for (const char* name : {"images", "stylesheet", "body", "nav:head", "nav:separator", "nav:level1", "nav:anchor1",
                             "nav:level2", "nav:anchor2", "nav:anchor3", "main:title", "main:comment", "main:stats",
                             "list:competitions", "list:competition", "list:couples", "list:couple", "list:judges",
                             "list:judge", "list:panels", "list:panel", "folder:title", "folder:general",
                             "folder:list_dances", "folder:list_dance", "folder:list_rounds", "folder:list_round",
                             "folder:comment", "folder:round", "folder:finale", "folder:summary:nav"})
        EXPECT_NO_THROW(h::templateText(name)) << name;
    EXPECT_THROW(h::templateText("no:such"), std::out_of_range);
    // Comment lines of the template data never reach a template.
    for (const auto& [name, text] : h::templates()) EXPECT_EQ(text.find("\n#"), std::string::npos) << name;
}

TEST(HtmlTemplates, SkeletonHasItsPlaceholdersAndHead) {
    const std::string& body = h::templateText("body");
    // These are the places filled in for a page. fill() leaves an unknown placeholder standing and
    // reports nothing, so a renamed one would appear in the pages as plain "%NAME%" text.
    for (const char* p : {"%LOGO%", "%NAVIGATION%", "%BODY%", "%EMAIL%"}) EXPECT_NE(body.find(p), std::string::npos) << p;
    EXPECT_NE(body.find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(body.find("href=\"skating.css\""), std::string::npos);
    EXPECT_NE(body.find("dancesport, danse sportive, skating system, scrutineer, scrutineering, QZ"), std::string::npos);
    EXPECT_NE(body.find("Contact the Webmaster"), std::string::npos);
    EXPECT_NE(body.find("mailto:%EMAIL%"), std::string::npos);
}

TEST(HtmlTemplates, SubstAndAppend) {
    // The second argument takes the place of %BODY%; further placeholders, here HREF, come from
    // the pairs.
    EXPECT_EQ(h::subst("nav:anchor1", "Home", {{"HREF", "index.html"}}), "<a class=\"nav1\" href=\"index.html\">Home</a>");
    std::string out = "x";
    // Adds the filled template behind what the string already holds, with no line break between
    // them.
    h::append(out, "nav:head", "Event");
    EXPECT_EQ(out, "x<tr><td class=\"navHead\" colspan=\"3\">Event</td></tr>");
}

TEST(HtmlTemplates, NineImagesAndStyleSheetRules) {
    // Compares order and number as well as names. The paths are relative to a root folder and
    // carry "html/", whereas the files in the site, and the links to them, have the bare name.
    EXPECT_EQ(h::imageFiles(), (std::vector<std::string>{"html/1x1.gif", "html/dot.gif", "html/dot2.gif", "html/icn_round.gif",
                                                         "html/icn_round_chance.gif", "html/icn_round_main.gif",
                                                         "html/cup1_big.gif", "html/prev.gif", "html/next.gif"}));
    const std::string& css = h::templateText("stylesheet");
    // A few rules checked letter by letter, among them the highlight classes that the round pages
    // put on their cells.
    for (const char* rule : {"background-color: #b5b5b5", "td.centerHighlight { text-align: center; background-color: #a0ffd2; }",
                             "td.centerHighlightOdd { text-align: center; background-color: #5effb6; }",
                             "span.exponent { font-size: 10px; position: relative; left: 1px; top: -5px; }",
                             "tr.rowOdd { background-color: #e0e0e0;", "a.summaryNav { color: #0000FF; text-decoration: underline; }"})
        EXPECT_NE(css.find(rule), std::string::npos) << rule;
}

TEST(HtmlTemplates, InstalledStyleSheetIsTheOneThePagesGet) {
    // html/skating.css ships beside the images for anyone styling pages by hand; the site
    // itself writes the template, so the two must not drift apart.
    std::ifstream in(std::string(QZ_SOURCE_DIR) + "/html/skating.css", std::ios::binary);
    // Stops here if the file cannot be opened; otherwise the comparison below would report an
    // empty text instead of the missing file.
    ASSERT_TRUE(in) << "html/skating.css missing";
    std::stringstream s;
    s << in.rdbuf();
    // The template's text lacks the final line break that the file has, so one is added. The file
    // is opened in binary mode, so the two are compared byte for byte, line ends included.
    EXPECT_EQ(s.str(), h::templateText("stylesheet") + "\n");
}
