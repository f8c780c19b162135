// The window, the printed sheets and the published pages draw the same final ranking, the same
// tables of rules 10 and 11 and the same ten-dance overall table: the cells each of them shows are read back (canvas items,
// page items, HTML cells) and compared with the one description of result_tables.hpp, on the
// demonstration event and on generated finals full of ties.
#include "ui_fixture.hpp"

#include "host/interp.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_site.hpp"
#include "output/print/jobs.hpp"
#include "engine/result_tables.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <regex>
#include <sstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// An event of finals only, drawn from `seed`: 2 to 9 couples (one final of 12), 3 to 7
// adjudicators, 1 to 5 dances. Each adjudicator's places are a random order, often the previous
// adjudicator's again, so that sums tie and rules 10 and 11 decide; now and then a couple is
// excluded from a dance (the others are placed 1 to N-1, it has the average mark N).
std::string generatedEvent(int seed, const fs::path& file) {
    // Each random choice below comes from this one generator in code order, so a seed gives the
    // same event again with the same standard library. A draw added or removed in the middle
    // shifts everything drawn after it, and with it the ties that the test counts at its end.
    std::mt19937 rng(static_cast<unsigned>(seed));
    // The event is built in an interpreter of its own, apart from the fixture's, which gets it
    // later by loading the written file.
    Tcl_Interp* interp = host::createInterpreter("generated", {});
    Record event = eventRecord(interp);
    std::vector<std::string> couples, judges, folders;
    // The numbers run from 101 to 140. The ampersand in each name makes the published pages escape
    // it, and htmlRows has to turn it back before names are compared.
    for (int c = 1; c <= 40; ++c) {
        couples.push_back(std::to_string(100 + c));
        event.set("name:" + couples.back(), "Dancer " + std::to_string(c) + " & Partner");
    }
    for (int j = 0; j < 7; ++j) {
        judges.push_back(std::string(1, static_cast<char>('A' + j)));
        event.set("name:" + judges.back(), "Adjudicator " + judges.back());
    }
    event.setList("couples", couples);
    event.setList("judges", judges);
    event.setList("panels", {});
    static const char* kDances[] = {"Waltz", "Tango", "Viennese Waltz", "Slow Foxtrot", "Quickstep"};
    for (int k = 1; k <= 6; ++k) {
        const std::string id = "folder" + std::to_string(k);
        folders.push_back(id);
        Record f = folderRecord(interp, id);
        f.set("label", "Final " + std::to_string(k));
        f.set("mode", "normal");
        // Folders 1 to 5 get 2 to 9 couples and the sixth gets 12, without using a draw for it.
        // The panel has at most 3 + 4 = 7 adjudicators, the length of judges, which the copy into
        // panel below relies on.
        const int n = k == 6 ? 12 : 2 + static_cast<int>(rng() % 8), nj = 3 + static_cast<int>(rng() % 5);
        // The result is 1 to 5. The upper end is the length of kDances, whose first nd names are
        // copied below.
        const int nd = 1 + static_cast<int>(rng() % 5);
        std::vector<std::string> dances(kDances, kDances + nd), finalists, panel(judges.begin(), judges.begin() + nj);
        // Sampling from a vector keeps the chosen couples in ascending order, which is why a
        // shuffle follows. With 40 couples to choose from and n at most 12, exactly n are
        // returned.
        std::sample(couples.begin(), couples.end(), std::back_inserter(finalists), n, rng);
        std::shuffle(finalists.begin(), finalists.end(), rng);  // a stored order that is not the numeric one
        f.setList("dances", dances);
        f.setList("levels", {"finale"});
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"round:generation", "user"}, {"round:explicitNames", "1"}, {"round:use50%rule", "1"},
                 {"round:finale:use", "1"}, {"round:finale:split", "0"}, {"round:finale:nb", "0"},
                 {"round:finale.2:nb", "0"}, {"round:finale:name", "Finale"}})
            f.set(key, value);
        f.setList("dances:finale", dances);
        f.setList("panels", {});
        f.setList("judges:finale", panel);
        f.setList("couples:all", finalists);
        f.setList("couples:names", finalists);
        f.setList("couples:finale", finalists);
        for (const std::string& d : dances) {
            // About one dance in five excludes a couple, and it takes at least three couples so
            // that two are left to be placed. The value -1 means nobody is excluded; the couple's
            // index is drawn when the first draw hits.
            const int excluded = n >= 3 && rng() % 5 == 0 ? static_cast<int>(rng() % n) : -1;
            const int given = excluded < 0 ? n : n - 1;
            std::vector<std::vector<int>> places(static_cast<std::size_t>(nj));
            for (int j = 0; j < nj; ++j) {
                // Two times out of three an adjudicator repeats the places of the one before. The
                // first adjudicator has nobody to copy and draws a fresh order.
                if (j > 0 && rng() % 3 != 0) {
                    places[j] = places[j - 1];
                    continue;
                }
                for (int p = 1; p <= given; ++p) places[j].push_back(p);
                std::shuffle(places[j].begin(), places[j].end(), rng);
            }
            // The index c runs over the finalists and at over the drawn places, which have no
            // entry for the excluded couple. With 5 couples and excluded 2, couples 0, 1, 3 and 4
            // take places 0, 1, 2 and 3 of each order, and couple 2 gets the mark 5 from the whole
            // panel.
            for (int c = 0, at = 0; c < n; ++c) {
                std::vector<std::string> marks;
                for (int j = 0; j < nj; ++j) marks.push_back(c == excluded ? std::to_string(n) : std::to_string(places[j][at]));
                if (c != excluded) ++at;
                f.setList("notes:finale:" + finalists[c] + ":" + d, marks);
            }
            // The exclusion is stored beside the marks, since a mark of n alone could also be an
            // ordinary last place.
            if (excluded >= 0) f.setList("exclusion:finale:" + d, {finalists[excluded]});
        }
    }
    // A semi-final before the final, two of its couples prequalified for the final (they dance
    // the semi-final without being judged), each adjudicator crossing 4 of the 8 others.
    {
        const std::string id = "folder8";
        Record f = folderRecord(interp, id);
        f.set("label", "Semi and final");
        f.set("mode", "normal");
        const std::vector<std::string> dances = {"Waltz", "Tango"}, panel(judges.begin(), judges.begin() + 3);
        // The semi-final holds couples 121 to 130. The first two, 121 and 122, are the
        // prequalified ones, so index 0 and 1 of semi must stay theirs for the crosses drawn
        // below.
        std::vector<std::string> semi(couples.begin() + 20, couples.begin() + 30), finalists;
        const std::vector<std::string> prequalified(semi.begin(), semi.begin() + 2);
        f.setList("dances", dances);
        f.setList("levels", {"semi", "finale"});
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"round:generation", "user"}, {"round:explicitNames", "1"}, {"round:use50%rule", "1"},
                 {"round:semi:use", "1"}, {"round:semi:split", "0"}, {"round:semi:nb", "4"}, {"round:semi.2:nb", "0"},
                 {"round:semi:name", "Semi-final"}, {"round:finale:use", "1"}, {"round:finale:split", "0"},
                 {"round:finale:nb", "0"}, {"round:finale.2:nb", "0"}, {"round:finale:name", "Finale"}})
            f.set(key, value);
        f.setList("dances:semi", dances);
        f.setList("dances:finale", dances);
        f.setList("panels", {});
        f.setList("judges:semi", panel);
        f.setList("judges:finale", panel);
        f.setList("couples:all", semi);
        f.setList("couples:names", semi);
        f.setList("couples:semi", semi);
        f.setList("startIn:finale", prequalified);
        for (const std::string& d : dances) {
            // One list per adjudicator, holding indexes into semi. Leaving 0 and 1 out of others
            // keeps the prequalified couples from receiving a cross; the first four of the
            // shuffled eight are the crossed ones.
            std::vector<std::vector<int>> crossed(3);
            for (auto& c : crossed) {
                std::vector<int> others = {2, 3, 4, 5, 6, 7, 8, 9};
                std::shuffle(others.begin(), others.end(), rng);
                c.assign(others.begin(), others.begin() + 4);
            }
            for (int c = 0; c < 10; ++c) {
                std::vector<std::string> marks;
                // A couple's marks follow the order of the panel: "1" where that adjudicator's
                // list holds its index, "0" elsewhere. Indexes 0 and 1 therefore get three zeros.
                for (const auto& j : crossed) marks.push_back(std::find(j.begin(), j.end(), c) != j.end() ? "1" : "0");
                f.setList("notes:semi:" + semi[c] + ":" + d, marks);
            }
        }
        // The final is made of couples 121 to 126: the two prequalified, then the next four of the
        // stored order. They are set directly and do not depend on the crosses drawn above.
        finalists = prequalified;
        finalists.insert(finalists.end(), semi.begin() + 2, semi.begin() + 6);
        f.setList("couples:finale", finalists);
        // The three adjudicators agree and both dances repeat the same order, so couple 121 is
        // first twice and 126 sixth twice. The totals are 2, 4, 6, 8, 10 and 12, and no tie arises
        // in this final.
        for (const std::string& d : dances)
            for (std::size_t c = 0; c < finalists.size(); ++c)
                f.setList("notes:finale:" + finalists[c] + ":" + d, std::vector<std::string>(3, std::to_string(c + 1)));
        folders.push_back(id);
    }
    // A ten-dance competition of three dances whose finals hold overlapping couples, so that
    // couples absent from a dance get the mean of the places left over (8.5, ...).
    const std::string ten = "folder7";
    // Six finals and folder8 are already in the list, so inserting at index 6 puts folder7 between
    // folder6 and folder8.
    folders.insert(folders.begin() + 6, ten);
    Record t = folderRecord(interp, ten);
    t.set("label", "Ten dance");
    t.set("mode", "ten");
    const std::vector<std::string> tenDances = {"Samba", "Rumba", "Jive"};
    t.setList("dances", tenDances);
    t.setList("levels", {});
    t.setList("panels", {});
    for (const std::string& d : tenDances) {
        // Each dance is a final in a record of its own, such as "folder7.Samba". These ids stay
        // out of the folders list, so checkEvent comes across folder7 alone and compares its
        // overall table, not the three finals behind it.
        Record f = folderRecord(interp, ten + "." + d);
        f.set("label", "Ten dance");
        f.set("mode", "normal");
        f.setList("dances", {d});
        f.setList("levels", {"finale"});
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"round:generation", "user"}, {"round:explicitNames", "1"}, {"round:use50%rule", "1"},
                 {"round:finale:use", "1"}, {"round:finale:split", "0"}, {"round:finale:nb", "0"},
                 {"round:finale.2:nb", "0"}, {"round:finale:name", "Finale"}})
            f.set(key, value);
        f.setList("dances:finale", {d});
        f.setList("panels", {});
        const int nj = 3 + static_cast<int>(rng() % 3);
        f.setList("judges:finale", std::vector<std::string>(judges.begin(), judges.begin() + nj));
        // The start is drawn from 0 to 2 while the end is fixed, giving 101 to 106, 102 to 106 or
        // 103 to 106. Couples 103 to 106 thus dance everything, and 101 and 102 may be absent from
        // some dances.
        std::vector<std::string> finalists(couples.begin() + static_cast<long>(rng() % 3), couples.begin() + 6);
        f.setList("couples:all", finalists);
        f.setList("couples:names", finalists);
        f.setList("couples:finale", finalists);
        // One shuffled order of 1 to the number of finalists serves the whole panel, so a dance
        // has no ties of its own. Ties can still arise in the overall sums.
        std::vector<int> order(finalists.size());
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rng);
        for (std::size_t c = 0; c < finalists.size(); ++c)
            f.setList("notes:finale:" + finalists[c] + ":" + d,
                      std::vector<std::string>(static_cast<std::size_t>(nj), std::to_string(order[c])));
    }
    event.setList("folders", folders);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned. Binary mode keeps the line ends as they were formatted.
    std::ofstream(file, std::ios::binary) << file::formatNormal(interp);
    // The interpreter can go now that its records have been written out as text; formatting has to
    // come first because it reads them from there.
    Tcl_DeleteInterp(interp);
    return file.string();
}

