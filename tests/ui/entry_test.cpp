// Event day, driven as the scrutineer does: crosses and places typed with real key and mouse
// events into the grids of the demonstration event, and what the window then shows.
// Before the toolkit's headers, whose None is a macro.
#include "ui/entry/grid_layout.hpp"

#include "ui_fixture.hpp"

#include "engine/result_tables.hpp"
#include "engine/results_model.hpp"
#include "engine/round_ui.hpp"
#include "host/interp.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace qz::ui::testing {
namespace {

class EntryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        engine::setQuestionHook(interp, [this](const std::string&, const std::string&, const std::string& text) {
            questions.push_back(text);
            if (questionAnswers.empty()) return true;
            bool a = questionAnswers.front();
            questionAnswers.pop_front();
            return a;
        });
        Record gui = guiRecord(interp);
        script("wm geometry " + gui.get("w:top") + " 800x600+0+0; update");
    }
    std::string demo() { return std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"; }
    std::string notebook() { return guiRecord(interp).get("w:notebook"); }
    std::string frameOf(const std::string& tab) { return eval({notebook(), "getframe", tab}); }
    // A key typed where the keyboard focus is.
    void type(const std::string& keys) {
        for (char ch : keys) key(keyName(ch));
    }
    static std::string keyName(char ch) {
        if (ch == ' ') return "space";
        if (ch == '.') return "period";
        return std::string(1, ch);
    }
    void key(const std::string& keysym) {
        std::string focus = eval({"focus"});
        if (focus.empty()) focus = guiRecord(interp).get("w:top");
        eval({"event", "generate", focus, "<KeyPress>", "-keysym", keysym});
        script("update");
    }
    // A click at canvas coordinates of a canvas (scrolled to the top left).
    void click(const std::string& canvas, int x, int y, bool twice = false) {
        script("update");
        int vx = x - std::atoi(eval({canvas, "canvasx", 0}).c_str());
        int vy = y - std::atoi(eval({canvas, "canvasy", 0}).c_str());
        eval({"event", "generate", canvas, "<ButtonPress-1>", "-x", vx, "-y", vy});
        eval({"event", "generate", canvas, "<ButtonRelease-1>", "-x", vx, "-y", vy});
        if (twice) eval({"event", "generate", canvas, "<Double-Button-1>", "-x", vx, "-y", vy});
        script("update");
    }
    // Saves the main window as docs/screenshots/<name>.png when QZ_SCREENSHOTS names a folder.
    void shot(const std::string& name) {
        const char* dir = std::getenv("QZ_SCREENSHOTS");
        if (!dir) return;
        script("update; after 300; update");
        std::string cmd = "import -window root -crop 800x600+0+0 " + std::string(dir) + "/" + name + ".png";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string itemFill(const std::string& canvas, int id) { return eval({canvas, "itemcget", id, "-fill"}); }

    std::vector<std::string> questions;
    std::deque<bool> questionAnswers;
};

// The sheets of a competition: every marks list of the demonstration event's records.
using Sheets = std::map<std::string, std::vector<std::string>>;

class CompetitionEntryTest : public EntryTest {
protected:
    // Reads the sheets of a competition and erases its marks and chosen couples after the first
    // round, as before the event.
    Sheets takeSheets(const std::string& folderId) {
        Record folder = folderRecord(interp, folderId);
        Sheets sheets;
        for (const auto& key : folder.keys("notes:*")) sheets[key] = folder.getList(key);
        folder.unsetMatching("notes:*");
        folder.unsetMatching("exclusion:*");
        for (const auto& r : folder.getList("levels"))
            if (r != folder.getList("levels").front()) folder.unset("couples:" + r);
        return sheets;
    }
    // A couple's sheet in a dance: one mark per adjudicator ("0" for a couple the sheets never
    // name, such as one that went on by a tie).
    std::vector<std::string> sheet(const Sheets& s, const std::string& round, const std::string& couple,
                                   const std::string& dance) {
        auto it = s.find("notes:" + round + ":" + couple + ":" + dance);
        if (it != s.end()) return it->second;
        auto any = s.lower_bound("notes:" + round + ":");
        return std::vector<std::string>(any == s.end() ? 0 : any->second.size(), "0");
    }
    // Moves crosses on a round's sheets, from the first couples to the best couple left out,
    // until that couple has as many crosses as the last one passed on: the cut falls on a tie.
    // Gives the couple that the tie brings in.
    std::string tieAtTheCut(Sheets& sheets, const std::string& folderId, const std::string& round) {
        Record folder = folderRecord(interp, folderId);
        const auto couples = folder.getList("couples:" + round), dances = folder.getList("dances");
        const std::size_t nb = static_cast<std::size_t>(folder.getInt("round:" + round + ":nb"));
        auto total = [&](const std::string& c) {
            int t = 0;
            for (const auto& d : dances)
                for (const auto& m : sheet(sheets, round, c, d)) t += m == "1";
            return t;
        };
        auto order = couples;
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) { return total(a) > total(b); });
        const std::string last = order.at(nb - 1), out = order.at(nb);
        int missing = total(last) - total(out);
        EXPECT_GT(missing, 0) << "the sheets' cut is already a tie";
        for (std::size_t i = 0; missing > 0 && i + 1 < nb; ++i)
            for (const auto& d : dances) {
                auto& from = sheets["notes:" + round + ":" + order[i] + ":" + d];
                auto& to = sheets["notes:" + round + ":" + out + ":" + d];
                for (std::size_t j = 0; missing > 0 && j < from.size(); ++j)
                    if (from[j] == "1" && to[j] == "0" && total(order[i]) > total(last) + 1) {
                        std::swap(from[j], to[j]);
                        --missing;
                    }
            }
        EXPECT_EQ(missing, 0);
        return out;
    }
    std::string lower(const std::string& letter) { return std::string(1, static_cast<char>(std::tolower(letter[0]))); }
    std::string validationButton(const std::string& folder, const std::string& round) {
        return guiRecord(interp).get("w:resultPanel:" + folder + ":" + round) + ".validation";
    }
    // The round's crosses typed by fast entry: letter, then the crossed couples' numbers.
    void typeRound(const Sheets& sheets, const std::string& folderId, const std::string& round) {
        Record folder = folderRecord(interp, folderId);
        auto judges = folder.getList("judges:" + round);
        auto dances = folder.getList("dances");
        for (std::size_t d = 0; d < dances.size(); ++d) {
            std::string tab = dances[d];
            std::replace(tab.begin(), tab.end(), ' ', '_');
            ASSERT_EQ(eval({notebook(), "raise"}), tab);
            for (std::size_t j = 0; j < judges.size(); ++j) {
                type(lower(judges[j]));
                for (const auto& couple : folder.getList("couples:" + round))
                    if (sheet(sheets, round, couple, dances[d]).at(j) == "1") type(couple + " ");
            }
            EXPECT_EQ(guiRecord(interp).getInt("v:judge"), -2);
            type(" ");  // the next dance, or the result after the last one
        }
        ASSERT_EQ(eval({notebook(), "raise"}), "result");
    }
    // The round's crosses clicked in the grid.
    void clickRound(const Sheets& sheets, const std::string& folderId, const std::string& round) {
        Record folder = folderRecord(interp, folderId);
        auto judges = folder.getList("judges:" + round);
        auto couples = folder.getList("couples:" + round);
        for (const auto& dance : folder.getList("dances")) {
            std::string tab = dance;
            std::replace(tab.begin(), tab.end(), ' ', '_');
            eval({notebook(), "raise", tab});
            script("update");
            const std::string canvas = guiRecord(interp).get("w:canvas:" + folderId + ":" + round + ":" + dance);
            const int per = guiRecord(interp).getInt("v:nbPerRow");
            const int blockH = (static_cast<int>(judges.size()) + 1) * 20 + 15;
            for (std::size_t c = 0; c < couples.size(); ++c)
                for (std::size_t j = 0; j < judges.size(); ++j)
                    if (sheet(sheets, round, couples[c], dance).at(j) == "1")
                        click(canvas, 10 + 30 + static_cast<int>(c % per) * 30 + 15,
                              10 + static_cast<int>(c / per) * blockH + static_cast<int>(j + 1) * 20 + 10);
        }
        eval({notebook(), "raise", "result"});
    }
    // The places of the final: which place adjudicator j gave a couple in a dance.
    int placeOf(const Sheets& sheets, const std::string& couple, const std::string& dance, std::size_t j) {
        return std::atoi(sheet(sheets, "finale", couple, dance).at(j).c_str());
    }
    // qzcli results --json on the saved file: the final's places and the complete ranking of one
    // competition, as "couple=place" words.
    std::pair<std::string, std::string> cliResults(const std::string& file, const std::string& folderId) {
        std::string out = file + ".json";
        std::string cmd = std::string(QZ_BINARY_DIR) + "/host/qzcli results --json '" + file + "' > '" + out + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(out);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = json.find("\"id\": \"" + folderId + "\"");
        EXPECT_NE(at, std::string::npos);
        auto field = [&](const std::string& name) {
            auto p = json.find("\"" + name + "\": [", at);
            int depth = 0;
            std::size_t q = json.find('[', p);
            std::size_t e = q;
            for (; e < json.size(); ++e) {
                if (json[e] == '[') ++depth;
                if (json[e] == ']' && --depth == 0) break;
            }
            return json.substr(q, e - q + 1);
        };
        return {field("result"), field("ranking")};
    }
};

