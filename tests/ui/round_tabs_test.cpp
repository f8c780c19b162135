// What the notebook shows for a round or a dance selected in the tree, driven as a scrutineer
// does: clicks in the tree and on the controls of the tabs.
#include "ui_fixture.hpp"

namespace qz::ui::testing {
namespace {

class RoundTabsTest : public UiTest {
protected:
    std::string demo() { return std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"; }
    std::string notebook() { return guiRecord(interp).get("w:notebook"); }
    std::string frameOf(const std::string& tab) { return eval({notebook(), "getframe", tab}); }
};

// The buttons under "Couples to exclude" rewrite the marks of the dance (the place N-E+1 is no
// longer given, the excluded couple gets the average mark): they live under the dance's view,
// where those marks are on screen, and the view follows at once.
TEST_F(RoundTabsTest, exclusionButtonsOfAFinalChangeTheMarksOnScreen) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder7");
    ASSERT_EQ(folder.get("label"), "Rising Star Standard");
    ASSERT_EQ(folder.get("notes:finale:203:Waltz"), "4 2 5 3 3 3 3");

    eval({"skating::gui:select", 1, "folder7.finale"});
    ASSERT_EQ(eval({notebook(), "raise"}), "Waltz");
    const std::string inner = eval({frameOf("Waltz") + ".bottom.excl", "getframe"});
    const std::string button = inner + ".c0";
    ASSERT_EQ(eval({button, "cget", "-text"}), "203");
    EXPECT_EQ(eval({button, "cget", "-state"}), "normal");
    script("update");
    eval({button, "invoke"});
    EXPECT_EQ(folder.getList("exclusion:finale:Waltz"), std::vector<std::string>{"203"});
    EXPECT_EQ(folder.get("notes:finale:203:Waltz"), "6 6 6 6 6 6 6");
    EXPECT_EQ(eval({button, "cget", "-relief"}), "sunken");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // Taken back: its marks are to be entered again.
    eval({button, "invoke"});
    EXPECT_TRUE(folder.getList("exclusion:finale:Waltz").empty());
    EXPECT_EQ(folder.get("notes:finale:203:Waltz"), "0 0 0 0 0 0 0");
    EXPECT_EQ(eval({button, "cget", "-relief"}), "raised");
}

// Each dance of a ten-dance competition is a competition of its own: selecting it shows that
// dance's set-up tabs, one tab per round and its result, never the start screen.
TEST_F(RoundTabsTest, aDanceOfATenDanceCompetitionShowsItsOwnTabs) {
    eval({"skating::gui:load", demo()});
    eval({"skating::gui:select", 1, "folder9.Waltz"});
    const std::string nb = notebook();
    EXPECT_EQ(pages(), (std::vector<std::string>{"couples", "rounds", "judges", "finale", "result"}));
    EXPECT_EQ(eval({"winfo", "ismapped", nb + ".splash"}), "0");
    Record gui = guiRecord(interp);
    EXPECT_EQ(gui.get("v:folder"), "folder9.Waltz");
    EXPECT_EQ(gui.get("v:dance"), "Waltz");
    EXPECT_EQ(tcl::getVar(interp, "::skating::displayRound"), "Waltz");
    EXPECT_EQ(eval({nb, "itemcget", "couples", "-background"}), "#bfd3ff");
    EXPECT_EQ(eval({nb, "itemcget", "finale", "-text"}), "Finale");
    // The final is complete: its result is offered, in green, and shown first.
    EXPECT_EQ(eval({nb, "itemcget", "result", "-state"}), "normal");
    EXPECT_EQ(eval({nb, "itemcget", "result", "-background"}), "#adf3b1");
    EXPECT_EQ(eval({nb, "raise"}), "result");
    // Raising the final's tab makes it the round worked on, with its dance page.
    eval({nb, "raise", "finale"});
    script("update");
    EXPECT_EQ(gui.get("v:round"), "finale");
    EXPECT_EQ(eval({"winfo", "exists", frameOf("finale") + ".bottom.excl"}), "1");

    // A dance without couples or adjudicators: its final and result are disabled, and the
    // couples tab, where the scrutineer starts, is raised.
    eval({"skating::gui:load", fixture("small.ska")});
    eval({"skating::gui:select", 1, "folder3.Cha_Cha"});
    EXPECT_EQ(pages(), (std::vector<std::string>{"couples", "rounds", "judges", "finale", "result"}));
    EXPECT_EQ(eval({nb, "itemcget", "finale", "-state"}), "disabled");
    EXPECT_EQ(eval({nb, "itemcget", "result", "-state"}), "disabled");
    EXPECT_EQ(eval({nb, "itemcget", "result", "-background"}), "#f3b4ad");
    EXPECT_EQ(eval({nb, "raise"}), "couples");
    EXPECT_EQ(guiRecord(interp).get("v:folder"), "folder3.Cha Cha");
}

// "Dance used in result computation" starts from the round's own list of counted dances.
TEST_F(RoundTabsTest, theCheckBoxOfAPreliminaryRoundStartsCheckedForADanceThatCounts) {
    eval({"skating::gui:load", demo()});
    Record folder = folderRecord(interp, "folder7");
    folder.setList("dances:semi", {"Waltz", "Slow Foxtrot"});  // the Tango is left out
    eval({"skating::gui:select", 1, "folder7.quarter"});
    eval({"skating::gui:select", 1, "folder7.semi"});
    ASSERT_EQ(pages().front(), "Waltz");
    for (const auto& [tab, checked] : std::vector<std::pair<std::string, std::string>>{
             {"Waltz", "1"}, {"Tango", "0"}, {"Slow_Foxtrot", "1"}}) {
        SCOPED_TRACE(tab);
        const std::string keep = eval({frameOf(tab) + ".bottom.keep", "getframe"});
        const std::string variable = eval({keep + ".use", "cget", "-variable"});
        EXPECT_EQ(tcl::getVar(interp, variable), checked);
        EXPECT_EQ(eval({keep + ".use", "cget", "-onvalue"}), "1");
    }
}

// Widening the tree pane leaves the notebook narrow: the frames under a preliminary round's
// grid go onto further lines instead of passing the right edge.
TEST_F(RoundTabsTest, framesUnderAPreliminaryGridStayInsideANarrowTab) {
    eval({"skating::gui:load", demo()});
    eval({"wm", "geometry", ".top", "800x600+0+0"});
    eval({"skating::gui:select", 1, "folder7.quarter"});
    script("update");
    const std::string bottom = frameOf("Waltz") + ".bottom";
    auto inside = [&](const std::string& w) {
        const std::string tab = w.substr(0, w.find(".bottom"));
        int right = std::stoi(eval({"winfo", "rootx", w})) + std::stoi(eval({"winfo", "width", w}));
        int edge = std::stoi(eval({"winfo", "rootx", tab})) + std::stoi(eval({"winfo", "width", tab}));
        return eval({"winfo", "ismapped", w}) == "1" && right <= edge;
    };
    for (const char* w : {".keep", ".hint", ".heats"}) EXPECT_TRUE(inside(bottom + w)) << w;
    // The sash moved 230 pixels to the right, as a drag does.
    const std::string pw = ".top.pw";
    int left = std::stoi(eval({"winfo", "width", pw + ".f0"})), right = std::stoi(eval({"winfo", "width", pw + ".f1"}));
    eval({pw + ".f0", "configure", "-width", left + 230});
    eval({pw + ".f1", "configure", "-width", right - 230});
    script("update");
    ASSERT_LT(std::stoi(eval({"winfo", "width", bottom})), 450);
    for (const char* w : {".keep", ".hint", ".heats"}) EXPECT_TRUE(inside(bottom + w)) << w;
    // A final's exclusion buttons wrap the same way.
    Record folder = folderRecord(interp, "folder7");
    folder.setList("couples:finale", {"201", "203", "204", "205", "206", "207", "208", "209", "210", "212"});
    eval({"skating::gui:select", 1, "folder7.finale"});
    script("update");
    const std::string finalBottom = frameOf("Waltz") + ".bottom";
    const std::string inner = eval({finalBottom + ".excl", "getframe"});
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(inside(inner + ".c" + std::to_string(i))) << i;
    EXPECT_NE(eval({"winfo", "rooty", inner + ".c9"}), eval({"winfo", "rooty", inner + ".c0"}));
    eval({"skating::gui:select", 1, "folder7.quarter"});
    script("update");

    // With room enough, the frames share one line again.
    eval({pw + ".f0", "configure", "-width", left});
    eval({pw + ".f1", "configure", "-width", right});
    eval({"wm", "geometry", ".top", "1250x600+0+0"});
    script("update");
    EXPECT_EQ(eval({"winfo", "rooty", bottom + ".heats"}), eval({"winfo", "rooty", bottom + ".keep"}));
}

}  // namespace
}  // namespace qz::ui::testing
