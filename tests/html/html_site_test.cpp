// The generated site of a small event (tests/html/fixtures/small_event.ska):
//   folder1  final of three decided by rule 11 (couples 2 and 3 tie on 5)
//   folder2  split semi-final, second-chance round, couple 11 prequalified for the final
//   folder3  ten-dance competition (Waltz, Slow Foxtrot)
// Couple 3 is named "<script>alert(1)</script>", couple 4 "A & B".
#include "host/interp.hpp"
#include "model/display.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_site.hpp"

#include "../host/support.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace h = qz::output::html;
namespace fs = std::filesystem;

namespace {

using qz::test::readFile;

// The text of a page with tags removed and runs of white space made one blank, for fragments
// of a table row: "| 2 | Carl" becomes checkable whatever the mark-up around the cells.
// "&amp;" reads as "&"; the other entities stay, so escaped names remain visible as such.
std::string cells(const std::string& html) {
    std::string out;
    bool tag = false;
    // Holds the first three characters of the current tag at most. That is enough to tell "td" and
    // "tr" from longer names, and it keeps attributes out of the comparison below.
    std::string name;
    for (char c : html) {
        if (c == '<') {
            tag = true;
            name.clear();
            continue;
        }
        if (tag) {
            if (c == '>') {
                tag = false;
                // A cell with attributes leaves "td " here, with its blank, and a plain one leaves
                // "td". "</td>" leaves "/td" and matches neither, so a bar marks where a cell
                // opens. The bar that ends an expected fragment is therefore the opening of the
                // following cell.
                if (name == "td" || name == "td ") out += "|";
                if (name == "tr" || name == "tr ") out += "\n";
            } else if (name.size() < 3) {
                name += c;
            }
            continue;
        }
        out += c;
    }
    std::string squeezed;
    for (char c : out) {
        // Merges runs of the blank character alone; line breaks stay. This happens before "&nbsp;"
        // is replaced, so blanks that come from "&nbsp;" are not merged with their neighbours.
        if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
        squeezed += c;
    }
    // Non-breaking spaces read as blanks; border cells (empty) vanish.
    squeezed = std::regex_replace(squeezed, std::regex("&nbsp;"), " ");
    // Two or more bars in a row become one: "||5" reads "|5". A cell holding "&nbsp;" has become
    // "| |" by now and survives, which is why some expected rows contain a blank cell.
    squeezed = std::regex_replace(squeezed, std::regex("\\|\\|+"), "|");
    // "&amp;" has to be decoded last. Decoded earlier, an escaped "&amp;nbsp;" would turn into
    // "&nbsp;" and then into a blank, hiding what the page really says.
    return std::regex_replace(squeezed, std::regex("&amp;"), "&");
}

// Each test gets an interpreter of its own with the fixture event loaded, and an output folder of
// its own. Tests may therefore alter event records and preferences without putting them back. The
// tests call generate() after such changes, because the pages are made from what the interpreter
// holds at that moment.
class Site : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_html", {});
        h::registerCommands(interp);
        qz::tcl::eval(interp, {"::skating::io:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
        out = qz::test::freshTestFolder("qz_html_site");
        // The source tree is where the images are looked up; their names are relative to it, as in
        // html/next.gif.
        roots = {std::string(QZ_SOURCE_DIR)};
    }
    void TearDown() override {
        Tcl_DeleteInterp(interp);
        // The pages are gone after a failed test too, since TearDown still runs. That is why many
        // checks stream the page text into their failure message.
        fs::remove_all(out);
    }
    // Does not cover site.zip: tests that need the archive call writeArchive or publish. It may be
    // called again in the same test and then writes over the earlier pages.
    h::Report generate() { return h::generateSite(interp, out.string(), {}, roots); }
    std::string page(const std::string& name) { return readFile(out / name); }

    Tcl_Interp* interp = nullptr;
    fs::path out;
    std::vector<std::string> roots;
};

}  // namespace

