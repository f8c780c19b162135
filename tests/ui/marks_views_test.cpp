// What the marks pages show while the scrutineer works in them, through the real widgets of
// the demonstration event: which cell of a preliminary grid was hit, the tooltips of its
// headings, the final's explanation table and by-place entry, and the rounds' names.
#include "ui_fixture.hpp"

#include "model/couples.hpp"

#include <algorithm>
#include <functional>
#include <cstdlib>

namespace qz::ui::testing {
namespace {

class MarksViews : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        openDemo();
    }
    std::string notebook() { return guiRecord(interp).get("w:notebook"); }
    void key(const std::string& keysym) {
        std::string focus = eval({"focus"});
        if (focus.empty()) focus = guiRecord(interp).get("w:top");
        eval({"event", "generate", focus, "<KeyPress>", "-keysym", keysym});
        script("update");
    }
    void type(const std::string& keys) {
        for (char ch : keys) key(ch == ' ' ? "space" : std::string(1, ch));
    }
    // The view coordinates of a canvas point (the canvas may be scrolled).
    std::pair<int, int> view(const std::string& canvas, int x, int y) {
        return {x - std::atoi(eval({canvas, "canvasx", 0}).c_str()), y - std::atoi(eval({canvas, "canvasy", 0}).c_str())};
    }
    void click(const std::string& canvas, int x, int y) {
        script("update");
        auto [vx, vy] = view(canvas, x, y);
        eval({"event", "generate", canvas, "<ButtonPress-1>", "-x", vx, "-y", vy});
        eval({"event", "generate", canvas, "<ButtonRelease-1>", "-x", vx, "-y", vy});
        script("update");
    }
    // The text of the balloon that shows after the pointer rests on a canvas point, "" when none.
    std::string tipAt(const std::string& canvas, int x, int y) {
        script("destroy .help_shell; update");
        auto [vx, vy] = view(canvas, x, y);
        // The pointer comes into the canvas at its corner, away from every item, and moves on.
        eval({"event", "generate", canvas, "<Enter>", "-x", 1, "-y", 1});
        eval({"event", "generate", canvas, "<Motion>", "-x", 2, "-y", 2});
        eval({"event", "generate", canvas, "<Motion>", "-x", vx, "-y", vy});
        pumpUntil([&] { return tk::exists(interp, ".help_shell.label"); }, 120);
        std::string text = tk::exists(interp, ".help_shell.label") ? eval({".help_shell.label", "cget", "-text"}) : "";
        eval({"event", "generate", canvas, "<Leave>"});
        script("destroy .help_shell; update");
        return text;
    }
    // The fill of the rectangle with the tag under a canvas point.
    std::string fillAt(const std::string& canvas, int x, int y, const std::string& tag) {
        for (const std::string& item : tcl::splitList(eval({canvas, "find", "overlapping", x, y, x, y}))) {
            std::vector<std::string> tags = tcl::splitList(eval({canvas, "gettags", item}));
            if (eval({canvas, "type", item}) == "rectangle" && std::find(tags.begin(), tags.end(), tag) != tags.end())
                return eval({canvas, "itemcget", item, "-fill"});
        }
        return "?";
    }
};

