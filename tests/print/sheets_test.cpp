// Composed sheets of a small event (tests/html/fixtures/small_event.ska):
//   folder1  final of three decided by rule 11 (couples 2 and 3 tie on 5)
//   folder2  split semi-final, second-chance round, couple 11 prequalified for the final
//   folder3  ten-dance competition (Waltz, Slow Foxtrot)
// plus, built here, a round of ten dances wide enough to be cut back.
#include "../print_support.hpp"
#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/jobs.hpp"
#include "output/print/postscript.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace p = qz::print;
namespace fs = std::filesystem;

namespace {

using qz::test::FileSizeLimit;
using qz::test::findText;
using qz::test::joined;
using qz::test::readFile;

class Sheets : public qz::test::SmallEventTest {
protected:
    // folder4: one round of ten dances with five adjudicators; couples 1-4 get every cross.
    void addTenDanceRound() {
        qz::Record f = qz::folderRecord(interp, "folder4");
        std::vector<std::string> dances = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep",
                                           "Samba", "Cha Cha Cha", "Rumba", "Paso Doble", "Jive"};
        f.set("label", "Ten Wide");
        f.set("mode", "normal");
        f.setList("dances", dances);
        f.setList("levels", {"semi", "finale"});
        f.setList("couples:all", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("couples:names", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("couples:semi", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("judges:semi", {"A", "B", "C", "D", "E"});
        f.set("round:semi:nb", 4);
        f.set("round:semi:name", "Semi-final");
        for (const auto& d : dances)
            for (int c = 1; c <= 8; ++c)
                f.set("notes:semi:" + std::to_string(c) + ":" + d, c <= 4 ? "1 1 1 1 1" : "0 0 0 0 0");
        qz::eventRecord(interp).lappend("folders", "folder4");
    }
};

// The texts of the page's items lying in the horizontal band [y1, y2), left to right.
std::vector<std::string> row(const p::Page& page, double y1, double y2) {
    std::vector<std::pair<double, std::string>> found;
    for (size_t i = 0; i < page.items().size(); ++i) {
        const p::Item& it = page.items()[i];
        if (it.kind != p::Item::Kind::Text || it.text.empty()) continue;
        if (it.coords[1] >= y1 && it.coords[1] < y2) found.push_back({page.bbox(i).x1, it.text});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace

TEST_F(Sheets, FinalDecidedByRule11) {
    p::Job job = compose("round", "folder1", "finale");
    ASSERT_GE(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    EXPECT_EQ(page.orientation(), p::Orientation::Portrait);
    // Final ranking rows: number, places per dance, total, rank, rules.
    const p::Item* rule = findText(page, "   Rule 10 & 11");
    ASSERT_TRUE(rule) << joined(page);
    double y = rule->coords[1];
    std::vector<std::string> first = row(page, y - 2, y + 2);
    EXPECT_EQ(first, (std::vector<std::string>{"2", "3", "2", "5", "3", "   Rule 10 & 11"}));
    std::vector<std::string> next = row(page, y + 5, y + 30);
    EXPECT_EQ(next, (std::vector<std::string>{"3", "2", "3", "5", "2", "   Rule 10 & 11"}));
    // The explanation: Rule 10 and Rule 11 with the majority of 2 dances × 5 adjudicators.
    std::string all;
    for (const auto& pg : job.pages) all += joined(*pg);
    EXPECT_NE(all.find("|Rule 10|Rule 11 (majority: 6)|"), std::string::npos) << all;
    // Couples list in order of final place, with places.
    EXPECT_NE(all.find("Couples|1|1|Ada Lovel & Ben Lovel|Club One|2|3|"), std::string::npos) << all;
    // The rule 10 block holds the counts at the place under review: both couples have 1 mark,
    // summing to 2 (raised).
    EXPECT_NE(all.find("|1|2|"), std::string::npos);
    // The page is numbered and the frame is first.
    EXPECT_TRUE(findText(page, "Page 1"));
    EXPECT_TRUE(page.items()[0].hasTag("back"));
}

// A font preference whose size is no number, zero, not finite or beyond any page prints the
// sheet exactly as the font's default does (not one-unit text, not a row taller than the page).
TEST_F(Sheets, FontSizesThatMakeNoSenseFallBackToTheDefaultFont) {
    auto postScript = [&] {
        std::ostringstream ps;
        p::writePostScript(ps, compose("folder", "folder2"));
        return ps.str();
    };
    const std::string expected = postScript();
    for (const char* bad : {"Helvetica nan", "Helvetica 1e400", "Helvetica 100000000", "-family Helvetica -size 0",
                            "-family Helvetica -size abc", "-family Helvetica -size -1e9"}) {
        gui().set("pref:font:print:normal", bad);
        EXPECT_TRUE(postScript() == expected) << bad;
    }
    gui().set("pref:font:print:normal", "Helvetica 20");
    EXPECT_FALSE(postScript() == expected);  // a real size still counts
}

TEST_F(Sheets, FinalWithIncompleteMarksSaysSo) {
    qz::folderRecord(interp, "folder1").set("notes:finale:1:Waltz", "3 1 2 1");
    p::Job job = compose("round", "folder1", "finale");
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_NE(joined(*job.pages[0]).find("cannot be placed"), std::string::npos);
}

// A summary (or ten-dance ranking) whose final cannot be placed is one page that says why,
// never an empty page.
TEST_F(Sheets, SummaryWithoutAPlaceableFinalSaysWhy) {
    struct Case {
        std::string kind, folder, key, value, says;
    };
    const Case cases[] = {
        {"summary:place", "folder2", "couples:finale", "", "it has no couples"},
        {"summary:couple", "folder1", "notes:finale:1:Waltz", "3 1 2 1", "its marks are not complete"},
        {"result", "folder3", "notes:finale:1:Waltz", "1 1", "its marks are not complete"},
    };
    for (const Case& k : cases) {
        SetUp();
        const std::string sub = k.folder == "folder3" ? "folder3.Waltz" : k.folder;
        if (k.value.empty()) folder(sub).unset(k.key);
        else folder(sub).set(k.key, k.value);
        p::Job job = compose(k.kind, k.folder);
        ASSERT_EQ(job.pages.size(), 1u) << k.kind;
        EXPECT_NE(joined(*job.pages[0]).find(k.says), std::string::npos) << k.kind << ": " << joined(*job.pages[0]);
        TearDown();
    }
    SetUp();  // for the fixture's own TearDown
}

// Writing a file that fails leaves what the target held: a file that cannot be created gives
// the system's reason, a write that fails on the way (a full disk) says so. The disk is made
// "full" by a limit on the size of the files the process writes.
TEST_F(Sheets, AFailedWriteLeavesTheTargetAndSaysWhy) {
    p::Job job = compose("round", "folder1", "finale");
    const fs::path dir = fs::temp_directory_path() / ("qz_print_fail_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const std::string name : {"old.ps", "old.pdf"}) {
        const std::string path = (dir / name).string();
        auto write = [&] {
            return name == "old.ps" ? p::writePostScriptFile(job, path) : p::writePdfFile(job, path);
        };
        std::ofstream(path) << "old";
        if (name == "old.ps") {
            std::string error;
            {
                FileSizeLimit full(512);
                error = write();
            }
            EXPECT_EQ(error, p::kWriteFailed);
        } else {
            qz::file::failWritesForTesting(ENOSPC, 1);
            EXPECT_EQ(write(), p::kWriteFailed);
        }
        EXPECT_EQ(readFile(path), "old") << name;
        EXPECT_EQ(write(), "") << name;
        EXPECT_GT(readFile(path).size(), 1000u) << name;
    }
    const std::string missing = p::writePostScriptFile(job, (dir / "no" / "such" / "x.ps").string());
    EXPECT_NE(missing, p::kWriteFailed);
    EXPECT_FALSE(missing.empty());
    fs::remove_all(dir);
}

TEST_F(Sheets, SplitRoundShowsWhoWentOn) {
    p::Job job = compose("round", "folder2", "semi");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    std::string texts = joined(page);
    // The selected couples go to the final, as the second chance's couples do (not to the
    // second chance, which takes the others).
    EXPECT_NE(texts.find("1/2 Final|4 couples selected for Final (3 asked, 1 prequalified)|"), std::string::npos)
        << texts;
    std::string second = joined(*compose("round", "folder2", "semi.2").pages[0]);
    EXPECT_NE(second.find("couples selected for Final ("), std::string::npos) << second;
    // Couple 4 qualified directly (yes, lit number), 7 goes to the second chance.
    const p::Item* four = findText(page, "A & B");
    ASSERT_TRUE(four);
    EXPECT_EQ(row(page, four->coords[1] - 2, four->coords[1] + 2),
              (std::vector<std::string>{"4", "A & B", "A", "B", "C", "3", "yes", "4"}));
    const p::Item* seven = findText(page, "Ivo Jung & Ida Jung");
    EXPECT_EQ(row(page, seven->coords[1] - 2, seven->coords[1] + 2),
              (std::vector<std::string>{"7", "Ivo Jung & Ida Jung", ".", ".", ".", "0", "R", "7"}));
}

TEST_F(Sheets, WideRoundIsCutBackToHalfTheDances) {
    addTenDanceRound();
    gui().set("pref:print:names:judges", 0);
    p::Job job = compose("round", "folder4", "semi");
    ASSERT_EQ(job.pages.size(), 1u);
    const p::Page& page = *job.pages[0];
    // Two tables: WA TA VW SF QS, then SA CCC RU PD JV with the result block, which fits
    // exactly (259 + 300 + 105 = 664).
    const p::Item* names = nullptr;
    std::vector<double> headerRows;
    for (const p::Item& it : page.items())
        if (it.kind == p::Item::Kind::Text && it.text == "Name") headerRows.push_back(it.coords[1]);
    ASSERT_EQ(headerRows.size(), 2u);
    EXPECT_EQ(row(page, headerRows[0] - 2, headerRows[0] + 2),
              (std::vector<std::string>{"Name", "WA", "TA", "VW", "SF", "QS"}));
    EXPECT_EQ(row(page, headerRows[1] - 2, headerRows[1] + 2),
              (std::vector<std::string>{"Name", "SA", "CCC", "RU", "PD", "JV", "Result"}));
    (void)names;
    // The result block ends at the right margin: its last cell (repeated number) closes at 694.
    double right = 0;
    for (size_t i = 0; i < page.items().size(); ++i)
        if (page.items()[i].kind == p::Item::Kind::Rectangle && !page.items()[i].hasTag("back"))
            right = std::max(right, page.items()[i].coords[2]);
    EXPECT_EQ(right, 694);
    // Couples in numeric order with their totals of 50 crosses.
    const p::Item* total = findText(page, "50");
    ASSERT_TRUE(total);
}

TEST_F(Sheets, TenDanceRankingAndSummary) {
    p::Job job = compose("summary:place", "folder3");
    ASSERT_GE(job.pages.size(), 2u);
    // The overall ranking first, always landscape.
    const p::Page& ranking = *job.pages[0];
    EXPECT_EQ(ranking.orientation(), p::Orientation::Landscape);
    EXPECT_EQ(ranking.width(), 1024);
    std::string texts = joined(ranking);
    EXPECT_NE(texts.find("Place|Cple|Name|WA|SF|Tot.|Place|"), std::string::npos) << texts;
    // Couples 1 and 2 tie on 3; rule 11 gives couple 2 the win.
    EXPECT_NE(texts.find("|1|2|Carl Dunn & Dora Dunn (Club Two)|2|1|3|1|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|2|1|Ada Lovel & Ben Lovel (Club One)|1|2|3|2|"), std::string::npos) << texts;
    // The summary: per dance its round, adjudicators, result and place.
    std::string summary = joined(*job.pages[1]);
    EXPECT_NE(summary.find("|WA|Rnd|A|B|C|Re|Plc|SF|Rnd|A|B|C|Re|Plc|Place|"), std::string::npos) << summary;
    EXPECT_NE(summary.find("|2|Carl Dunn & Dora Dunn|Club Two|F|2|2|1|2|2|F|1|1|1|1|1|1|"), std::string::npos) << summary;
}

TEST_F(Sheets, CompetitionSummaryByCouple) {
    p::Job job = compose("summary:couple", "folder2");
    std::string texts;
    for (const auto& pg : job.pages) texts += joined(*pg);
    // Couple 11 started in the final: one line for the final only; couple 7 went through the
    // second chance and stopped there.
    EXPECT_NE(texts.find("|11|Rolf Sand & Rita Sand|Club Eleven|F|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|7|Ivo Jung & Ida Jung|Club Seven|F|1/2+|1/2|"), std::string::npos) << texts;
    size_t four = texts.find("|4|A & B|"), eleven = texts.find("|11|Rolf Sand");
    EXPECT_LT(four, eleven);
}

TEST_F(Sheets, MultiCompetitionJobNumbersPagesThroughInLandscape) {
    gui().set("pref:print:orientation", "-landscape");
    p::Job job = compose("all");
    ASSERT_GE(job.pages.size(), 5u);
    bool landscape = false;
    for (size_t i = 0; i < job.pages.size(); ++i) {
        const p::Page& page = *job.pages[i];
        EXPECT_TRUE(findText(page, "Page " + std::to_string(i + 1))) << i << ": " << joined(page);
        if (page.orientation() == p::Orientation::Landscape) {
            landscape = true;
            const p::Item* n = findText(page, "Page " + std::to_string(i + 1));
            EXPECT_EQ(n->coords, (std::vector<double>{985, 694}));
        }
    }
    EXPECT_TRUE(landscape);
    EXPECT_EQ(job.label, "Spring <Cup> & Ball");
}

TEST_F(Sheets, PrintingLeavesTheEventUnchanged) {
    auto snapshot = [&] {
        std::map<std::string, std::string> all;
        for (const char* rec : {"event", "folder1", "folder2", "folder3", "folder3.Waltz", "folder3.Slow Foxtrot"}) {
            qz::Record r = std::string(rec) == "event" ? qz::eventRecord(interp) : qz::folderRecord(interp, rec);
            for (const auto& k : r.keys())
                if (k.rfind("t:", 0) && k.rfind("prt:", 0) && k.rfind("v:", 0)) all[std::string(rec) + " " + k] = r.get(k);
        }
        return all;
    };
    gui().set("v:modified", 0);
    auto before = snapshot();
    std::string orientation = gui().get("pref:print:orientation");
    for (const char* kind : {"all", "all:summary:place", "all:summary:couple"}) compose(kind);
    compose("summary:place", "folder3");
    auto after = snapshot();
    for (const auto& [key, value] : before) EXPECT_EQ(after[key], value) << key;
    for (const auto& [key, value] : after) EXPECT_TRUE(before.count(key)) << "added: " << key;
    EXPECT_EQ(gui().get("v:modified"), "0");
    EXPECT_EQ(gui().get("pref:print:orientation"), orientation);
}

TEST_F(Sheets, GhostscriptRendersEveryPageAndTheTextHoldsThePlaces) {
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
    p::Job job = compose("all");
    fs::path dir = fs::temp_directory_path() / ("qz_print_gs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(p::writePostScriptFile(job, (dir / "all.ps").string()), "");
    std::string cmd = "cd '" + dir.string() +
                      "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r30 -sOutputFile=p%03d.png all.ps 2>err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err.txt");
    size_t pngs = 0;
    for (const auto& e : fs::directory_iterator(dir)) pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, job.pages.size());
    // The PDF's text holds the final ranking the engine gives (couple 3 second by rule 11).
    ASSERT_EQ(p::writePdfFile(job, (dir / "all.pdf").string()), "");
    std::string text;
    if (std::system(("pdftotext -v >/dev/null 2>&1")) == 0)
        std::system(("pdftotext -layout '" + (dir / "all.pdf").string() + "' '" + (dir / "all.txt").string() + "'").c_str());
    else
        std::system(("ps2ascii '" + (dir / "all.ps").string() + "' > '" + (dir / "all.txt").string() + "'").c_str());
    text = readFile(dir / "all.txt");
    EXPECT_NE(text.find("Rule 10 & 11"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("Carl Dunn & Dora Dunn"), std::string::npos);
    EXPECT_NE(text.find("Final ranking"), std::string::npos);
    fs::remove_all(dir);
}

TEST_F(Sheets, SummaryHeadsTheSecondLineWithCountryWhenTheEventUsesCountries) {
    std::string texts;
    for (const auto& pg : compose("summary:place", "folder1").pages) texts += joined(*pg);
    EXPECT_NE(texts.find("|Name|School/Club|Rnd|"), std::string::npos) << texts;
    qz::eventRecord(interp).set("useCountry", 1);
    texts.clear();
    for (const auto& pg : compose("summary:place", "folder1").pages) texts += joined(*pg);
    EXPECT_NE(texts.find("|Name|Country|Rnd|"), std::string::npos) << texts;
}

// Marks sheets of demo.ska's "Amateur Latin Open" quarter-final: 22 couples, 222 and 230
// prequalified for it, 12 to select, 7 adjudicators, 5 dances.
TEST_F(Sheets, MarksSheetsOnePerAdjudicatorAndDance) {
    qz::tcl::eval(interp, {"::skating::io:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    for (const std::string layout :
         {"portrait1", "portrait2", "portrait4", "landscape1", "landscape2", "landscape4"}) {
        SCOPED_TRACE(layout);
        p::Job job = compose("sheets:round:" + layout, "folder8", "quarter");
        const size_t perPage = layout.back() - '0';
        // The heat list, then each adjudicator from a new page: 5 sheets take 5, 3 or 2 pages.
        EXPECT_EQ(job.pages.size(), 1 + 7 * ((5 + perPage - 1) / perPage));
        EXPECT_EQ(job.pages.front()->orientation(),
                  layout[0] == 'p' ? p::Orientation::Portrait : p::Orientation::Landscape);
        size_t sentences = 0, judges = 0;
        for (const auto& page : job.pages)
            for (const p::Item& it : page->items()) {
                sentences += it.hasTag("select") && it.text == "Select 10 couples among the 22 competing";
                judges += it.hasTag("judge");
            }
        EXPECT_EQ(sentences, 35u);
        EXPECT_EQ(judges, 35u);
    }
    p::Job job = compose("sheets:round:portrait1", "folder8", "quarter");
    ASSERT_EQ(job.pages.size(), 36u);
    const p::Page& first = *job.pages[1];
    EXPECT_NE(findText(first, "Maria Schmidt"), nullptr) << joined(first);
    EXPECT_NE(joined(first).find("Samba  [1/4 Finale]"), std::string::npos) << joined(first);
    EXPECT_NE(findText(first, "Sign"), nullptr);
    // Every couple once, in number order with the prequalified ones last; 12 empty boxes to
    // write the recalled numbers in.
    std::vector<std::string> couples;
    size_t boxes = 0;
    for (const p::Item& it : first.items()) {
        if (it.hasTag("couple")) couples.push_back(it.text);
        boxes += it.hasTag("box");
    }
    std::vector<std::string> expected;
    for (int n = 221; n <= 242; ++n)
        if (n != 222 && n != 230) expected.push_back(std::to_string(n));
    expected.push_back("222");
    expected.push_back("230");
    EXPECT_EQ(couples, expected);
    EXPECT_EQ(boxes, 22u + 12u);

    // The final of folder1 (5 adjudicators, 3 dances): one row per finalist, a box with the
    // number and an empty one for the place.
    p::Job fin = compose("sheets:round:portrait1", "folder1", "finale");
    ASSERT_EQ(fin.pages.size(), 16u);
    std::vector<std::string> finalists;
    size_t finalBoxes = 0;
    for (const p::Item& it : fin.pages[1]->items()) {
        if (it.hasTag("couple")) finalists.push_back(it.text);
        finalBoxes += it.hasTag("box");
    }
    auto stored = qz::folderRecord(interp, "folder1").getList("couples:finale");
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(finalists.size(), stored.size());
    EXPECT_TRUE(std::is_sorted(finalists.begin(), finalists.end(),
                               [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); }));
    EXPECT_EQ(finalBoxes, 2 * stored.size());

    // Ghostscript renders the job.
    if (std::system("gs --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Ghostscript is not installed";
    fs::path dir = fs::temp_directory_path() / ("qz_marks_gs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(p::writePostScriptFile(job, (dir / "m.ps").string()), "");
    std::string cmd = "cd '" + dir.string() +
                      "' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile=p%03d.png m.ps 2>err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(dir / "err.txt");
    fs::remove_all(dir);
}