// Text items grouped into lines by their vertical position, each line in order of x.
struct Text {
    // The position is the first coordinate pair of the item in its own output. The checks
    // recognise columns by it, so the numbers for the window and for the sheet are not comparable.
    double x = 0, y = 0;
    std::string text;
};
// The texts are taken by value because they are sorted here. The result has no empty lines, which
// lets callers use front() on any line without a test.
std::vector<std::vector<Text>> lines(std::vector<Text> texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](const Text& a, const Text& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<std::vector<Text>> out;
    for (const Text& t : texts) {
        // The height is compared with the first item of the current line, not the last one, so
        // small offsets do not add up: heights 10, 10.4 and 10.8 give one line with the first two
        // and another with the third.
        if (out.empty() || std::fabs(out.back().front().y - t.y) > 0.5) out.emplace_back();
        out.back().push_back(t);
    }
    return out;
}
Row words(const std::vector<Text>& line) {
    Row r;
    for (const Text& t : line) r.push_back(t.text);
    return r;
}

// What each output must show, from the description.
Row windowRow(const FinalRankingRow& r) {
    // The remark is added only when there is one, as no empty text is read back from the canvas.
    // The place is left out here; checkWindow looks it up through the item's tag.
    Row w{r.couple};
    w.insert(w.end(), r.dancePlaces.begin(), r.dancePlaces.end());
    w.push_back(r.total);
    if (!r.remark.empty()) w.push_back(r.remark);
    return w;
}
// The sheet shows the same cells as the window up to the total, then the place and the rule in its
// paper wording instead of the remark.
Row paperRow(const FinalRankingRow& r) {
    Row w = windowRow(r);
    // The remark is the last word only when windowRow added one. Without the test a row with no
    // remark would lose its total.
    if (!r.remark.empty()) w.pop_back();
    w.push_back(r.place);
    if (!r.paperRule.empty()) w.push_back(r.paperRule);
    return w;
}
// The rule is added even when empty, unlike in the other two rows, because a table row of the page
// has a cell for it that htmlRows returns as an empty string.
Row siteRow(const FinalRankingRow& r) {
    Row w{r.name, r.couple};
    w.insert(w.end(), r.dancePlaces.begin(), r.dancePlaces.end());
    w.push_back(r.total);
    w.push_back(r.place);
    w.push_back(r.siteRule);
    return w;
}
// A rule table row as "column:count^sum" words (the window writes the sum in brackets).
Row cellsRow(const RuleTableRow& r, bool second, const std::string& open, const std::string& close, bool site) {
    Row w{r.couple};
    // With second false the right half is ignored, whatever it holds. The callers choose it by how
    // their output lays the tables out: by table for the window, carried over from earlier tables
    // for the sheet, and once for the whole page for the site.
    for (int part = 0; part < (second ? 2 : 1); ++part) {
        const auto& cells = part ? r.second : r.first;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const std::string sum = site ? cells[k].siteSum : cells[k].sum;
            // A cell with neither count nor sum leaves no word. Its gap still shows, since the
            // words after it carry their own column numbers.
            if (cells[k].count.empty() && sum.empty()) continue;
            // A word is the half, the column and the content. Count 3 with sum 5 in the third
            // column of the first half becomes "0:2:3(5)" for the window and "0:2:3^5" for the
            // site; without a sum it is "0:2:3".
            w.push_back(std::to_string(part) + ":" + std::to_string(k) + ":" + cells[k].count +
                        (sum.empty() ? "" : open + sum + close));
        }
    }
    return w;
}