TEST_F(CompetitionEntryTest, aWholeCompetitionEnteredFromItsSheetsShowsWhatTheCommandLineComputes) {
    eval({"skating::gui:load", demo()});
    const std::string id = "folder2";
    Record folder = folderRecord(interp, id);
    auto semiBefore = folder.getList("couples:semi");
    const auto finalBefore = folder.getList("couples:finale");
    Sheets sheets = takeSheets(id);
    // The quarter-final's cut falls on a tie: the tied couple goes on with the twelve.
    const std::string tied = tieAtTheCut(sheets, id, "quarter");
    semiBefore.push_back(tied);
    std::sort(semiBefore.begin(), semiBefore.end());

    // Quarter-final by fast entry, then validated by its button. Thirteen couples enter the
    // semi-final: the scrutineer keeps its number at 6 in the next round's box.
    eval({"skating::gui:select", 1, id + ".quarter"});
    typeRound(sheets, id, "quarter");
    EXPECT_EQ(guiRecord(interp).getInt("v:nbToNextRound:quarter"), 13);
    const std::string spin = guiRecord(interp).get("w:resultPanel:" + id + ":quarter") + ".spin";
    eval({"focus", spin});
    for (const char* k : {"End", "BackSpace", "BackSpace", "6", "Tab"}) key(k);
    clickButton(validationButton(id, "quarter"));
    ASSERT_EQ(folder.getList("couples:semi"), semiBefore);
    EXPECT_EQ(folder.getInt("round:quarter:nbSelected"), 13);
    EXPECT_EQ(folder.getInt("round:semi:nb"), 6);

    // Semi-final with the mouse.
    eval({"skating::gui:select", 1, id + ".semi"});
    clickRound(sheets, id, "semi");
    clickButton(validationButton(id, "semi"));
    ASSERT_EQ(folder.getList("couples:finale"), finalBefore);

    // The final: Samba and Cha Cha Cha on the adjudicators' tabs, then tab after tab by fast
    // entry as the sheets are read: Rumba with each adjudicator's letter and the places in
    // the couples' order, Jive with the letter twice and the couples in the order of places.
    eval({"skating::gui:select", 1, id + ".finale"});
    const auto couples = folder.getList("couples:finale");
    const auto judges = folder.getList("judges:finale");
    eval({notebook(), "raise", "__" + judges.front()});
    script("update");
    for (std::size_t j = 0; j < judges.size(); ++j) {
        if (j > 0) type(lower(judges[j]));  // the letter raises that adjudicator's tab
        ASSERT_EQ(eval({notebook(), "raise"}), "__" + judges[j]);
        for (const char* dance : {"Samba", "Cha Cha Cha"})
            for (const auto& c : couples) type(std::to_string(placeOf(sheets, c, dance, j)));
    }
    eval({notebook(), "raise", "Rumba"});
    script("update");
    for (std::size_t j = 0; j < judges.size(); ++j) {
        type(lower(judges[j]));
        for (const auto& c : couples) type(std::to_string(placeOf(sheets, c, "Rumba", j)));
    }
    eval({notebook(), "raise", "Jive"});
    script("update");
    for (std::size_t j = 0; j < judges.size(); ++j) {
        type(lower(judges[j]) + lower(judges[j]));
        for (std::size_t p = 1; p <= couples.size(); ++p)
            for (const auto& c : couples)
                if (placeOf(sheets, c, "Jive", j) == static_cast<int>(p)) type(c + " ");
    }
    for (const auto& [key, marks] : sheets) {
        if (key.rfind("notes:finale:", 0) != 0) continue;
        std::vector<std::string> entered = folder.getList(key);
        std::vector<std::string> expected = marks;
        EXPECT_EQ(entered, expected) << key;
    }

    // What the window shows against what the command line computes from the saved file.
    EXPECT_EQ(eval({notebook(), "itemcget", "result", "-state"}), "normal");
    // The tab as drawn: green, its label no longer greyed.
    script("update idletasks");
    EXPECT_EQ(eval({notebook() + ".c", "itemcget", "result:poly", "-fill"}), "#adf3b1");
    EXPECT_NE(eval({notebook() + ".c", "itemcget", "result:text", "-fill"}), eval({notebook(), "cget", "-disabledforeground"}));
    eval({notebook(), "raise", "result"});
    script("update");
    const std::string file = ::testing::TempDir() + "entry_whole.ska";
    fileAnswers = {file};
    eval({"skating::gui:save", 0});
    auto [cliFinal, cliRanking] = cliResults(file, id);
    const std::string ranking = guiRecord(interp).get("w:ranking:" + id);
    std::string shownFinal = "[";
    for (const auto& c : couples)
        shownFinal += (shownFinal.size() > 1 ? ", " : "") + eval({ranking, "itemcget", "place:" + c, "-text"});
    EXPECT_EQ(shownFinal + "]", cliFinal);

    eval({"skating::gui:select", 1, id + ".__result__"});
    script("update");
    const std::string results = frameOf("result") + ".sw.c";
    // Every couple of the ranking: the place the simple view shows equals the command line's.
    for (const auto& c : folder.getList("couples:all")) {
        std::string shown = eval({results, "itemcget", "rank:" + c, "-text"});
        auto at = cliRanking.find("[\"" + c + "\", ");
        ASSERT_NE(at, std::string::npos) << c;
        std::vector<std::string> item;
        std::string rest = cliRanking.substr(at + c.size() + 5, cliRanking.find(']', at) - at - c.size() - 5);
        std::stringstream ss(rest);
        for (std::string w; std::getline(ss, w, ',');) item.push_back(w.substr(w.find_first_not_of(' ')));
        std::string expected = item[0] == item[2] ? item[0] : item[0] + "-" + item[2];
        EXPECT_EQ(shown, expected) << c;
    }
    shot("results_simple");
}