TEST_F(Site, WritesEveryPageOfTheEvent) {
    h::Report report = generate();
    EXPECT_TRUE(report.failed.empty());
    // Names are the folder, then for a ten-dance competition the dance, then the round or kind of
    // page. The blank of "Slow Foxtrot" stays in the file name.
    for (const char* f : {"index.html", "couples.html", "judges.html", "panels.html", "skating.css", "data.ska", "folder1.html",
                          "folder1.finale.html", "folder1.res.html", "folder1.psum.html", "folder1.csum.html",
                          "folder1.ireport.html", "folder1.itable.html", "folder2.semi.html", "folder2.semi.2.html",
                          "folder2.finale.html", "folder3.html", "folder3.res.html", "folder3.psum.html", "folder3.csum.html",
                          "folder3.Waltz.html", "folder3.Slow Foxtrot.finale.html", "folder3.Slow Foxtrot.itable.html",
                          "1x1.gif", "cup1_big.gif", "next.gif"})
        EXPECT_TRUE(fs::is_regular_file(out / f)) << f;
    // The federation pages exist only for the dances of a ten-dance competition.
    EXPECT_FALSE(fs::exists(out / "folder3.ireport.html"));
    // rfind with position 0 can match at the very start alone, so this reads as "begins with". The
    // same idiom is used further down for messages, link targets and the doctype.
    EXPECT_EQ(page("skating.css").rfind("body {", 0), 0u);
    // The data file is the event as saved: it reads back.
    EXPECT_NE(page("data.ska").find("Spring <Cup> & Ball"), std::string::npos);
}

TEST_F(Site, FinalDecidedByRule11ShowsRulesAndExplanation) {
    generate();
    std::string finale = cells(page("folder1.finale.html"));
    // Final ranking rows: name, number, places per dance, total, place, rules.
    EXPECT_NE(finale.find("|Ada Lovel & Ben Lovel|1|1|1|2|1| |"), std::string::npos) << finale;
    // Couple 2 has places 3 and 2, couple 3 has 2 and 3: both total 5. The totals cannot separate
    // them, so the last column names the rules that put couple 3 second and couple 2 third.
    EXPECT_NE(finale.find("|Carl Dunn & Dora Dunn|2|3|2|5|3| Rule 10 & 11|"), std::string::npos) << finale;
    EXPECT_NE(finale.find("|&lt;script&gt;alert(1)&lt;/script&gt;|3|2|3|5|2| Rule 10 & 11|"), std::string::npos) << finale;
    // Explanation: two dances of five adjudicators give a majority of 6.
    EXPECT_NE(finale.find("Rule 11 (majority: 6)"), std::string::npos);
    // Majority table of the Waltz: couple 1 has three first places.
    EXPECT_NE(finale.find("|Ada Lovel & Ben Lovel|1|3|1|2|1|1|3|"), std::string::npos) << finale;
    // The round's comment is escaped text.
    EXPECT_NE(page("folder1.finale.html").find("Final&nbsp;&lt;b&gt;round&lt;/b&gt;&nbsp;&amp;&nbsp;more"), std::string::npos);
    // This table puts the place before the number: "2|3" is place 2 for couple 3, the same order
    // the final's page gave after the tie was broken.
    std::string res = cells(page("folder1.res.html"));
    EXPECT_NE(res.find("|2|3|&lt;script&gt;alert(1)&lt;/script&gt;|Club &lt;Three&gt;|Final|"), std::string::npos) << res;
}