// The rows of an HTML table of class row/rowOdd: cell texts, border cells left out,
// non-breaking spaces trimmed, raised sums written ^sum.
Rows htmlRows(const std::string& table) {
    Rows out;
    // The lazy groups stop at the first closing tag, and the dot does not match a line break, so a
    // row has to stand on one line of the page. Rows of other classes, such as headings, are not
    // matched. The class of a cell is optional and reads as empty when absent.
    static const std::regex tr("<tr class=\"(row|rowOdd)\">(.*?)</tr>"), cell("<td( class=\"([a-zA-Z0-9]*)\")?[^>]*>(.*?)</td>");
    for (auto t = std::sregex_iterator(table.begin(), table.end(), tr); t != std::sregex_iterator(); ++t) {
        // The match iterator below keeps pointing into the string it walks, so the row's content
        // is copied into a variable that outlives the inner loop.
        const std::string body = (*t)[2];
        Row r;
        for (auto c = std::sregex_iterator(body.begin(), body.end(), cell); c != std::sregex_iterator(); ++c) {
            if ((*c)[2] == "border") continue;
            std::string v = std::regex_replace((*c)[3].str(), std::regex("<span class=\"exponent\">(.*?)</span>"), "^$1");
            // Blanks are restored before the ampersand. In the other order a name containing the
            // escaped text of a non-breaking space would be turned into a blank as well.
            v = std::regex_replace(v, std::regex("&nbsp;"), " ");
            v = std::regex_replace(v, std::regex("&amp;"), "&");
            const auto a = v.find_first_not_of(' '), b = v.find_last_not_of(' ');
            // A cell of blanks only becomes an empty string and is kept, because checkSite works
            // out a column from the cell's position in the row.
            v = a == std::string::npos ? "" : v.substr(a, b - a + 1);
            r.push_back(v);
        }
        out.push_back(r);
    }
    return out;
}