// A semi-final of twelve asked for 6 whose cut falls on five tied couples passes on ten: the
// result page's scale reaches the number, so it neither clamps it to the final's usual 9 nor
// loses the tie, and Validation gives the final its ten couples.
TEST_F(EntryTest, aTieAtTheCutBeyondTheScalesUsualRangeGoesOnWhole) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record folder = folderRecord(interp, "folder1");
    // Each adjudicator crosses 11 to 14 and two of 15 to 20 in each dance: 11-14 have 6 crosses,
    // 15-20 have 2, 21 and 22 none.
    const std::vector<std::vector<std::string>> extra = {{"15", "16"}, {"17", "18"}, {"19", "20"}};
    for (const char* dance : {"Waltz", "Tango"})
        for (const auto& c : folder.getList("couples:names")) {
            std::vector<std::string> marks;
            for (const auto& two : extra) {
                const bool top = std::stoi(c) <= 14;
                marks.push_back(top || std::find(two.begin(), two.end(), c) != two.end() ? "1" : "0");
            }
            folder.setList("notes:semi:" + c + ":" + dance, marks);
        }
    folder.setList("couples:semi", folder.getList("couples:names"));
    eval({"skating::gui:select", 1, "folder1.semi"});
    eval({notebook(), "raise", "result"});
    script("update");
    EXPECT_EQ(guiRecord(interp).getInt("v:nbToNextRound:semi"), 10);
    const std::string panel = guiRecord(interp).get("w:resultPanel:folder1:semi");
    EXPECT_EQ(eval({panel + ".scale", "get"}), "10");
    clickButton(panel + ".validation");
    EXPECT_EQ(folder.getList("couples:finale").size(), 10u);
    EXPECT_EQ(folder.getInt("round:semi:nbSelected"), 10);
}