TEST_F(Site, SplitRoundAndPrequalifiedCouple) {
    generate();
    std::string semiHtml = page("folder2.semi.html");
    std::string semi = cells(semiHtml);
    // The row reads name, number, one cell per adjudicator, number of crosses, outcome, and the
    // number again. A cross shows as the adjudicator's letter and a missing one as a dot, so
    // "A|B|C" counts 3 and ".|.|." counts 0.
    EXPECT_NE(semi.find("|A & B|4|A|B|C|3|yes|4|"), std::string::npos) << semi;
    EXPECT_NE(semi.find("|Ivo Jung & Ida Jung|7|.|.|.|0|R|7|"), std::string::npos) << semi;
    // A prequalified couple has no crosses to count: "+" fills the adjudicators' cells, "P"
    // replaces the sum and "Pre" the outcome.
    EXPECT_NE(semi.find("|Rolf Sand & Rita Sand|11|+|+|+|P|Pre|11|"), std::string::npos) << semi;
    // cells() drops the class attributes, so highlighting has to be checked in the raw page.
    // Couples 4 ("yes") and 11 ("Pre") are highlighted, in two different classes; couple 7 is not.
    EXPECT_NE(semiHtml.find("<td class=\"centerHighlightOdd\">11</td>"), std::string::npos);
    EXPECT_NE(semiHtml.find("<td class=\"centerHighlight\">4</td>"), std::string::npos);
    EXPECT_NE(semiHtml.find("<td class=\"center\">7</td>"), std::string::npos);
    // Links to the next round only.
    EXPECT_NE(semiHtml.find("href=\"folder2.semi.2.html\">1/2&nbsp;Final&nbsp;(+)&nbsp;<img src=\"next.gif\""), std::string::npos);
    EXPECT_EQ(semiHtml.find("prev.gif"), std::string::npos);

    std::string chance = cells(page("folder2.semi.2.html"));
    // Couple 8 goes on with two crosses, couple 9 does not with one, and its outcome cell holds
    // just a blank. The results further down agree: couple 9 is seventh, directly behind the six
    // finalists.
    EXPECT_NE(chance.find("|Karl Lenz & Lea Lenz|8|A|B|.|2|yes|8|"), std::string::npos) << chance;
    EXPECT_NE(chance.find("|Max Nagy & Nina Nagy|9|.|.|C|1| |9|"), std::string::npos) << chance;

    std::string overview = page("folder2.html");
    EXPECT_NE(overview.find("icn_round_main.gif"), std::string::npos);
    EXPECT_NE(overview.find("icn_round_chance.gif"), std::string::npos);

    std::string res = cells(page("folder2.res.html"));
    // Couple 11 skipped the earlier rounds but danced the final, so it is ranked there, sixth, and
    // its last round is "Final".
    EXPECT_NE(res.find("|6|11|Rolf Sand & Rita Sand|Club Eleven|Final|"), std::string::npos) << res;
    EXPECT_NE(res.find("|7|9|Max Nagy & Nina Nagy|Club Nine|1/2 Final (+)|"), std::string::npos) << res;

    // Details: a prequalified couple shows "+" in the rounds it skipped.
    std::string psum = cells(page("folder2.psum.html"));
    EXPECT_NE(psum.find("|1/2|+|+|+|+|+|"), std::string::npos) << psum;

    // The table of results: "*" for couples of the main round that skip the second chance.
    std::string itable = cells(page("folder2.itable.html"));
    // The eight columns are couples 4 to 11. Couples 4, 5, 6 and 11 skip the second chance and
    // show "*"; adjudicator A gave a cross to 7 and 8 and none to 9 and 10.
    EXPECT_NE(itable.find("|A|Anna Alder|*|*|*|1|1|0|0|*|"), std::string::npos) << itable;
    // Same column order as the row above: the sixth value gives couple 9 place 7 and the eighth
    // gives couple 11 place 6, as on the results page.
    EXPECT_NE(itable.find("|Place from|1|2|3|4|5|7|8|6|"), std::string::npos) << itable;
    std::string report = cells(page("folder2.ireport.html"));
    EXPECT_NE(report.find("|Couples set|-|4|-|"), std::string::npos) << report;
    // One column per round: 8 couples in the semi-final, 4 in the second chance, 6 in the final.
    // The 4 are the eight couples less the four marked "*" in the table of results.
    EXPECT_NE(report.find("|Total|8|4|6|"), std::string::npos) << report;
}

TEST_F(Site, TenDanceOverallResult) {
    generate();
    std::string res = cells(page("folder3.res.html"));
    // After the name come the number, the place in each dance, the total and the overall place.
    // Both couples total 3 (2+1 and 1+2), so this also checks that a tie on the total is broken in
    // favour of couple 2.
    EXPECT_NE(res.find("|1|Carl Dunn & Dora Dunn (Club Two)|2|2|1|3|1|"), std::string::npos) << res;
    EXPECT_NE(res.find("|2|Ada Lovel & Ben Lovel (Club One)|1|1|2|3|2|"), std::string::npos) << res;
    std::string overview = page("folder3.html");
    // The link keeps the plain blank because it has to match the file name on disk, while the
    // visible text has "&nbsp;" in its place.
    EXPECT_NE(overview.find("href=\"folder3.Slow Foxtrot.html\">Slow&nbsp;Foxtrot</a>"), std::string::npos);
    EXPECT_NE(overview.find("Ranking by dance"), std::string::npos);
    // The counted dances chosen by the user come back after publishing.
    EXPECT_FALSE(qz::folderRecord(interp, "folder3").has("v:overall:dances"));
}