TEST_F(MarksViews, theCellHitInAPreliminaryGridLightsItsCoupleAndAdjudicatorAndHeadingsShowTheirTips) {
    // Junior II Latin, 1/4 final: a click and a typed cross each light the couple's heading.
    Record folder = folderRecord(interp, "folder2");
    // The later rounds not chosen yet, so that a cross asks nothing.
    for (const char* later : {"couples:semi", "couples:finale"}) folder.unset(later);
    eval({"skating::gui:select", 1, "folder2.quarter"});
    pumpAll();
    const std::string dance = folder.getList("dances").at(0);
    const std::string canvas = guiRecord(interp).get("w:canvas:folder2:quarter:" + dance);
    ASSERT_TRUE(tk::exists(interp, canvas));
    const std::vector<std::string> couples = folder.getList("couples:quarter");
    const std::vector<std::string> judges = folder.getList("judges:quarter");
    const std::string lightorange = guiRecord(interp).get("color:lightorange");
    auto headX = [](int c) { return 10 + 30 + c * 30 + 15; };
    const int headY = 20;
    auto cellY = [](int j) { return 10 + (j + 1) * 20 + 10; };

    // Clicking the third couple's cell of the second adjudicator.
    const std::string before = folder.get("notes:quarter:" + couples[2] + ":" + dance);
    click(canvas, headX(2), cellY(1));
    EXPECT_NE(folder.get("notes:quarter:" + couples[2] + ":" + dance), before);
    EXPECT_EQ(fillAt(canvas, headX(2), headY, "couple"), lightorange);
    EXPECT_EQ(fillAt(canvas, headX(1), headY, "couple"), guiRecord(interp).get("color:lightyellow"));
    EXPECT_EQ(fillAt(canvas, 20, cellY(1), "judge"), guiRecord(interp).get("color:orange"));

    // Typing the first adjudicator's letter and the fifth couple's number.
    type(std::string(1, static_cast<char>(std::tolower(judges[0][0]))) + couples[4] + " ");
    EXPECT_EQ(fillAt(canvas, headX(4), headY, "couple"), lightorange);
    EXPECT_EQ(fillAt(canvas, headX(2), headY, "couple"), guiRecord(interp).get("color:lightyellow"));

    // The tooltips show over the number and the letter as well as over the cells' margins.
    const std::string name = model::coupleName(interp, "folder2", couples[0]);
    EXPECT_EQ(tipAt(canvas, headX(0), headY), name);
    EXPECT_EQ(tipAt(canvas, headX(0) - 12, headY - 8), name);
    EXPECT_EQ(tipAt(canvas, 25, cellY(0)), eventRecord(interp).get("name:" + judges[0]));
}

TEST_F(MarksViews, theFinalsExplanationIsHeadedByPlacesAndTheCurrentPlaceShowsItsNumber) {
    // Junior II Latin's final is complete: its explanation table is drawn.
    Record folder = folderRecord(interp, "folder2");
    eval({"skating::gui:select", 1, "folder2.finale"});
    pumpAll();
    const std::string dance = folder.getList("dances").at(0);
    const std::string canvas = guiRecord(interp).get("w:notes:folder2:" + dance);
    ASSERT_TRUE(tk::exists(interp, canvas));
    const int n = static_cast<int>(folder.getList("couples:finale").size());
    // The explanation is a canvas of its own in a window of the view, shown where its table is.
    const std::string explanation = canvas + ".explain";
    ASSERT_TRUE(tk::exists(interp, explanation));
    ASSERT_EQ(eval({canvas, "itemcget", "explain", "-state"}), "normal");
    ASSERT_EQ(eval({canvas, "itemcget", "explain", "-window"}), explanation);
    std::vector<std::string> texts;
    for (const std::string& c : {canvas, explanation})
        for (const std::string& item : tcl::splitList(eval({c, "find", "all"})))
            if (eval({c, "type", item}) == "text") texts.push_back(eval({c, "itemcget", item, "-text"}));
    for (int k = 1; k <= n; ++k) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "1-" + std::to_string(k)), 0) << k;
        // The place number heads the places box's by-place row and the explanation's column.
        EXPECT_GE(std::count(texts.begin(), texts.end(), std::to_string(k)), 2) << k;
    }

    // The adjudicator's letter twice: couples are typed in order of places; the box of the
    // current place is outlined in orange and its number stays readable on top of it.
    const std::string letter(1, static_cast<char>(std::tolower(folder.getList("judges:finale").at(0)[0])));
    type(letter + letter);
    ASSERT_EQ(guiRecord(interp).getInt("v:byRank"), 1);
    std::string box;
    for (const std::string& item : tcl::splitList(eval({canvas, "find", "all"})))
        if (eval({canvas, "type", item}) == "rectangle" && eval({canvas, "itemcget", item, "-outline"}) == "orange")
            box = item;
    ASSERT_FALSE(box.empty());
    std::vector<std::string> corners = tcl::splitList(eval({canvas, "coords", box}));
    const int cx = (std::stoi(corners[0]) + std::stoi(corners[2])) / 2, cy = (std::stoi(corners[1]) + std::stoi(corners[3])) / 2;
    std::vector<std::string> under = tcl::splitList(eval({canvas, "find", "overlapping", cx, cy, cx, cy}));
    ASSERT_FALSE(under.empty());
    EXPECT_EQ(eval({canvas, "type", under.back()}), "text");
    EXPECT_EQ(eval({canvas, "itemcget", under.back(), "-text"}), "1");
}