// A cross in a round whose next round is chosen asks first: Cancel changes nothing, Yes erases
// the later rounds' couples and marks and sets the cross.
TEST_F(EntryTest, aChangeOfAValidatedRoundAsksAndErasesTheLaterRoundsOnlyAfterYes) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder2");
    eval({"skating::gui:select", 1, "folder2.quarter"});
    script("update");
    const std::string canvas = guiRecord(interp).get("w:canvas:folder2:quarter:Samba");
    const std::string before = folder.get("notes:quarter:16:Samba");
    EXPECT_EQ(eval({notebook() + ".c", "itemcget", "result:poly", "-fill"}), "#adf3b1");
    // Couple 16 is the sixth couple, adjudicator A the first row.
    questionAnswers = {false};
    click(canvas, 10 + 30 + 5 * 30 + 15, 10 + 20 + 10);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(folder.get("notes:quarter:16:Samba"), before);
    EXPECT_FALSE(folder.getList("couples:semi").empty());
    EXPECT_FALSE(folder.getList("couples:finale").empty());
    questionAnswers = {true};
    click(canvas, 10 + 30 + 5 * 30 + 15, 10 + 20 + 10);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(folder.get("notes:quarter:16:Samba"), before);
    EXPECT_FALSE(folder.has("couples:semi"));
    EXPECT_FALSE(folder.has("couples:finale"));
    EXPECT_TRUE(folder.keys("notes:semi:*").empty());
    EXPECT_TRUE(folder.keys("notes:finale:*").empty());
    // Adjudicator A now has 13 crosses for 12: salmon; the round's result is red again.
    EXPECT_EQ(guiRecord(interp).get("color:choosenbad"), "salmon");
    EXPECT_EQ(eval({notebook(), "itemcget", "result", "-background"}), "#f3b4ad");
    script("update idletasks");
    EXPECT_EQ(eval({notebook() + ".c", "itemcget", "result:poly", "-fill"}), "#f3b4ad");
    shot("prelim_grid_wrong_count");
}

// "Take or skip": a dance left out of a round shows an empty grid and an orange tab; taken
// back (after the reset question) it is drawn again.
TEST_F(EntryTest, aDanceLeftOutOfARoundShowsAnEmptyGridAndItsTabColoured) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder8");
    eval({"skating::gui:select", 1, "folder8.semi"});
    script("update");
    const std::string canvas = guiRecord(interp).get("w:canvas:folder8:semi:Samba");
    ASSERT_NE(eval({canvas, "find", "all"}), "");
    const std::string box = eval({frameOf("Samba") + ".bottom.keep", "getframe"}) + ".use";
    clickButton(box);
    EXPECT_EQ(eval({canvas, "find", "all"}), "");
    EXPECT_EQ(eval({notebook(), "itemcget", "Samba", "-background"}), "#ffc37b");
    auto dances = folder.getList("dances:semi");
    EXPECT_EQ(std::find(dances.begin(), dances.end(), "Samba"), dances.end());
    clickButton(box);
    EXPECT_NE(eval({canvas, "find", "all"}), "");
    EXPECT_NE(eval({notebook(), "itemcget", "Samba", "-background"}), "#ffc37b");
}