TEST_F(Site, ResultsThatCannotBeComputedAreNotAvailable) {
    qz::Record f = qz::folderRecord(interp, "folder1");
    // A 0 is a place not given: with one of the five adjudicators' places missing in one dance,
    // the whole final counts as incomplete.
    f.setList("notes:finale:1:Waltz", {"0", "1", "2", "1", "1"});
    qz::Record sub = qz::folderRecord(interp, "folder3.Waltz");
    // Here one dance of the ten-dance competition has no places at all for couple 1. That takes
    // away the page of the Waltz final and, with it, the overall result in folder3.res.html.
    sub.setList("notes:finale:1:Waltz", {"0", "0", "0"});
    generate();
    for (const char* p : {"folder1.finale.html", "folder1.res.html", "folder1.psum.html", "folder1.csum.html", "folder3.res.html",
                          "folder3.Waltz.finale.html"}) {
        std::string text = page(p);
        EXPECT_NE(text.find("Not available"), std::string::npos) << p;
    }
    // The body of such a page is the text alone.
    for (const char* p : {"folder1.res.html", "folder1.finale.html"}) {
        std::string text = page(p);
        size_t at = text.find("<td class=\"main\">\n");
        // Must stop the test: npos + 18 would wrap round to 17, and the comparison below would
        // look at unrelated text.
        ASSERT_NE(at, std::string::npos) << p;
        // 18 is the length of the marker searched for, with its line break, and 15 that of the
        // expected text. The "<" right after the line break shows that mark-up follows and no
        // half-built table.
        EXPECT_EQ(text.compare(at + 18, 15, "Not available\n<"), 0) << text.substr(at, 60);
    }
    // A round whose next round has no couples yet and whose crosses are incomplete.
    qz::Record g = qz::folderRecord(interp, "folder2");
    g.unset("couples:finale");
    // Adjudicator A had given crosses to couples 7 and 8 in this round. Taking away the one for
    // couple 7 leaves A with a single cross, which makes the round incomplete.
    g.setList("notes:semi.2:7:Samba", {"0", "1", "1"});
    generate();
    EXPECT_NE(page("folder2.semi.2.html").find("Not available"), std::string::npos);
    // ... while the semi-final, whose next round is filled, is still published.
    EXPECT_EQ(page("folder2.semi.html").find("Not available"), std::string::npos);
}

TEST_F(Site, HostileNamesAreEscapedOnEveryPage) {
    // A NUL typed or pasted into a name (the interpreter's "\0").
    const std::string couple = qz::tcl::splitList(qz::eventRecord(interp).get("couples")).at(0);
    // The script is evaluated by the interpreter so that "\0" becomes a real NUL character inside
    // the name. The couple renamed must not be 3 or 4, whose names are checked below.
    qz::tcl::eval(interp, {"set", "skating::event(name:" + couple + ")", qz::tcl::evalScript(interp, "string cat Null \\0 Name").str()});
    generate();
    for (const auto& e : fs::directory_iterator(out)) {
        // data.ska is passed over because it holds the event as saved, with names and title
        // unescaped.
        if (e.path().extension() != ".html") continue;
        std::string text = page(e.path().filename().string());
        EXPECT_EQ(text.find('\0'), std::string::npos) << e.path();
        EXPECT_EQ(text.find("<script>"), std::string::npos) << e.path();
        EXPECT_EQ(text.find("A & B"), std::string::npos) << e.path();
        EXPECT_EQ(text.find("<Cup>"), std::string::npos) << e.path();
    }
    EXPECT_NE(page("couples.html").find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page("couples.html").find("A&nbsp;&amp;&nbsp;B"), std::string::npos);
    // The three bytes are the UTF-8 form of U+FFFD, the replacement character. The NUL is
    // replaced, and the part of the name behind it is still there.
    EXPECT_NE(page("couples.html").find("Null\xEF\xBF\xBD" "Name"), std::string::npos);
    // The title keeps ordinary blanks, whereas the couples' names above have "&nbsp;"; both are
    // escaped.
    EXPECT_NE(page("index.html").find("<span class=\"title\">Spring &lt;Cup&gt; &amp; Ball</span>"), std::string::npos);
}

// Also while a competition's results cannot be computed: its home-page and navigation links to
// the result and federation pages lead to "Not available" pages, never nowhere.
TEST_F(Site, EveryLinkResolvesToAFileOfTheSite) {
    // Group 1 is the attribute's value up to the closing quote. The expression is a named variable
    // because the iterators below keep a pointer to it.
    std::regex link("(?:href|src)=\"([^\"]*)\"");
    auto checkLinks = [&](const std::string& when) {
        int links = 0;
        for (const auto& e : fs::directory_iterator(out)) {
            if (e.path().extension() != ".html") continue;
            std::string text = page(e.path().filename().string());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
                std::string target = (*it)[1].str();
                // Mail and https addresses lead out of the site; whatever else a page names must
                // be a file in its folder.
                if (target.rfind("mailto:", 0) == 0 || target.rfind("https://", 0) == 0) continue;
                // The attribute is escaped and the file name on disk is not. Percent escapes are
                // not undone here, so a link has to spell a blank as a blank to be found.
                target = std::regex_replace(target, std::regex("&amp;"), "&");
                EXPECT_TRUE(fs::is_regular_file(out / target)) << when << ": " << e.path().filename() << " links to " << target;
                ++links;
            }
        }
        // Guards against an empty success: had the expression stopped matching, the loop would
        // check nothing and still pass.
        EXPECT_GT(links, 100) << when;
    };
    generate();
    // generate() does not write site.zip, so a link to the archive resolves only after this call.
    h::writeArchive(interp, out.string());
    checkLinks("complete event");

    // Without emptying the folder, pages left from the complete event would satisfy links that the
    // second run no longer backs with a file.
    fs::remove_all(out);
    fs::create_directories(out);
    qz::folderRecord(interp, "folder1").setList("notes:finale:1:Waltz", {"0", "1", "2", "1", "1"});
    generate();
    h::writeArchive(interp, out.string());
    checkLinks("final incomplete");
    // The home page of the competition still offers the link although the final is incomplete; the
    // loop below checks that the pages behind such links exist and say so.
    EXPECT_NE(page("folder1.html").find("href=\"folder1.ireport.html\""), std::string::npos);
    for (const char* p : {"folder1.ireport.html", "folder1.itable.html"})
        EXPECT_NE(page(p).find("Not available"), std::string::npos) << p;
}

