// Every text of every sheet stays inside the cell it was placed in and on the paper, and no text
// is drawn over another, on the demo event and on made-up events of the sizes real competitions
// reach (four-digit numbers, finals of 10 and 30 couples, 30 adjudicators, long names, labels
// and titles). Measured from the page engine's items with the fonts' own metrics.
#include "tests/print/generated_events.hpp"
#include "tests/print_support.hpp"

#include "output/print/composer.hpp"
#include "output/print/jobs.hpp"
#include "output/print/sheets.hpp"
#include "output/print/sheet_data.hpp"
#include "engine/result_tables.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace p = qz::print;

namespace qz::test {
namespace {

// The part of a text item that shows ink: its box without the leading and trailing blanks, and
// vertically from the top of the capitals to the lowest descender.
p::Box inkBox(const p::Item& it) {
    p::Box b = p::textBox(it);
    const std::vector<std::string> lines = p::itemLines(it);
    if (lines.size() == 1) {
        const std::string& t = lines[0];
        const size_t a = t.find_first_not_of(' ');
        const size_t z = t.find_last_not_of(' ');
        if (a == std::string::npos) return {b.x1, b.y1, b.x1, b.y1};
        const double lead = p::textWidth(it.font, t.substr(0, a));
        const double trail = p::textWidth(it.font, t.substr(z + 1));
        b.x1 += lead;
        b.x2 -= trail;
    }
    // The line box holds the accents above the capitals; plain capitals and digits begin a
    // sixth of the em lower.
    b.y1 += it.font.pixelSize() / 6.0;
    return b;
}

bool overlaps(const p::Box& a, const p::Box& b, double by) {
    return std::min(a.x2, b.x2) - std::max(a.x1, b.x1) > by && std::min(a.y2, b.y2) - std::max(a.y1, b.y1) > by;
}

std::string describe(const p::Item& it) {
    const p::Box b = p::textBox(it);
    std::ostringstream s;
    s << '"' << it.text << "\" at " << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2;
    return s.str();
}

// The faults of one page: texts off the paper, out of their cells, or over another text.
std::vector<std::string> faults(const p::Page& page) {
    std::vector<std::string> out;
    std::vector<std::pair<const p::Item*, p::Box>> texts;
    for (const p::Item& it : page.items()) {
        if (it.kind != p::Item::Kind::Text || it.text.find_first_not_of(' ') == std::string::npos) continue;
        const p::Box ink = inkBox(it);
        texts.push_back({&it, ink});
        if (ink.x1 < 0 || ink.y1 < 0 || ink.x2 > page.width() || ink.y2 > page.height())
            out.push_back("off the paper: " + describe(it));
        if (!it.hasCell) continue;
        const p::Box& c = it.cell;
        if (ink.x1 < c.x1 - 0.5 || ink.x2 > c.x2 + 0.5) out.push_back("across its cell's side: " + describe(it));
        // Rows are one line high: the line may reach a unit or two into the borders.
        if (c.y1 < c.y2 && (ink.y1 < c.y1 - 2 || ink.y2 > c.y2 + 2))
            out.push_back("across its cell's top or bottom: " + describe(it));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t k = i + 1; k < texts.size(); ++k) {
            if (overlaps(texts[i].second, texts[k].second, 0.5))
                out.push_back("over each other: " + describe(*texts[i].first) + " and " + describe(*texts[k].first));
        }
    return out;
}

struct EventFile {
    std::string name, path;
};

std::vector<EventFile> events() {
    std::vector<EventFile> out = {{"demo", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"}};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qz_fitting_test";
    std::filesystem::create_directories(dir);
    for (const GeneratedEvent& e : generatedEvents()) {
        Tcl_Interp* interp = host::createInterpreter("fitting", {});
        const std::string path = (dir / (e.name + ".ska")).string();
        file::writeFileAtomically(path, generatedEventText(interp, e));
        Tcl_DeleteInterp(interp);
        out.push_back({e.name, path});
    }
    return out;
}

TEST(Fitting, NoTextCrossesItsCellThePaperOrAnotherText) {
    const std::vector<std::string> kinds = {
        "all", "all:summary:place", "all:summary:idsf:report", "all:summary:idsf:table", "event:competitions",
        "event:couples_judges", "event:enrollment:couples", "event:enrollment:judges", "event:panels"};
    const std::vector<std::string> layouts = {"portrait1", "portrait2", "portrait4",
                                              "landscape1", "landscape2", "landscape4"};
    for (const EventFile& e : events()) {
        Tcl_Interp* interp = host::createInterpreter("fitting", {});
        tcl::eval(interp, {"::skating::io:load", e.path});
        std::vector<p::JobRequest> requests;
        for (const std::string& k : kinds) requests.push_back({k, {}, {}});
        // Marks sheets of every layout for the first round and the final of each competition,
        // compact (all dances on one sheet) and one per dance.
        for (const std::string& folder : eventRecord(interp).getList("folders")) {
            std::vector<std::string> levels = folderRecord(interp, folder).getList("levels");
            if (levels.empty()) continue;
            for (const std::string& round : {levels.front(), levels.back()})
                for (const std::string& layout : layouts) requests.push_back({"sheets:round:" + layout, folder, round});
        }
        int pages = 0;
        for (int compact : {0, 1}) {
            guiRecord(interp).set("pref:print:sheets:compact", compact);
            for (const p::JobRequest& r : requests) {
                if (compact && r.kind.rfind("sheets:", 0) != 0) continue;
                p::Job job;
                try {
                    if (!p::composeJob(interp, job, r)) continue;
                } catch (const p::LayoutTooSmall&) {
                    continue;  // a layout that cannot hold the round says so in a box
                }
                for (size_t i = 0; i < job.pages.size(); ++i) {
                    ++pages;
                    for (const std::string& f : faults(*job.pages[i]))
                        ADD_FAILURE() << e.name << " " << r.kind << " " << r.folder << " " << r.round
                                      << (compact ? " compact" : "") << " page " << i + 1 << ": " << f;
                }
            }
        }
        EXPECT_GT(pages, 0) << e.name;
        Tcl_DeleteInterp(interp);
    }
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

// All dances of a 30-couple, 5-dance first round on one sheet per adjudicator: the layouts with
// one or two sheets to a page hold them (with the recall grid); a quarter of a page or half of
// a portrait page cannot, and says so instead of printing empty sheets.
TEST(Fitting, CompactSheetsOfABigFirstRoundPrintWhereTheyFit) {
    GeneratedEvent e{"compact", "Compact", 1, 30, {{"Junior Standard", {30, 12, 6}, 7, {"Waltz", "Tango",
                                                     "Viennese Waltz", "Slow Foxtrot", "Quickstep"}}}};
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qz_fitting_compact.ska";
    Tcl_Interp* interp = host::createInterpreter("fitting", {});
    file::writeFileAtomically(path.string(), generatedEventText(interp, e));
    Tcl_DeleteInterp(interp);
    interp = host::createInterpreter("fitting", {});
    tcl::eval(interp, {"::skating::io:load", path.string()});
    guiRecord(interp).set("pref:print:sheets:compact", 1);
    const std::pair<const char*, bool> layouts[] = {{"portrait1", true},   {"portrait2", true},
                                                    {"landscape1", true},  {"portrait4", false},
                                                    {"landscape2", false}, {"landscape4", false}};
    for (const auto& [layout, fits] : layouts) {
        p::Job job;
        bool refused = false;
        try {
            p::composeJob(interp, job, {std::string("sheets:round:") + layout, "folder1", "quarter"});
        } catch (const p::LayoutTooSmall&) {
            refused = true;
        }
        EXPECT_EQ(refused, !fits) << layout;
        if (!fits) continue;
        // One sheet per adjudicator with every couple's box in each dance.
        int boxes = 0;
        for (const auto& page : job.pages)
            for (const p::Item& it : page->items()) boxes += it.hasTag("couple");
        EXPECT_EQ(boxes, 7 * 5 * 30) << layout;
    }
    Tcl_DeleteInterp(interp);
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The text Ghostscript's PDF of the final sheet gives back (pdftotext -layout) holds every mark,
// place and total as a word of its own, in big finals too: each couple's row of a dance table
// begins with its number and every adjudicator's mark, its row of the final ranking reads its
// number, its places, its total and its final place.
TEST(Fitting, ExtractedTextOfTheFinalSheetHoldsEveryValueAsAWord) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qz_fitting_text_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const EventFile& e : events()) {
        if (e.name != "thirty-couples" && e.name != "thirty-judges") continue;
        Tcl_Interp* interp = host::createInterpreter("fitting", {});
        tcl::eval(interp, {"::skating::io:load", e.path});
        const CompetitionResults results = competitionResults(interp, "folder1");
        const std::optional<p::FinaleData> fd = p::finaleData(interp, results);
        const FinalRankingTable ranking = finalRankingTable(interp, results);
        ASSERT_TRUE(fd && ranking.placed) << e.name;
        p::Job job;
        ASSERT_TRUE(p::composeJob(interp, job, {"round", "folder1", "finale"}));
        const std::string ps = (dir / (e.name + ".ps")).string();
        ASSERT_EQ(p::writePostScriptFile(job, ps), "");
        ASSERT_EQ(std::system(("ps2pdf '" + ps + "' '" + ps + ".pdf' && pdftotext -layout '" + ps + ".pdf' '" + ps +
                               ".txt'").c_str()),
                  0);
        std::vector<std::vector<std::string>> lines;
        {
            std::ifstream in(ps + ".txt");
            for (std::string l; std::getline(in, l);) lines.push_back(wordsOf(l));
        }
        auto hasLineStartingWith = [&](const std::vector<std::string>& words) {
            for (const auto& l : lines)
                if (l.size() >= words.size() && std::equal(words.begin(), words.end(), l.begin())) return true;
            return false;
        };
        for (size_t ci = 0; ci < fd->couples.size(); ++ci)
            for (const p::FinaleDance& dance : fd->dances) {
                std::vector<std::string> row = {fd->couples[ci]};
                row.insert(row.end(), dance.rows[ci].marks.begin(), dance.rows[ci].marks.end());
                EXPECT_TRUE(hasLineStartingWith(row)) << e.name << " " << dance.name << " couple " << fd->couples[ci];
            }
        for (const FinalRankingRow& r : ranking.rows) {
            std::vector<std::string> row = {r.couple};
            row.insert(row.end(), r.dancePlaces.begin(), r.dancePlaces.end());
            row.push_back(r.total);
            row.push_back(r.place);
            EXPECT_TRUE(hasLineStartingWith(row)) << e.name << " ranking of couple " << r.couple;
        }
        Tcl_DeleteInterp(interp);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qz::test