// checkEvent loads an event, writes its site and computes each competition's description once,
// then hands that to the check methods. They compare the outputs with the description and not with
// one another, so a failure names the output that differs. The checks drive the fixture's
// interpreter, which must hold the same event that was used for the site.
class ResultTablesTest : public UiTest {
protected:
    std::string ev(std::vector<tcl::Obj> w) { return tcl::eval(interp, std::move(w)).str(); }

    // Reads the texts of a canvas from one side of the ranking page: those tagged "explain" when
    // explain is true, the others when it is false. Order does not matter here, as lines() sorts
    // them.
    std::vector<Text> canvasTexts(const std::string& canvas, bool explain) {
        std::vector<Text> out;
        for (const auto& id : tcl::splitList(ev({canvas, "find", "all"}))) {
            if (ev({canvas, "type", id}) != "text") continue;
            auto tags = tcl::splitList(ev({canvas, "gettags", id}));
            // The two truth values are compared, so an item is skipped when it has the tag and was
            // not asked for, and also when it lacks the tag and was.
            if ((std::find(tags.begin(), tags.end(), "explain") != tags.end()) != explain) continue;
            auto xy = tcl::splitList(ev({canvas, "coords", id}));
            Text t{std::stod(xy.at(0)), std::stod(xy.at(1)), ev({canvas, "itemcget", id, "-text"})};
            // Empty items are dropped because the expected rows have no word for an empty cell.
            if (!t.text.empty()) out.push_back(t);
        }
        return out;
    }

    // The ranking page of the window against the description.
    void checkWindow(const std::string& f, const FinalRankingTable& t, const RuleTables& e) {
        // The final has to be selected and its result page raised before the canvas is read. A
        // failed assertion leaves only this method; the sheet and site checks of the same final
        // still run.
        ev({"skating::gui:select", 1, f + ".finale"});
        ASSERT_NO_THROW(ev({guiRecord(interp).get("w:notebook"), "raise", "result"})) << f;
        // Lets pending redraws finish, so that the items read below belong to this final.
        tcl::evalScript(interp, "update");
        const std::string canvas = guiRecord(interp).get("w:ranking:" + f);
        for (const FinalRankingRow& r : t.rows) {
            // The place is found by the tag that carries the couple's number, whatever its
            // position, and its colour tells whether the place is shared.
            EXPECT_EQ(ev({canvas, "itemcget", "place:" + r.couple, "-text"}), r.place) << f << " couple " << r.couple;
            EXPECT_EQ(ev({canvas, "itemcget", "place:" + r.couple, "-fill"}), r.shared ? "red" : "black") << f;
        }
        Rows summary, expected;
        // Lines whose leftmost text is at x 25 start with a couple number. Headings and other
        // texts start elsewhere and fall out here.
        for (const auto& line : lines(canvasTexts(canvas, false)))
            if (line.front().x == 25) summary.push_back(words(line));
        for (const FinalRankingRow& r : t.rows) expected.push_back(windowRow(r));
        EXPECT_EQ(summary, expected) << f << ": window's summary";
        Rows rules, wanted;
        for (const auto& line : lines(canvasTexts(canvas, true))) {
            if (line.front().x != 25) continue;
            Row w{line.front().text};
            const int partW = 40 * e.columns + 13;
            for (std::size_t i = 1; i < line.size(); ++i) {
                // Turns a position back into half and column, the reverse of the drawing. With 5
                // columns a half is 40 * 5 + 13 = 213 wide: x 140 gives rel 100, half 0 and column
                // (100 - 20) / 40 = 2; x 313 gives rel 273, half 1 and column (273 - 213 - 20) /
                // 40 = 1.
                const int rel = static_cast<int>(line[i].x) - 40, part = rel >= partW ? 1 : 0;
                w.push_back(std::to_string(part) + ":" + std::to_string((rel - part * partW - 20) / 40) + ":" + line[i].text);
            }
            rules.push_back(w);
        }
        for (const RuleTable& table : e.tables)
            for (const RuleTableRow& r : table.rows) wanted.push_back(cellsRow(r, table.second, "(", ")", false));
        EXPECT_EQ(rules, wanted) << f << ": window's rule tables";
    }