TEST_F(Site, HomePageListsCompetitionsAndStatistics) {
    generate();
    std::string index = page("index.html");
    EXPECT_NE(index.find("<a href=\"couples.html\">11 registered couples</a>"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"judges.html\">5 registered adjudicators</a>"), std::string::npos);
    EXPECT_NE(index.find("<a class=\"show\" href=\"folder2.html\">Latin B</a>"), std::string::npos);
    // In this text the blanks become "&nbsp;" and "&" is escaped, while "<p>" stands in the page
    // as mark-up. In the round's comment of folder1, by contrast, a typed "<b>" comes out escaped.
    EXPECT_NE(index.find("Hall&nbsp;opens&nbsp;at&nbsp;9:00.<p>Dress&nbsp;code:&nbsp;formal&nbsp;&amp;&nbsp;smart"), std::string::npos);
    EXPECT_NE(index.find("cup1_big.gif"), std::string::npos);
    std::string panels = cells(page("panels.html"));
    EXPECT_NE(panels.find("|Main panel|A B C|"), std::string::npos) << panels;
}

TEST_F(Site, RepeatPreferenceOfZeroFailsEachCompetitionOnly) {
    // The preference is an interval, 1 meaning a number column before each dance, so 0 gives no
    // usable step. The error has to stay within the competitions: all three are reported, and the
    // pages of the event are written all the same.
    qz::guiRecord(interp).set("pref:print:html:repeatCouples", "0");
    h::Report report = generate();
    // Stops the test on a wrong count, since failed[0] is read next. The first part of an entry is
    // the competition's title.
    ASSERT_EQ(report.failed.size(), 3u);
    EXPECT_EQ(report.failed[0].first, "Standard A");
    EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(out / "panels.html"));
}

TEST_F(Site, HeaderRowsAndCoupleColumnsRepeat) {
    qz::Record gui = qz::guiRecord(interp);
    gui.set("pref:print:html:repeatHeader", "3");
    gui.set("pref:print:html:repeatCouples", "1");
    qz::Record f = qz::folderRecord(interp, "folder2");
    // Two dances: with a repeat of 1 the number column stands before each.
    f.setList("dances", {"Samba", "Rumba"});
    // The semi-final has the Samba alone although the competition now has two dances, so the Rumba
    // has columns on this page but no marks.
    f.setList("dances:semi", {"Samba"});
    generate();
    std::string semi = page("folder2.semi.html");
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        // Moves on by one character after a hit and ends when find returns npos, so text without
        // the fragment counts 0.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    // Eight couples: headers before couples 1, 4 and 7.
    EXPECT_EQ(count(semi, "<tr class=\"header\">"), 3);
    // A dance not danced in the round shows "-" for every adjudicator.
    EXPECT_NE(cells(semi).find("|A & B|4|A|B|C|4|-|-|-|3|yes|4|"), std::string::npos) << cells(semi);
}

TEST_F(Site, AdditionalPagesAreWritten) {
    qz::Record gui = qz::guiRecord(interp);
    gui.set("pref:print:html:user:title", "Extras");
    // A list of pairs: the text of the link, then the file name without ".html". "Photos photos"
    // gives photos.html, shown as "Photos".
    gui.set("pref:print:html:user:links", "Photos photos");
    generate();
    std::string photos = page("photos.html");
    EXPECT_NE(photos.find("<!-- INSERT YOUR DATA HERE -->"), std::string::npos);
    // On its own page the entry is marked as selected; the home page has a link to it instead.
    EXPECT_NE(photos.find("<span class=\"selected\">Photos</span>"), std::string::npos);
    EXPECT_NE(page("index.html").find("href=\"photos.html\""), std::string::npos);
}