// A couple seeded into the semi-final has fixed crosses in the quarter-final: neither a click
// nor fast entry changes them, and nothing is asked.
TEST_F(EntryTest, aSeededCoupleKeepsItsFixedCrosses) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder8");
    eval({"skating::gui:select", 1, "folder8.quarter"});
    script("update");
    const auto couples = folder.getList("couples:quarter");
    auto at = std::find(couples.begin(), couples.end(), "222");
    ASSERT_NE(at, couples.end());
    const int c = static_cast<int>(at - couples.begin());
    const std::string fixed = "1 1 1 1 1 1 1";
    EXPECT_EQ(folder.get("notes:quarter:222:Samba"), fixed);
    const std::string canvas = guiRecord(interp).get("w:canvas:folder8:quarter:Samba");
    const int per = guiRecord(interp).getInt("v:nbPerRow");
    click(canvas, 10 + 30 + (c % per) * 30 + 15, 10 + (c / per) * (8 * 20 + 15) + 20 + 10);
    EXPECT_EQ(folder.get("notes:quarter:222:Samba"), fixed);
    type("a222 ");
    EXPECT_EQ(folder.get("notes:quarter:222:Samba"), fixed);
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(folder.getList("couples:semi").empty());
}

// Couple 205 is excluded from the Tango of a final of six: places by couple skip it, place 6
// is refused, and a click on its row changes nothing.
TEST_F(EntryTest, anExcludedCoupleIsSkippedAndTheLastPlaceRefused) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder7");
    eval({"skating::gui:select", 1, "folder7.finale"});
    eval({notebook(), "raise", "Tango"});
    script("update");
    ASSERT_EQ(folder.getList("exclusion:finale:Tango"), std::vector<std::string>{"205"});
    const auto couples = folder.getList("couples:finale");  // 203 204 205 212 214 217
    const std::string before205 = folder.get("notes:finale:205:Tango");
    Record gui = guiRecord(interp);
    ASSERT_EQ(gui.getInt("v:judge"), 0);
    type("6");  // refused: only places 1 to 5 are given
    EXPECT_EQ(gui.getInt("v:ranking"), 1);
    type("12");  // 203 gets 1, 204 gets 2; 205 is skipped
    EXPECT_EQ(folder.getList("notes:finale:203:Tango").at(0), "1");
    EXPECT_EQ(folder.getList("notes:finale:204:Tango").at(0), "2");
    EXPECT_EQ(gui.getInt("v:ranking"), 4);
    type("3");
    EXPECT_EQ(folder.getList("notes:finale:212:Tango").at(0), "3");
    EXPECT_EQ(folder.get("notes:finale:205:Tango"), before205);
    // A click on place 1 of 205 in A's grid, and on place 6 of 203: refused.
    const std::string canvas = gui.get("w:notes:folder7:Tango");
    click(canvas, 10 + 30 + 10, 10 + 20 + 2 * 16 + 8);
    click(canvas, 10 + 30 + 5 * 20 + 10, 10 + 20 + 8);
    EXPECT_EQ(folder.get("notes:finale:205:Tango"), before205);
    EXPECT_EQ(folder.getList("notes:finale:203:Tango").at(0), "1");
}