    // The final sheet against the description: the ranking's rows below its title, then the
    // rule tables' rows (raised sums joined to the count they follow).
    void checkPaper(const std::string& f, const FinalRankingTable& t, const RuleTables& e) {
        print::Job job;
        ASSERT_TRUE(print::composeJob(interp, job, {"round", f, "finale"}));
        Rows ranking, rules;
        // Both flags live outside the page loop, so a ranking or a rule table that runs on to the
        // next page is still collected.
        bool inRanking = false, inRules = false;
        for (const auto& page : job.pages) {
            std::vector<Text> texts, raised;
            // Raised sums have a height of their own and would form separate lines, so they are
            // set aside by their font and joined to their counts afterwards.
            for (const print::Item& it : page->items())
                if (it.kind == print::Item::Kind::Text && !it.text.empty())
                    (it.fontName == "print:subscript" ? raised : texts).push_back({it.coords[0], it.coords[1], it.text});
            auto ls = lines(texts);
            for (const Text& s : raised) {  // to the count it follows: the line just below, the item left of it
                for (auto& line : ls)
                    if (line.front().y > s.y) {
                        // The lines run from top to bottom, so the first one below the sum is the
                        // nearest. Its items run from left to right, so the last one left of the
                        // sum is its count: "3" at x 100 and a sum "5" at x 108 become "3^5". A
                        // sum with nothing to its left is dropped.
                        Text* count = nullptr;
                        for (Text& x : line)
                            if (x.x < s.x) count = &x;
                        if (count) count->text += "^" + s.text;
                        break;
                    }
            }
            for (const auto& line : ls) {
                Row w = words(line);
                // A line counts as a table row if its first word is the number of a finalist. The
                // titles decide which table it belongs to, and such lines above the first title
                // are ignored.
                const bool couple = std::any_of(t.rows.begin(), t.rows.end(), [&](const auto& r) { return r.couple == w.front(); });
                if (w.front() == "Final ranking") inRanking = true;
                else if (w.front() == e.title10) inRanking = false, inRules = true;
                else if (couple && inRanking) ranking.push_back(w);
                else if (couple && inRules) rules.push_back(w);
            }
        }
        Rows expected;
        // The sheet lists couples in the order given by byNumber, which holds indexes into rows,
        // while window and site follow the order of rows itself.
        for (std::size_t i : t.byNumber) expected.push_back(paperRow(t.rows[i]));
        // The list is cut only when it is too long, so a row missing from the sheet still makes
        // the comparison fail.
        if (ranking.size() > expected.size()) ranking.resize(expected.size());  // signature lines below
        EXPECT_EQ(ranking, expected) << f << ": sheet's ranking";
        Rows wanted;
        bool doubleWidth = false;
        for (const RuleTable& table : e.tables) {
            // Once one table has a second half, the tables after it are compared with theirs too;
            // the flag is never reset within a final.
            doubleWidth = doubleWidth || table.second;
            for (std::size_t i : table.byNumber) {
                Row w{table.rows[i].couple};
                // Positions are not compared on the sheet, just the contents from left to right.
                // Cutting after the last colon turns "0:2:3^5" into "3^5"; the couple's number has
                // no colon and is already the first word.
                for (const std::string& cell : cellsRow(table.rows[i], doubleWidth, "^", "", false))
                    if (&cell != &w.front() && cell.find(':') != std::string::npos) w.push_back(cell.substr(cell.rfind(':') + 1));
                wanted.push_back(w);
            }
        }
        if (rules.size() > wanted.size()) rules.resize(wanted.size());
        EXPECT_EQ(rules, wanted) << f << ": sheet's rule tables";
    }