TEST_F(Site, ArchiveHoldsEveryFileButItselfAndOpensWithOtherReaders) {
    generate();
    { std::ofstream(out / "extra.txt") << "left by an earlier run"; }
    { std::ofstream(out / ".hidden") << "x"; }
    { std::ofstream(out / "site.zip") << "an old archive"; }
    // The folder already holds a site.zip, which must be replaced and must not be packed into the
    // new one. Hidden files stay out too, but extra.txt goes in although this run did not write
    // it.
    h::writeArchive(interp, out.string());
    std::string zip = (out / "site.zip").string();
    // Two independent readers check the archive: unzip tests it here, and Python's zipfile below,
    // where testzip() returns None if no entry is damaged.
    ASSERT_EQ(std::system(("unzip -tq '" + zip + "' > /dev/null").c_str()), 0);
    std::string list = (out / "names.txt").string();
    std::string py = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                     "assert z.testzip() is None; print('\\n'.join(z.namelist()))\" '" + zip + "' > '" + list + "'";
    ASSERT_EQ(std::system(py.c_str()), 0);
    std::set<std::string> names;
    std::istringstream in(readFile(list));
    for (std::string line; std::getline(in, line);) names.insert(line);
    // The list was written into the folder after the archive was made. Left there, it would be
    // reported below as a file the archive lacks.
    fs::remove(list);
    for (const auto& e : fs::directory_iterator(out)) {
        std::string n = e.path().filename().string();
        if (n == "site.zip" || n[0] == '.') EXPECT_EQ(names.count(n), 0u) << n;
        else EXPECT_EQ(names.count(n), 1u) << n;
    }
    EXPECT_EQ(names.count("extra.txt"), 1u);
    EXPECT_EQ(names.count("folder3.Slow Foxtrot.finale.html"), 1u);
}

TEST_F(Site, PublishRefusesAFolderItCannotUse) {
    fs::path file = out / "plain-file";
    { std::ofstream(file) << "x"; }
    // "web" would have to be created below a plain file, which no file system allows.
    EXPECT_THROW(h::publish(interp, (file / "web").string()), qz::tcl::Error);
    EXPECT_THROW(h::publish(interp, ""), qz::tcl::Error);
    // Root may write whatever the permission bits say, so this part would fail when the tests run
    // as root.
    if (::geteuid() != 0) {
        fs::path locked = out / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            h::publish(interp, locked.string());
            // Reached only if publish did not throw. ADD_FAILURE records the failure and goes on,
            // so the permissions below are still restored.
            ADD_FAILURE() << "an unwritable folder was accepted";
        } catch (const qz::tcl::Error& e) {
            EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
        }
        // Gives back the right to write, without which TearDown could not delete entries inside
        // this folder.
        fs::permissions(locked, fs::perms::owner_all);
    }
    // A folder created with its parents.
    fs::path nested = out / "a" / "b";
    // Unlike generate(), publish makes the missing parent folders and also writes the archive.
    h::publish(interp, nested.string());
    EXPECT_TRUE(fs::is_regular_file(nested / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(nested / "site.zip"));
}

TEST_F(Site, InterpreterCommandsWriteIntoTheOutputFolder) {
    // The commands are not given a folder: they take it from this preference.
    qz::guiRecord(interp).set("pref:print:html:outputdir", out.string());
    qz::tcl::eval(interp, {"::skating::print:html:couples"});
    EXPECT_TRUE(fs::is_regular_file(out / "couples.html"));
    qz::tcl::eval(interp, {"::skating::print:html:generatepageCompressed", "x.html", "nav:head", "BODY", "a  <b>"});
    // The whole file is the filled template and one line break. The two blanks in the value became
    // one, and "<b>" was put in unescaped: escaping is left to whoever calls the command.
    EXPECT_EQ(page("x.html"), "<tr><td class=\"navHead\" colspan=\"3\">a <b></td></tr>\n");
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::print:html:subst", "nav:anchor1", "T", "HREF", "t.html"}).str(),
              "<a class=\"nav1\" href=\"t.html\">T</a>");
    std::string block = qz::tcl::eval(interp, {"::skating::print:html:attributesBlock", "folder2", "Report", "idsf_table"}).str();
    EXPECT_NE(block.find("<b>Number of couples in competition</b>:</td><td colspan=\"5\">8</td>"), std::string::npos) << block;
    EXPECT_NE(block.find("<td class=\"subtitle\">Report</td>"), std::string::npos);
}