// A final of 6 couples and 100 adjudicators (A to Z, AA to CV): its page is built behind the
// wait dialog; the grids out of view are drawn after the window, and a place clicked in one of
// them before it is drawn shows when it appears (the grid takes the marks of then).
TEST_F(EntryTest, aLargeFinalIsBuiltBehindTheWaitDialogAndItsLaterGridsShowTheMarksOfThen) {
    eval({"skating::gui:load", demo()});
    const std::string id = "folder7";
    Record folder = folderRecord(interp, id);
    const auto couples = folder.getList("couples:finale");
    ASSERT_EQ(couples.size(), 6u);
    std::vector<std::string> judges;
    for (int j = 0; j < 100; ++j)
        judges.push_back(j < 26 ? std::string(1, static_cast<char>('A' + j))
                                : std::string(1, static_cast<char>('A' + (j - 26) / 26)) + static_cast<char>('A' + (j - 26) % 26));
    Record event = eventRecord(interp);
    for (const auto& j : judges)
        if (!event.has("name:" + j)) event.lappend("judges", j), event.set("name:" + j, "Adjudicator " + j);
    folder.setList("judges:finale", judges);
    folder.setList("exclusion:finale:Tango", {});
    for (const auto& dance : folder.getList("dances"))
        for (const auto& c : couples) folder.setList("notes:finale:" + c + ":" + dance, std::vector<std::string>(100, "0"));
    // The dialog is on the screen while the page is built: the first dance's tab is raised then.
    script("set ::waitShown {}; trace add execution ::skating::gui:select:raiseDance enter "
           "{apply {args {lappend ::waitShown [winfo exists .qzProgress]}}}");
    eval({"skating::gui:select", 1, id + ".finale"});
    script("update idletasks");
    EXPECT_EQ(script("lindex $::waitShown 0"), "1");
    EXPECT_EQ(script("winfo exists .qzProgress"), "0");
    const std::string canvas = guiRecord(interp).get("w:notes:" + id + ":Waltz");
    const int heads = std::stoi(script("llength [" + canvas + " find withtag head]"));
    EXPECT_LT(heads, 200);  // two items per heading: only the grids in view are there yet
    // CV's place 2 for the first couple, given before its grid is drawn.
    eval({"skating::notes:toggle", id, canvas, "CV", 0, 2});
    EXPECT_EQ(folder.getList("notes:finale:" + couples[0] + ":Waltz").at(99), "2");
    pumpAll();
    EXPECT_EQ(script("llength [" + canvas + " find withtag head]"), "200");
    const FinalLayout layout = FinalLayout::make(std::stoi(script("winfo width " + canvas)), 6, 100);
    const int x = layout.gridLeft(99) + FinalLayout::kCoupleW + FinalLayout::kPlaceW + 10;
    const int y = layout.gridTop(99) + FinalLayout::kHeadH + 8;
    std::string fills = script("set out {}; foreach i [" + canvas + " find overlapping " + std::to_string(x) + " " +
                               std::to_string(y) + " " + std::to_string(x) + " " + std::to_string(y) +
                               "] { if {[" + canvas + " type $i] eq {rectangle}} { lappend out [" + canvas +
                               " itemcget $i -fill] } }; set out");
    EXPECT_EQ(fills, guiRecord(interp).get("color:place"));
    // The same place in the next row is taken: its number is grey.
    std::string taken = script("set out {}; foreach i [" + canvas + " find overlapping " + std::to_string(x) + " " +
                               std::to_string(y + 16) + " " + std::to_string(x) + " " + std::to_string(y + 16) +
                               "] { if {[" + canvas + " type $i] eq {text}} { lappend out [" + canvas +
                               " itemcget $i -fill] } }; set out");
    EXPECT_EQ(taken, "gray80");
}