    // The published final page against the description.
    void checkSite(const fs::path& site, const std::string& f, const FinalRankingTable& t, const RuleTables& e) {
        // Reads the page that checkEvent had written before the checks. If the file cannot be
        // opened the text stays empty, and the search for the title below reports it.
        std::ifstream in(site / (f + ".finale.html"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string page = s.str();
        const auto at = page.find("Final ranking");
        ASSERT_NE(at, std::string::npos) << f;
        // The ranking's rows lie between its title and the first table end after it; the rule
        // table is looked for from there on.
        const auto end = page.find("</table>", at);
        Rows expected;
        for (const FinalRankingRow& r : t.rows) expected.push_back(siteRow(r));
        // htmlRows trims its cells, so the blanks in front of the description's rule have to go as
        // well.
        for (Row& r : expected) r.back() = r.back().empty() ? "" : r.back().substr(r.back().find_first_not_of(' '));
        Rows ranking = htmlRows(page.substr(at, end - at));
        EXPECT_EQ(ranking, expected) << f << ": site's ranking";
        Rows rules, wanted;
        // A final without rule tables leaves rules and wanted both empty, and whatever table may
        // follow on the page is not read.
        if (!e.tables.empty()) {
            const auto from = page.find("<table", end);
            for (Row r : htmlRows(page.substr(from, page.find("</table>", from) - from))) {
                Row w{r.at(1)};
                for (std::size_t k = 2; k < r.size(); ++k) {
                    // The first cell of a row is skipped and the second is the couple. The rest
                    // are numbered through both halves: with 5 columns, k 9 is c 7, which is half
                    // 1, column 2. This works because empty cells are kept in the row.
                    const std::size_t c = k - 2, n = static_cast<std::size_t>(e.columns);
                    if (!r[k].empty())
                        w.push_back(std::to_string(c / n) + ":" + std::to_string(c % n) + ":" + r[k]);
                }
                rules.push_back(w);
            }
        }
        for (const RuleTable& table : e.tables)
            for (const RuleTableRow& r : table.rows) wanted.push_back(cellsRow(r, e.anySecond, "^", "", true));
        EXPECT_EQ(rules, wanted) << f << ": site's rule tables";
    }

    // The ten-dance overall table in the three outputs.
    int overalls = 0;

    // Compares the rows in three layouts: the window starts with the couple, the sheet with the
    // place, and the site with the place and then the name. The sum also differs, with
    // sumWithPoint in the window and sum in the other two.
    void checkOverall(const fs::path& site, const std::string& f, const OverallTable& o) {
        ev({"skating::gui:select", 1, f + ".__result__"});
        pumpAll();
        const std::string canvas = ev({guiRecord(interp).get("w:notebook"), "getframe", "result"}) + ".sw.c";
        Rows window, paper, html, expected;
        // Here the lines that start with a couple number begin at x 30.
        for (const auto& line : lines(canvasTexts(canvas, false)))
            if (line.front().x == 30) window.push_back(words(line));
        for (const OverallTableRow& r : o.rows) {
            Row w{r.couple, r.nameWithSchool};
            w.insert(w.end(), r.dancePlaces.begin(), r.dancePlaces.end());
            w.push_back(r.sumWithPoint);
            w.push_back(r.place);
            expected.push_back(w);
        }
        EXPECT_EQ(window, expected) << f << ": window's overall table";
        print::Job job;
        ASSERT_TRUE(print::composeJob(interp, job, {"result", f, ""}));
        for (const auto& page : job.pages) {
            std::vector<Text> texts;
            for (const print::Item& it : page->items())
                if (it.kind == print::Item::Kind::Text && !it.text.empty()) texts.push_back({it.coords[0], it.coords[1], it.text});
            // On the sheet the place comes first and the couple second, so the second word is
            // tested. The length test comes before it, since a heading may be a single text.
            for (const auto& line : lines(texts))
                if (line.size() > 2 && std::any_of(o.rows.begin(), o.rows.end(), [&](const auto& r) { return r.couple == line[1].text; }))
                    paper.push_back(words(line));
        }
        expected.clear();
        for (const OverallTableRow& r : o.rows) {
            Row w{r.place, r.couple, r.nameWithSchool};
            w.insert(w.end(), r.dancePlaces.begin(), r.dancePlaces.end());
            w.push_back(r.sum);
            w.push_back(r.place);
            expected.push_back(w);
        }
        EXPECT_EQ(paper, expected) << f << ": sheet's overall table";
        std::ifstream in(site / (f + ".res.html"), std::ios::binary);
        std::stringstream page;
        page << in.rdbuf();
        // The whole page is passed on, so its table rows of class row or rowOdd must be those of
        // the overall table and no others.
        html = htmlRows(page.str());
        for (Row& w : expected) std::swap(w[1], w[2]);  // the site names the couple before its number
        EXPECT_EQ(html, expected) << f << ": site's overall table";
    }

    // A summary line's cells after its round's short name, as each output writes them.
    static Row lineCells(const SummaryLine& line, bool withTotal) {
        // Needs an entry in results for each dance in marks. Marks 1, 2, 1 with result 1 in the
        // first dance and nothing in the second give the words 1, 2, 1, 1; the position of a gap
        // is not kept.
        Row w;
        for (std::size_t d = 0; d < line.marks.size(); ++d) {
            for (const std::string& m : line.marks[d])
                if (!m.empty()) w.push_back(m);
            if (!line.results[d].empty()) w.push_back(line.results[d]);
        }
        if (withTotal) w.push_back(line.total);
        return w;
    }

    // The summaries by place and by couple in the three outputs, line by line: the round's short
    // name, then every mark and result of the line in the order of the dances.
    void checkSummaries(const fs::path& site, const std::string& f, const CompetitionResults& results) {
        // Both orders go through the same three comparisons. The flag selects the description, the
        // window's display mode, the page's file name and the print job together.
        for (bool byCouple : {false, true}) {
            const SummaryTable t = summaryTable(interp, results, byCouple);
            const std::string how = f + (byCouple ? " by couple" : " by place");
            Rows window, paper, html, wanted;
            // Window: the lines below the headings, from the short names (anchored east) on.
            ev({"set", "skating::gui(v:result:)", byCouple ? "extended_couple" : "extended_place"});
            ev({"skating::gui:select", 1, f + ".__result__"});
            pumpAll();
            const std::string canvas = ev({guiRecord(interp).get("w:notebook"), "getframe", "result"}) + ".sw.c";
            // Draws the summary on this canvas directly, after the display mode was set above, so
            // the items read next show the order of this pass.
            ev({"skating::results:draw", f, canvas});
            double names = -1;
            std::vector<Text> texts;
            for (const auto& id : tcl::splitList(ev({canvas, "find", "all"}))) {
                if (ev({canvas, "type", id}) != "text") continue;
                const std::string font = ev({canvas, "itemcget", id, "-font"});
                if (font == "canvas:medium") continue;  // couple numbers and places
                auto xy = tcl::splitList(ev({canvas, "coords", id}));
                Text tx{std::stod(xy.at(0)), std::stod(xy.at(1)), ev({canvas, "itemcget", id, "-text"})};
                // Remembers where the short names stand. This is done before the filter below, so
                // a name counts even if its own text is not kept, and it stays -1, keeping every
                // text, if nothing is anchored east.
                if (ev({canvas, "itemcget", id, "-anchor"}) == "e") names = tx.x;
                if (!tx.text.empty() && tx.y > 55) texts.push_back(tx);
            }
            for (const auto& line : lines(texts)) {
                Row w;
                // Texts left of the short names belong to the couple's own columns and are not
                // part of the summary line.
                for (const Text& tx : line)
                    if (tx.x >= names) w.push_back(tx.text);
                if (!w.empty()) window.push_back(w);
            }
            for (const SummaryRow& r : t.rows)
                for (const SummaryLine& l : r.lines) {
                    // The window's lines are compared without the total; the expected rows are
                    // built again with it for the site and the sheet.
                    Row w{l.shortName};
                    for (const std::string& c : lineCells(l, false)) w.push_back(c);
                    wanted.push_back(w);
                }
            EXPECT_EQ(window, wanted) << how << ": window's summary";
            // Site: the rows of the details page; a filler row has no cells.
            std::ifstream in(site / (f + (byCouple ? ".csum.html" : ".psum.html")), std::ios::binary);
            std::stringstream page;
            page << in.rdbuf();
            // Unlike in htmlRows the class of a cell is required here, because the class decides
            // below whether the cell takes part in the comparison.
            static const std::regex tr("<tr class=\"(row|rowOdd)\">(.*?)</tr>"),
                cell("<td class=\"([a-zA-Z0-9]*)\"[^>]*>(.*?)</td>");
            const std::string body = page.str();
            for (auto row = std::sregex_iterator(body.begin(), body.end(), tr); row != std::sregex_iterator(); ++row) {
                const std::string cells = (*row)[2];
                Row w;
                for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c) {
                    const std::string cls = (*c)[1], v = std::regex_replace((*c)[2].str(), std::regex("&nbsp;"), "");
                    // The round's short name has this class. The first one opens the row and is
                    // kept; later ones are skipped once the row has a word.
                    if (cls == "centerSubheader" && !w.empty()) continue;  // repeated before later dances
                    if (v.empty() || (cls != "centerSubheader" && cls != "centerRound" && cls != "center" &&
                                      cls != "centerPlace" && cls != "centerTotal"))
                        continue;
                    w.push_back(v);
                }
                if (!w.empty()) html.push_back(w);
            }
            wanted.clear();
            for (const SummaryRow& r : t.rows)
                for (const SummaryLine& l : r.lines) {
                    Row w{l.shortName};
                    for (const std::string& c : lineCells(l, true)) w.push_back(c);
                    wanted.push_back(w);
                }
            EXPECT_EQ(html, wanted) << how << ": site's summary";
            // Sheet: the lines right of the name column (adjudicators listed apart), the dances
            // of every chunk after each other.
            guiRecord(interp).set("pref:print:judgesInSummary", 0);
            print::Job job;
            ASSERT_TRUE(print::composeJob(interp, job, {byCouple ? "summary:couple" : "summary:place", f, ""}));
            // Holds one entry for each page that has a "Rnd" heading, in page order; a chunk that
            // needs several pages has several entries.
            std::vector<Rows> chunks;
            for (const auto& pg : job.pages) {
                std::vector<Text> items;
                std::vector<std::pair<double, double>> headings;  // each chunk's "Rnd": y, x
                for (const print::Item& it : pg->items()) {
                    if (it.kind != print::Item::Kind::Text || it.text.empty()) continue;
                    if (it.text == "Rnd") headings.push_back({it.coords[1], it.coords[0]});
                    // The font picks out the texts to compare. The headings are noted before this
                    // test, so their own font does not matter.
                    if (it.fontName == "print:normal" || it.fontName == "print:bold") items.push_back({it.coords[0], it.coords[1], it.text});
                }
                // A page without the heading has no summary lines and must not add an empty entry.
                if (headings.empty()) continue;
                Rows rows;
                for (const auto& line : lines(items)) {
                    // Below a chunk's heading, right of its name column; the heading's own rows left out.
                    const double y = line.front().y;
                    double rnd = -1;
                    bool heading = false;
                    for (const auto& [hy, hx] : headings) {
                        // For a heading at height 100, lines above 70 and up to 100.5 belong to
                        // the heading itself. A line at 120 is below it and takes its x; where
                        // several headings are above a line, the last one found counts. A line
                        // above them all keeps -1 and is skipped.
                        if (y <= hy + 0.5 && y > hy - 30) heading = true;
                        if (hy < y) rnd = hx;
                    }
                    if (heading || rnd < 0) continue;
                    Row w;
                    for (const Text& tx : line)
                        if (tx.x > rnd - 15) w.push_back(tx.text);
                    if (w.empty() || std::find(w.begin(), w.end(), "Re") != w.end()) continue;
                    rows.push_back(w);
                }
                chunks.push_back(rows);
            }
            wanted.clear();
            for (const SummaryRow& r : t.rows)
                for (const SummaryLine& l : r.lines) {
                    Row w{l.shortName};
                    for (const std::string& c : lineCells(l, true)) w.push_back(c);
                    wanted.push_back(w);
                }
            // Pages of one chunk follow each other; the next chunk starts again at the first line.
            Rows joined;
            std::size_t at = 0;
            for (const Rows& rows : chunks)
                for (const Row& r : rows) {
                    if (at == wanted.size()) at = 0;
                    if (joined.size() <= at) joined.push_back(r);
                    else joined[at].insert(joined[at].end(), r.begin() + 1, r.end());
                    ++at;
                }
            EXPECT_EQ(joined, wanted) << how << ": sheet's summary";
        }
    }

    // The counters are passed by reference because the assertions need a method that returns
    // nothing. They add up over several events, and the caller checks the sums.
    void checkEvent(const std::string& file, int& finals, int& ruled) {
        guiRecord(interp).set("v:modified", 0);  // no question before the next event replaces this one
        ev({"skating::gui:load", file});
        // Confirms that this event was really loaded; otherwise the checks would go on comparing
        // the one before it.
        ASSERT_EQ(guiRecord(interp).get("v:filename"), file);
        pumpAll();
        const fs::path site = fs::temp_directory_path() / ("qz_tables_site_" + std::to_string(::getpid()));
        // The folder's name is the same for each event of this process, so pages left by an
        // earlier one are removed before they could be read as this event's.
        fs::remove_all(site);
        fs::create_directories(site);
        output::html::generateSite(interp, site.string());
        for (const std::string& f : eventRecord(interp).getList("folders")) {
            if (folderRecord(interp, f).get("mode") == "ten") {
                const CompetitionResults results = competitionResults(interp, f);
                // A ten-dance competition without overall results has no table to compare and is
                // not counted.
                if (results.overall.empty()) continue;
                ++overalls;
                checkOverall(site, f, overallTable(interp, results));
                continue;
            }
            const CompetitionResults results = competitionResults(interp, f);
            // Competitions whose final has no results yet are passed over, so finals counts just
            // those that were compared.
            if (!results.finalResults()) continue;
            const FinalRankingTable t = finalRankingTable(interp, results);
            const RuleTables e = ruleTables(interp, results);
            ++finals;
            // A final with rule tables adds to both counters, so ruled can never exceed finals.
            if (!e.tables.empty()) ++ruled;
            checkWindow(f, t, e);
            checkPaper(f, t, e);
            checkSite(site, f, t, e);
            checkSummaries(site, f, results);
        }
        fs::remove_all(site);
    }
};

TEST_F(ResultTablesTest, windowSheetAndSiteShowTheSameRankingsAndRuleTables) {
    int finals = 0, ruled = 0;
    checkEvent(std::string(QZ_SOURCE_DIR) + "/examples/demo.ska", finals, ruled);
    const fs::path dir = fs::temp_directory_path() / ("qz_tables_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int seed = 1; seed <= 6; ++seed)
        checkEvent(generatedEvent(seed, dir / ("generated" + std::to_string(seed) + ".ska")), finals, ruled);
    // Setting QZ_KEEP to any value, even an empty one, leaves the generated events on disk for a
    // closer look.
    if (!std::getenv("QZ_KEEP")) fs::remove_all(dir);
    // The events hold finals decided by rules 10 and 11, so the tables were compared too.
    EXPECT_GT(ruled, 5);
    // At least one final must have had no rule tables, so that the empty case has been through the
    // three outputs too.
    EXPECT_GT(finals, ruled);
    // One ten-dance table from each of the six generated events and one from the demonstration
    // event. A change to the number of seeds has to change this number too.
    EXPECT_EQ(overalls, 7);
}

}  // namespace
}  // namespace qz::ui::testing