TEST(PublishCommandLine, WritesTheSiteAndReportsFailures) {
    fs::path qzcli = fs::path(QZ_BINARY_DIR) / "host" / "qzcli";
    if (!fs::exists(qzcli)) GTEST_SKIP() << "qzcli not built";
    // The process number keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qz_publish_cli_" + std::to_string(::getpid()));
    // A failed ASSERT below returns before the clean-up at the end, so a folder from an earlier
    // run may still be here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Works on a copy because the default output folder lies beside the event file; using the
    // fixture itself would write "web" into the source tree.
    fs::copy_file(std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska", dir / "event.ska");
    std::string log = (dir / "log.txt").string();
    // Default folder: "web" beside the event file. Run from the source tree so the images are found.
    std::string cmd = "cd '" + std::string(QZ_SOURCE_DIR) + "' && '" + qzcli.string() + "' publish '" + (dir / "event.ska").string() +
                      "' > '" + log + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readFile(log);
    EXPECT_NE(readFile(log).find((dir / "web").string()), std::string::npos) << readFile(log);
    EXPECT_TRUE(fs::is_regular_file(dir / "web" / "folder1.finale.html"));
    EXPECT_TRUE(fs::is_regular_file(dir / "web" / "site.zip"));
    EXPECT_TRUE(fs::is_regular_file(dir / "web" / "next.gif"));

    // A missing file and an unusable folder: a message and a non-zero status.
    EXPECT_NE(std::system(("'" + qzcli.string() + "' publish '" + (dir / "missing.ska").string() + "' > '" + log + "' 2>&1").c_str()), 0);
    // The shell's ">" empties the log for each run, so this message comes from the run just made.
    EXPECT_NE(readFile(log).find("missing.ska"), std::string::npos);
    // The event file serves as the parent of the output folder, which therefore cannot be created.
    EXPECT_NE(std::system(("'" + qzcli.string() + "' publish '" + (dir / "event.ska").string() + "' '" + (dir / "event.ska").string() +
                           "/sub' > '" + log + "' 2>&1").c_str()),
              0);
    EXPECT_NE(readFile(log).find("cannot"), std::string::npos) << readFile(log);
    fs::remove_all(dir);
}

// What publishing shows the user, through the display the window would install.
struct RecordingDisplay : qz::Display {
    // Messages and bells in the order they came, so a test can compare the whole sequence.
    std::vector<std::string> shown;
    void message(const std::string& icon, const std::string&, const std::string& text) override {
        shown.push_back(icon + ": " + text);
    }
    // Answers yes at once, so a question cannot hold up the test.
    bool question(const std::string&, const std::string&, const std::string&) override { return true; }
    void bell() override { shown.push_back("bell"); }
    void competitionChanged(const std::string&) override {}
    std::string editTreeLabel(const std::string&, const std::string&) override { return {}; }
    void setTreeLabel(const std::string&, const std::string&) override {}
};

TEST_F(Site, DoitChecksTheFolderAndReportsProgress) {
    // Shared between the interpreter and the test, which reads the record after the commands have
    // run.
    auto shown = std::make_shared<RecordingDisplay>();
    qz::setDisplay(interp, shown);
    qz::Record gui = qz::guiRecord(interp);
    // A folder that cannot be created, and no folder at all: refused with the bell, nothing written.
    fs::path blocker = out / "blocker";
    { std::ofstream(blocker) << "x"; }
    gui.set("pref:print:html:outputdir", (blocker / "web").string());
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::print:html:doit"}).str(), "0");
    gui.set("pref:print:html:outputdir", "");
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::print:html:doit"}).str(), "0");
    // Exactly one bell for each refusal and no message beside it.
    EXPECT_EQ(shown->shown, (std::vector<std::string>{"bell", "bell"}));

    fs::path web = out / "new" / "web";
    gui.set("pref:print:html:outputdir", web.string());
    // The command given to doit is called with the step as extra arguments. Each call becomes one
    // element of the list, and an element with blanks is shown in braces, hence "{competitions 1
    // 3}" in the checks below.
    qz::tcl::evalScript(interp, "set ::progress {}; proc ::record {args} { lappend ::progress $args }");
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::print:html:doit", "::record"}).str(), "1");
    EXPECT_TRUE(fs::is_regular_file(web / "site.zip"));
    std::string progress = qz::tcl::getVar(interp, "::progress");
    // One step per competition, the last one 3 of 3; every page counted.
    EXPECT_NE(progress.find("{competitions 1 3}"), std::string::npos) << progress;
    EXPECT_NE(progress.find("{competitions 3 3}"), std::string::npos) << progress;
    EXPECT_NE(progress.find("{pages 1}"), std::string::npos) << progress;
    EXPECT_EQ(progress.find("{competitions 4"), std::string::npos) << progress;
    // Done: an information naming the site's first page.
    EXPECT_EQ(shown->shown.back().rfind("info: ", 0), 0u) << shown->shown.back();
    EXPECT_NE(shown->shown.back().find("index.html"), std::string::npos) << shown->shown.back();
}

TEST_F(Site, PagesDataFileAndArchiveNamesAreRealUtf8) {
    // An emoji in the title and in the name of an additional page, as the interpreter holds it.
    const std::string emoji = qz::test::kEmojiInternal;
    qz::eventRecord(interp).set("general:title", "Cup " + emoji);
    qz::Record gui = qz::guiRecord(interp);
    gui.set("pref:print:html:user:title", "More");
    // The page name contains a blank; joinList quotes it so that it stays one element of the pair.
    gui.set("pref:print:html:user:links", qz::tcl::joinList({"Fun", "fun " + emoji}));
    EXPECT_TRUE(generate().failed.empty());
    h::writeArchive(interp, out.string());

    // The four bytes are the standard UTF-8 form of U+1F600, the character the Python script looks
    // for. File names and page text must have this form, not the interpreter's own.
    const std::string utf8Page = "fun \xF0\x9F\x98\x80.html";
    ASSERT_TRUE(fs::is_regular_file(out / utf8Page));
    // Python's strict decoder reads every page and the data file, each naming the emoji at least
    // in its navigation.
    auto [checked, report] = qz::test::run(
        "cd " + qz::test::shellQuote(out.string()) +
        " && python3 -c 'import glob\n"
        "for f in sorted(glob.glob(\"*.html\") + glob.glob(\"*.ska\")):\n"
        "    t = open(f, encoding=\"utf-8\", errors=\"strict\").read()\n"
        "    if \"\\U0001F600\" not in t: print(\"no emoji in\", ascii(f))\n"
        "print(\"checked\")'");
    EXPECT_EQ(checked, 0) << report;
    // The output must be this line alone: a page without the emoji would add a "no emoji in" line
    // before it.
    EXPECT_EQ(report, "checked\n");
    // The link to the page names the file as it is on disk.
    EXPECT_NE(page("index.html").find("href=\"" + utf8Page + "\""), std::string::npos);

    std::string zip = (out / "site.zip").string();
    auto [status, names] = qz::test::run(
        "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "print(sorted(ascii(n) for n in z.namelist() if n.startswith(\"fun\")))' " + qz::test::shellQuote(zip));
    EXPECT_EQ(status, 0);
    // ascii() turns the name into 'fun \U0001f600.html' with its quotes; printing the list quotes
    // that again and doubles the backslash, and the C++ literal doubles it once more. Python shows
    // this character only if the entry's name is marked as UTF-8 in the archive.
    EXPECT_EQ(names, "[\"'fun \\\\U0001f600.html'\"]\n");
}

TEST_F(Site, EveryPageHasATitleAndTheStandardsModeDoctype) {
    generate();
    struct Case { const char* file; const char* title; };
    const Case cases[] = {
        {"index.html", "Spring &lt;Cup&gt; &amp; Ball - Home"},
        {"couples.html", "Spring &lt;Cup&gt; &amp; Ball - Couples"},
        {"folder1.finale.html", "Spring &lt;Cup&gt; &amp; Ball - Standard A - Final"},
        {"folder2.semi.2.html", "Spring &lt;Cup&gt; &amp; Ball - Latin B - 1/2 Final (+)"},
        {"folder1.psum.html", "Spring &lt;Cup&gt; &amp; Ball - Standard A - Details by place"},
        {"folder3.Slow Foxtrot.finale.html", "Spring &lt;Cup&gt; &amp; Ball - Ten Dance - Slow Foxtrot - Final"},
        {"folder3.res.html", "Spring &lt;Cup&gt; &amp; Ball - Ten Dance - Global results"},
    };
    for (const Case& c : cases) {
        std::string html = page(c.file);
        // The doctype has to be the very first thing in the page, or browsers may fall back to
        // quirks mode.
        EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u) << c.file;
        EXPECT_NE(html.find(std::string("<title>") + c.title + "</title>"), std::string::npos) << c.file;
    }
    // Every page of the skeleton has exactly one title.
    for (const auto& e : fs::directory_iterator(out)) {
        if (e.path().extension() != ".html") continue;
        std::string html = readFile(e.path());
        // The first and the last occurrence being the same place means there is exactly one; the
        // test for npos rules out a page with none.
        EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 0 && html.find("<title>") != std::string::npos &&
                      html.find("<title>") == html.rfind("<title>"),
                  true)
            << e.path();
    }
}