// Places typed in a final of six (couples 21 to 26) on a dance tab or an adjudicator's tab: a
// digit goes only to the adjudicator the help line shows; the letter of the adjudicator the
// program preselected chooses it afresh (places by couple), typed again it switches to couples
// by place; two-character codes (A1 and AB beside A and B) are reached key by key.
TEST_F(EntryTest, finalKeysReachEveryAdjudicatorAndPlacesGoToTheOneShown) {
    struct Case {
        const char* folder;  // folder1: adjudicators A B C; folder2: A B A1 AB
        const char* tab;
        const char* keys;
        const char* tabAfter;
        const char* judge;   // whose places are then checked
        const char* dance;
        const char* places;  // the places of 21 to 26 for that adjudicator, 0 for none
    };
    const Case cases[] = {
        {"folder1", "Tango", "a312654", "Tango", "A", "Tango", "312654"},
        {"folder1", "Tango", "aa21 22 23 24 25 26 ", "Tango", "A", "Tango", "123456"},
        {"folder1", "Tango", "312654", "Tango", "A", "Tango", "312654"},
        {"folder1", "Tango", "b654321", "Tango", "B", "Tango", "654321"},
        {"folder2", "Tango", "a1 654321", "Tango", "A1", "Tango", "654321"},
        {"folder2", "Tango", "ab 123456", "Tango", "AB", "Tango", "123456"},
        {"folder2", "Tango", "a 312654", "Tango", "A", "Tango", "312654"},
        {"folder2", "Tango", "a1654321", "Tango", "A", "Tango", "000000"},  // no commit: nothing chosen
        {"folder2", "__A", "a1321", "__A1", "A1", "Waltz", "321000"},
        {"folder2", "__A", "ab12", "__AB", "AB", "Waltz", "120000"},
        {"folder2", "__B", "a 5", "__A", "A", "Waltz", "500000"},
        {"folder2", "__A", "a3", "__A", "A", "Waltz", "000000"},  // no A3: the 3 is no place
        {"folder2", "__A", "a34", "__A", "A", "Waltz", "400000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.tab + " [" + c.keys + "]");
        eval({"skating::gui:load", fixture("final_codes.ska")});
        eval({"skating::gui:select", 1, std::string(c.folder) + ".finale"});
        eval({notebook(), "raise", c.tab});
        script("update");
        type(c.keys);
        EXPECT_EQ(eval({notebook(), "raise"}), c.tabAfter);
        Record folder = folderRecord(interp, c.folder);
        const auto judges = folder.getList("judges:finale");
        const auto at = std::find(judges.begin(), judges.end(), std::string(c.judge)) - judges.begin();
        std::string places;
        for (const char* couple : {"21", "22", "23", "24", "25", "26"}) {
            auto marks = folder.getList(std::string("notes:finale:") + couple + ":" + c.dance);
            places += at < static_cast<long>(marks.size()) ? marks[static_cast<std::size_t>(at)] : "0";
        }
        EXPECT_EQ(places, c.places);
        // The other adjudicators' places are untouched.
        for (std::size_t j = 0; j < judges.size(); ++j)
            for (const char* dance : {"Waltz", "Tango"})
                for (const char* couple : {"21", "22", "23", "24", "25", "26"}) {
                    if (judges[j] == c.judge && std::string(dance) == c.dance) continue;
                    auto marks = folder.getList(std::string("notes:finale:") + couple + ":" + dance);
                    if (j < marks.size()) {
                        EXPECT_EQ(marks[j], "0") << judges[j] << " " << dance << " " << couple;
                    }
                }
    }
}

// Senior I Standard is decided by rules 10 and 11: its ranking page shows the remarks and the
// tables, and the places the command line computes.
TEST_F(EntryTest, aFinalDecidedByRule11ShowsItsRemarksAndTables) {
    eval({"skating::gui:load", demo()});
    eval({"skating::gui:select", 1, "folder5.finale"});
    eval({notebook(), "raise", "result"});
    script("update");
    const std::string ranking = guiRecord(interp).get("w:ranking:folder5");
    std::vector<std::string> shown;
    for (const char* c : {"173", "175", "176", "177", "178"}) shown.push_back(eval({ranking, "itemcget", std::string("place:") + c, "-text"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "4", "5", "1"}));
    std::string texts;
    for (const auto& id : tcl::splitList(eval({ranking, "find", "all"})))
        if (eval({ranking, "type", id}) == "text") texts += eval({ranking, "itemcget", id, "-text"}) + "|";
    EXPECT_NE(texts.find("|Rule 10 & 11|"), std::string::npos);
    EXPECT_NE(texts.find("|Rule 10 & 11 & 10 & 11|"), std::string::npos);
    EXPECT_NE(texts.find("Rule 11 (majority: 8)"), std::string::npos);
    shot("final_ranking");
    // Page Down scrolls the page to its tables.
    eval({"focus", ranking});
    key("Next");
    EXPECT_NE(tcl::splitList(eval({ranking, "yview"})).at(0), "0.0");
}

// The result page's name column holds the longest name: it never runs over the round's column.
TEST_F(EntryTest, aVeryLongNameStaysInItsColumnOnTheResultPage) {
    eval({"skating::gui:load", demo()});
    const std::string couple = folderRecord(interp, "folder2").getList("couples:all").front();
    eventRecord(interp).set("name:" + couple, std::string(6, 'W') + " Vandenberghe-Oosterhuis-Montgomery-Wellington / "
                                                  "Anastasia Konstantinopoulou-Papadopoulou");
    eval({"skating::gui:select", 1, "folder2.__result__"});
    script("update");
    const std::string c = frameOf("result") + ".sw.c";
    // The name is the text right of the rank cell's couple number; the round's column is the
    // last cell of the rank cell's row.
    const auto box = [&](const std::string& item) {
        std::vector<std::string> b = tcl::splitList(eval({c, "bbox", item}));
        return std::vector<int>{std::stoi(b[0]), std::stoi(b[1]), std::stoi(b[2]), std::stoi(b[3])};
    };
    const std::vector<int> rank = box("rank:" + couple);
    int nameRight = 0, roundLeft = 0;
    for (const std::string& item : tcl::splitList(eval({c, "find", "overlapping", 0, rank[1] + 2, 100000, rank[3] - 2}))) {
        if (eval({c, "type", item}) == "text" && eval({c, "itemcget", item, "-text"}).find("Vandenberghe") != std::string::npos)
            nameRight = box(item)[2];
        if (eval({c, "type", item}) == "rectangle") roundLeft = std::max(roundLeft, box(item)[0]);
    }
    ASSERT_GT(nameRight, 0);
    EXPECT_LE(nameRight, roundLeft);
}

// The pictures of docs/screenshots: QZ_SCREENSHOTS=docs/screenshots build/tests/test_ui
// --gtest_filter=EntryTest.screenshots (under Xvfb). Nothing to check otherwise.
TEST_F(EntryTest, screenshots) {
    if (!std::getenv("QZ_SCREENSHOTS")) GTEST_SKIP() << "QZ_SCREENSHOTS names no folder";
    eval({"skating::gui:load", demo()});
    eval({"skating::gui:select", 1, "folder2.quarter"});
    eval({notebook(), "raise", "result"});
    shot("round_result");
    eval({"skating::gui:select", 1, "folder7.finale"});
    shot("final_dance");
    eval({"skating::gui:select", 1, "folder2.__result__"});
    shot("results_simple");
    eval({"set", "skating::gui(v:result:)", "extended_place"});
    eval({"skating::results:draw", "folder2", frameOf("result") + ".sw.c"});
    shot("results_by_place");
    eval({"set", "skating::gui(v:result:)", "extended_couple"});
    eval({"skating::results:draw", "folder2", frameOf("result") + ".sw.c"});
    shot("results_by_couple");
    eval({"skating::gui:select", 1, "folder9.__result__"});
    shot("ten_dance_result");
}


// The engine keeps every dance's placing and the values it wrote. A plug-in that changes
// another dance's marks through the record, then a place typed that completes the dance again:
// the result tab, the record's places, explanation lists and tabulations, the view's
// explanation and the ranking page are those an interpreter that never saw the event computes.
TEST_F(EntryTest, aPlaceTypedAfterAPlugInChangedAnotherDanceShowsTheNewResult) {
    eval({"skating::gui:load", demo()});
    const std::string id = "folder7";
    Record folder = folderRecord(interp, id);
    eval({"skating::gui:select", 1, id + ".finale"});
    script("update");
    const auto dances = folder.getList("dances");
    const auto couples = folder.getList("couples:finale");
    const std::string dance = guiRecord(interp).get("v:dance"), other = dances.back();
    ASSERT_NE(dance, other);
    const std::string canvas = guiRecord(interp).get("w:notes:" + id + ":" + dance);
    const std::string first = folder.getList("notes:finale:" + couples[0] + ":" + dance).front();
    const std::string second = folder.getList("notes:finale:" + couples[1] + ":" + dance).front();
    auto resultTab = [&] { return eval({notebook(), "itemcget", "result", "-state"}); };
    ASSERT_EQ(resultTab(), "normal");
    // A breaks the dance (place given twice), then a plug-in swaps two couples' marks in the
    // last dance: still complete, placed otherwise.
    eval({"skating::notes:toggle", id, canvas, "A", 0, second});
    EXPECT_EQ(resultTab(), "disabled");
    const std::string a = folder.get("notes:finale:" + couples[0] + ":" + other);
    const std::string b = folder.get("notes:finale:" + couples[1] + ":" + other);
    ASSERT_NE(a, b);
    tcl::eval(interp, {"array", "set", folder.varName(),
                       tcl::list({tcl::Obj("notes:finale:" + couples[0] + ":" + other), tcl::Obj(b),
                                  tcl::Obj("notes:finale:" + couples[1] + ":" + other), tcl::Obj(a)})});
    eval({"skating::notes:toggle", id, canvas, "A", 0, first});
    script("update");
    EXPECT_EQ(resultTab(), "normal");

    // The same record placed by an interpreter of its own.
    Tcl_Interp* fresh = host::createInterpreter("test", {});
    tcl::eval(fresh, {"array", "set", "skating::" + id, tcl::evalScript(interp, "array get skating::" + id)});
    ASSERT_EQ(tcl::eval(fresh, {"skating::class:dance", id, dance}).str(), "");
    std::vector<std::string> danceExplanation;
    for (const auto& c : couples) danceExplanation.push_back(folderRecord(fresh, id).get("t:place:" + c));
    ASSERT_EQ(tcl::eval(fresh, {"skating::class:dances", id}).str(), "1");
    const Record expected = folderRecord(fresh, id);
    for (const auto& c : couples) {
        EXPECT_EQ(folder.get("places:" + c), expected.get("places:" + c)) << c;
        for (const auto& d : dances) {
            EXPECT_EQ(folder.get("prt:" + d + ":mark+:" + c), expected.get("prt:" + d + ":mark+:" + c)) << d << " " << c;
            EXPECT_EQ(folder.get("prt:" + d + ":marktotal:" + c), expected.get("prt:" + d + ":marktotal:" + c)) << d << " " << c;
        }
        EXPECT_EQ(folder.get("t:place:" + c), expected.get("t:place:" + c)) << c;
    }
    EXPECT_EQ(folder.keys("t:*+").size(), expected.keys("t:*+").size());
    for (const auto& k : expected.keys("t:*+")) EXPECT_EQ(folder.get(k), expected.get(k)) << k;
    // The places column of the view's explanation.
    std::vector<std::string> shown;
    const std::string explanation = canvas + ".explain";
    for (const std::string& item : tcl::splitList(eval({explanation, "find", "all"})))
        if (eval({explanation, "type", item}) == "text" && eval({explanation, "itemcget", item, "-font"}) == "canvas:label") {
            const auto xy = tcl::splitList(eval({explanation, "coords", item}));
            if (std::stod(xy.at(0)) == std::stod(tcl::splitList(eval({explanation, "bbox", "all"})).at(2)) - 16) shown.push_back(eval({explanation, "itemcget", item, "-text"}));
        }
    ASSERT_EQ(shown.size(), couples.size() + 1);  // the heading, then each couple's place
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), danceExplanation);
    // The ranking page.
    const CompetitionResults model = competitionResults(fresh, id);
    const FinalRankingTable table = finalRankingTable(fresh, model);
    eval({notebook(), "raise", "result"});
    script("update");
    const std::string ranking = guiRecord(interp).get("w:ranking:" + id);
    for (const FinalRankingRow& r : table.rows) EXPECT_EQ(eval({ranking, "itemcget", "place:" + r.couple, "-text"}), r.place) << r.couple;
    Tcl_DeleteInterp(fresh);
}

}  // namespace
}  // namespace qz::ui::testing