TEST_F(MarksViews, aRoundIsNamedByOneRuleInTheTreeAndOnTheResultPages) {
    // Youth Standard has a 1/4 final with a second chance; without explicit names its rounds are
    // counted back from the final, in the tree and on the results page alike.
    Record folder = folderRecord(interp, "folder3");
    ASSERT_EQ(folder.get("round:generation"), "user");
    eval({"skating::gui:select", 1, "folder3"});
    pumpAll();
    // The competition's general tab lists its rounds by the names of the tree (first and
    // second chance).
    eval({notebook(), "raise", "general"});
    pumpAll();
    std::vector<std::string> labels;
    std::function<void(const std::string&)> labelsOf = [&](const std::string& w) {
        if (eval({"winfo", "class", w}) == "Label") labels.push_back(eval({w, "cget", "-text"}));
        for (const std::string& child : tcl::splitList(eval({"winfo", "children", w}))) labelsOf(child);
    };
    labelsOf(eval({notebook(), "getframe", "general"}));
    for (const std::string& r : folder.getList("levels"))
        EXPECT_GT(std::count(labels.begin(), labels.end(), eval({tree(), "itemcget", "folder3." + r, "-text"})), 0) << r;
    eval({notebook(), "raise", "rounds"});
    pumpAll();
    const std::string naming = eval({notebook(), "getframe", "rounds"}) + ".strip.naming";
    std::string check = naming;
    if (!tk::exists(interp, check))
        for (const std::string& w : tcl::splitList(script("info commands " + eval({notebook(), "getframe", "rounds"}) + "*.strip.naming")))
            check = w;
    ASSERT_TRUE(tk::exists(interp, check));
    ASSERT_EQ(folder.get("round:explicitNames"), "1");
    clickButton(check);
    pumpAll();
    ASSERT_EQ(folder.get("round:explicitNames"), "0");
    EXPECT_EQ(eval({tree(), "itemcget", "folder3.quarter.2", "-text"}), "1/4 Finale");
    EXPECT_EQ(eval({tree(), "itemcget", "folder3.quarter", "-text"}), "1/8 Finale");
    eval({"skating::gui:select", 1, "folder3.__result__"});
    pumpAll();
    eval({notebook(), "raise", "result"});
    pumpAll();
    std::string canvas;
    for (const std::string& w : tcl::splitList(script("winfo children [" + notebook() + " getframe result]")))
        canvas = w;
    std::vector<std::string> shown;
    std::function<void(const std::string&)> walk = [&](const std::string& w) {
        if (eval({"winfo", "class", w}) == "Canvas")
            for (const std::string& item : tcl::splitList(eval({w, "find", "all"})))
                if (eval({w, "type", item}) == "text") shown.push_back(eval({w, "itemcget", item, "-text"}));
        for (const std::string& child : tcl::splitList(eval({"winfo", "children", w}))) walk(child);
    };
    walk(eval({notebook(), "getframe", "result"}));
    // Couples out in the second chance read 1/4, as the tree names that round; the short form of
    // its explicit name ("1/4+") appears nowhere.
    EXPECT_GT(std::count(shown.begin(), shown.end(), "1/4"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "1/4+"), 0);
}

}  // namespace
}  // namespace qz::ui::testing
