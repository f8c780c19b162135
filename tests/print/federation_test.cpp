// The federation report and table on paper, composed from the small event
// (tests/html/fixtures/small_event.ska): folder2 has a split semi-final whose second-chance
// round eliminates couples 9 and 10, and couple 11 prequalified for the final.
#include "../print_support.hpp"
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/commands.hpp"
#include "output/print/jobs.hpp"
#include "output/print/postscript.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace p = qz::print;
namespace fs = std::filesystem;

namespace {

using qz::test::readFile;

class Federation : public qz::test::SmallEventTest {
protected:
    // Couples 9 and 10 both without a cross in the second-chance round: they share 7th-8th place.
    void tieTheEliminatedCouples() {
        qz::folderRecord(interp, "folder2").set("notes:semi.2:9:Samba", "0 0 0");
    }
};

// The texts of the row of the page whose first text (leftmost) is `label`, left to right.
std::vector<std::string> rowOf(const p::Page& page, const std::string& label) {
    double y = -1;
    for (const p::Item& it : page.items())
        if (it.kind == p::Item::Kind::Text && it.text == label) y = it.coords[1];
    std::vector<std::pair<double, std::string>> found;
    for (size_t i = 0; i < page.items().size(); ++i) {
        const p::Item& it = page.items()[i];
        if (it.kind == p::Item::Kind::Text && !it.text.empty() && std::abs(it.coords[1] - y) < 2)
            found.push_back({page.bbox(i).x1, it.text});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

std::string allTexts(const p::Job& job) {
    std::string out;
    for (const auto& page : job.pages)
        for (const auto& t : page->texts()) out += t + "|";
    return out;
}

using Row = std::vector<std::string>;

}  // namespace

TEST_F(Federation, TableShowsEveryRoundAndThePlaceRangeOfEliminatedCouples) {
    tieTheEliminatedCouples();
    p::Job job = compose("summary:idsf:table", "folder2");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    EXPECT_EQ(rowOf(page, "Adjudicators"), (Row{"Adjudicators"}));
    // Couples prequalified for the final are "+" in the first round; couples that went on
    // directly are "*" in the second-chance round, and couples outside its main round "-".
    EXPECT_EQ(rowOf(page, "1/2 Final"), (Row{"1/2 Final", "3", "3", "3", "0", "0", "0", "0", "+"}));
    EXPECT_EQ(rowOf(page, "1/2 Final (+)"), (Row{"1/2 Final (+)", "*", "*", "*", "3", "2", "0", "0", "*"}));
    EXPECT_EQ(rowOf(page, "Sum of places in final"),
              (Row{"Sum of places in final", "1", "2", "3", "4", "5", "-", "-", "6"}));
    // The two lines of the place range: 9 and 10 share places 7 to 8; a couple holding its
    // place alone shows "-" on the second line.
    EXPECT_EQ(rowOf(page, "Place from"), (Row{"Place from", "1", "2", "3", "4", "5", "7", "7", "6"}));
    EXPECT_EQ(rowOf(page, "to"), (Row{"to", "-", "-", "-", "-", "-", "8", "8", "-"}));
    // The numbers head the place range, in couple order.
    EXPECT_EQ(rowOf(page, "Couples"), (Row{"Couples", "4", "5", "6", "7", "8", "9", "10", "11"}));
}

TEST_F(Federation, ReportListsTheFinalistsAndTheRoundStatistics) {
    p::Job job = compose("summary:idsf:report", "folder2");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    std::string texts = allTexts(job);
    EXPECT_NE(texts.find("Competition Report"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Finale Results|1|A & B|Club Four|2|Eric Fox & Fay Fox|"), std::string::npos) << texts;
    // Second-chance rounds show the couples their main round selected; the others "-".
    EXPECT_EQ(rowOf(page, "1/2 Final"), (Row{"1/2 Final", "8", "-"}));
    EXPECT_EQ(rowOf(page, "1/2 Final (+)"), (Row{"1/2 Final (+)", "4", "4"}));
    EXPECT_EQ(rowOf(page, "Final"), (Row{"Final", "6", "-"}));
}

TEST_F(Federation, ManyCouplesWidenTheColumnsAndContinueOnANewPageWithItsOwnHeading) {
    // 30 couples entered in the final of folder1 (each placed by its number): the columns widen
    // and the couples need more than one page-wide group.
    qz::Record f = qz::folderRecord(interp, "folder1");
    std::vector<std::string> couples;
    for (int c = 1; c <= 30; ++c) couples.push_back(std::to_string(c));
    qz::Record event = qz::eventRecord(interp);
    for (const auto& c : couples)
        if (event.get("name:" + c).empty()) event.set("name:" + c, "Couple " + c);
    f.setList("couples:all", couples);
    f.setList("couples:finale", couples);
    for (const auto& d : f.getList("dances"))
        for (size_t i = 0; i < couples.size(); ++i) {
            std::vector<std::string> marks(f.getList("judges:finale").size(), std::to_string(i + 1));
            f.setList("notes:finale:" + couples[i] + ":" + d, marks);
        }
    qz::guiRecord(interp).set("pref:print:orientation", "-portrait");
    p::Job job = compose("summary:idsf:table", "folder1");
    ASSERT_GE(job.pages.size(), 2u);
    for (const auto& page : job.pages) {
        std::string texts;
        for (const auto& t : page->texts()) texts += t + "|";
        EXPECT_NE(texts.find("Number of couples in competition"), std::string::npos);  // its attributes block
        EXPECT_NE(texts.find("|Adjudicators|Couples|"), std::string::npos) << texts;
    }
    // Every couple once, in number order, across the groups.
    Row places;
    for (const auto& page : job.pages) {
        Row r = rowOf(*page, "Place from");
        ASSERT_GE(r.size(), 2u);
        places.insert(places.end(), r.begin() + 1, r.end());
    }
    EXPECT_EQ(places, couples);
}

TEST_F(Federation, IncompleteCompetitionPrintsALineSayingSo) {
    qz::folderRecord(interp, "folder1").set("notes:finale:1:Waltz", "3 1 2 1");
    for (const char* kind : {"summary:idsf:report", "summary:idsf:table"}) {
        p::Job job = compose(kind, "folder1");
        ASSERT_EQ(job.pages.size(), 1u) << kind;
        EXPECT_NE(allTexts(job).find("cannot be placed"), std::string::npos) << kind;
    }
}

TEST_F(Federation, AllCompetitionsGiveTheDancesOfTenDanceOnesAndGhostscriptRendersThem) {
    tieTheEliminatedCouples();
    p::Job job = compose("all:summary:idsf:table");
    std::string texts = allTexts(job);
    EXPECT_NE(texts.find("Table of Results 'Waltz'"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Table of Results 'Slow Foxtrot'"), std::string::npos);
    EXPECT_NE(texts.find("Table of Results|Spring <Cup> & Ball|"), std::string::npos);  // the ordinary ones
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
    fs::path dir = fs::temp_directory_path() / ("qz_federation_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(p::writePostScriptFile(job, (dir / "t.ps").string()), "");
    std::string cmd = "cd '" + dir.string() +
                      "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r30 -sOutputFile=p%03d.png t.ps 2>err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err.txt");
    size_t pngs = 0;
    for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, job.pages.size());
    ASSERT_EQ(p::writePdfFile(job, (dir / "t.pdf").string()), "");
    if (std::system("pdftotext -v >/dev/null 2>&1") == 0) {
        std::system(("pdftotext -layout '" + (dir / "t.pdf").string() + "' '" + (dir / "t.txt").string() + "'").c_str());
        std::string text = readFile(dir / "t.txt");
        // Collapse the runs of blanks of the layout.
        std::string flat;
        for (char ch : text)
            if (ch != ' ' || (!flat.empty() && flat.back() != ' ')) flat += ch;
        EXPECT_NE(flat.find("Place from 1 2 3 4 5 7 7 6"), std::string::npos) << flat;
        EXPECT_NE(flat.find("to - - - - - 8 8 -"), std::string::npos) << flat;
    }
    fs::remove_all(dir);
}

TEST_F(Federation, PluginsPrintTheDocumentsThroughTheirCommands) {
    p::registerCommands(interp);
    qz::tcl::evalScript(interp, R"(
        proc ::federationCopy {} {
            skating::print:ps:idsf:report folder2 place {Report [for the federation]}
            skating::print:ps:idsf:table folder2 place
        }
        lappend ::skating::plugins(print) "Federation copy" results federationCopy ::federationCopy
    )");
    p::Job job = compose("federationCopy", "folder2");
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.label, "Federation copy");
    EXPECT_NE(allTexts(job).find("Report [for the federation]|"), std::string::npos);
    EXPECT_EQ(rowOf(*job.pages[1], "Place from"), (Row{"Place from", "1", "2", "3", "4", "5", "7", "8", "6"}));
    EXPECT_THROW(qz::tcl::eval(interp, {"skating::print:ps:idsf:table"}), qz::tcl::Error);
}
