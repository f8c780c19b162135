// The event editor's tables, panels and adjudicators tabs, driven through their widgets: a
// competition's adjudicators are never emptied or replaced without a word, and a tooltip never
// takes the click meant for the cell under it.
#include "ui_fixture.hpp"

namespace qz::ui::testing {
namespace {

using Words = std::vector<std::string>;

class PanelsJudges : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        script("wm geometry .top 800x600+0+0; update");
        eval({"skating::gui:load", fixture("small.ska")});
        pumpAll();
        script("focus -force .top; update");
    }
    // Where the keys go: the window with the keyboard focus of the main window.
    std::string focused() { return eval({"focus", "-lastfor", ".top"}); }
    void openEditor(const std::string& tab) {
        eval({"skating::gui:event"});
        eval({guiRecord(interp).get("w:notebook"), "raise", tab});
        pumpAll();
    }
    // A key typed where the keyboard focus is.
    void press(const std::string& keysym) {
        std::string focus = focused();
        eval({"event", "generate", focus, "<KeyPress>", "-keysym", keysym});
        script("update");
    }
    void typeText(const std::string& text) {
        for (char c : text) press(c == ' ' ? "space" : std::string(1, c));
    }
    std::string helpText(const std::string& key) {
        return eval({guiRecord(interp).get(key), "get", "1.0", "end-1c"});
    }
    std::string upper() { return guiRecord(interp).get("w:event:panels"); }
    std::string panelsFrame() { return eval({guiRecord(interp).get("w:notebook"), "getframe", "panels"}); }
};

TEST_F(PanelsJudges, aNewPanelIsNamedInItsHeadingAndAnEmptyPanelIsNeverApplied) {
    openEditor("panels");
    const Words before = folderRecord(interp, "folder1").getList("judges:semi");
    ASSERT_FALSE(before.empty());
    clickButton(panelsFrame() + ".pw.up.b.add");
    // The name typed goes into the new panel's heading, Return stores it.
    typeText("Jury");
    press("Return");
    const std::string panel = eventRecord(interp).getList("panels").back();
    EXPECT_EQ(eventRecord(interp).get("panel:name:" + panel), "Jury");
    EXPECT_EQ(folderRecord(interp, "folder1").getList("judges:semi"), before);
    // The grid keeps the keyboard: F2 renames the panel again.
    EXPECT_EQ(focused(), upper());
    press("F2");
    ASSERT_TRUE(tk::exists(interp, upper() + ".rename"));
    EXPECT_EQ(focused(), upper() + ".rename");
    press("Escape");
    EXPECT_FALSE(tk::exists(interp, upper() + ".rename"));

    // Space on the empty panel's cell of a competition: refused on the help line.
    const std::string lower = guiRecord(interp).get("w:event:panels2");
    eval({"skating::Table::select", lower, std::to_string(eventRecord(interp).getList("panels").size()) + ",0"});
    eval({"focus", "-force", lower});
    press("space");
    EXPECT_EQ(folderRecord(interp, "folder1").getList("judges:semi"), before);
    EXPECT_EQ(folderRecord(interp, "folder1").getList("judges:finale"), before);
    EXPECT_NE(helpText("w:event:panelsHelp").find(tcl::splitList(msg(interp, "help:panels:empty")).at(0)),
              std::string::npos);
}

TEST_F(PanelsJudges, quickCreationOfAdjudicatorsKeepsItsCountInRangeAndAsksFirst) {
    openEditor("judges");
    const std::string frame = eval({guiRecord(interp).get("w:notebook"), "getframe", "judges"});
    std::string nb;
    for (const std::string& w : tcl::splitList(script("info commands " + frame + "*.nb.s"))) nb = w;
    ASSERT_TRUE(tk::exists(interp, nb));
    // Letters and numbers above 500 cannot be typed.
    eval({nb, "delete", 0, "end"});
    eval({"focus", "-force", nb});
    for (const char* k : {"x", "6", "0", "0"}) press(k);
    EXPECT_EQ(eval({nb, "get"}), "60");
    EXPECT_TRUE(msgRecord(interp).has("Nb"));
    EXPECT_NE(eval({eval({"winfo", "parent", nb}) + ".l", "cget", "-text"}), "");

    // The event's adjudicators judge competitions: Create asks first (No by default) ...
    Record event = eventRecord(interp);
    const Words judges = event.getList("judges");
    const std::string create = eval({"winfo", "parent", eval({"winfo", "parent", nb})}) + ".create";
    answers.push_back("no");
    clickButton(create);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].defaultButton, "no");
    EXPECT_NE(boxes[0].message.find(std::to_string(judges.size())), std::string::npos) << boxes[0].message;
    EXPECT_EQ(event.getList("judges"), judges);
    // ... and after Yes refuses without removing anyone, since they judge competitions.
    answers.push_back("yes");
    clickButton(create);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].message.find(msg(interp, "dlg:judgeUsed")), std::string::npos) << boxes[2].message;
    EXPECT_EQ(event.getList("judges"), judges);
    for (const std::string& j : judges) EXPECT_TRUE(event.has("name:" + j)) << j;
}

TEST_F(PanelsJudges, aClickOnACompetitionCellsTooltipReachesTheCellUnderIt) {
    openEditor("couples");
    const std::string t = guiRecord(interp).get("w:event:couples");
    const int column = 3;  // the first competition column, after Num., Name and School
    auto centre = [&](int row) {
        std::vector<std::string> b = tcl::splitList(eval({t, "bbox", std::to_string(row) + "," + std::to_string(column)}));
        EXPECT_EQ(b.size(), 4u);
        return std::make_pair(std::stoi(b[0]) + std::stoi(b[2]) / 2, std::stoi(b[1]) + std::stoi(b[3]) / 2);
    };
    // The pointer rests on the first couple's cell: its tooltip comes.
    auto [x1, y1] = centre(1);
    eval({"event", "generate", t, "<Enter>", "-x", x1, "-y", y1});
    eval({"event", "generate", t, "<Motion>", "-x", x1, "-y", y1});
    script("update");
    ASSERT_TRUE(tk::exists(interp, ".qzTableTip"));
    // The cell below lies under the tooltip: the X server gives the press to the tooltip.
    auto [x2, y2] = centre(2);
    const int X = tk::integer(interp, {"winfo", "rootx", t}) + x2, Y = tk::integer(interp, {"winfo", "rooty", t}) + y2;
    ASSERT_EQ(eval({"winfo", "containing", X, Y}), ".qzTableTip.l");
    const int tx = X - tk::integer(interp, {"winfo", "rootx", ".qzTableTip.l"});
    const int ty = Y - tk::integer(interp, {"winfo", "rooty", ".qzTableTip.l"});
    eval({"event", "generate", ".qzTableTip.l", "<ButtonPress-1>", "-x", tx, "-y", ty, "-rootx", X, "-rooty", Y});
    eval({"event", "generate", t, "<ButtonRelease-1>", "-x", x2, "-y", y2});
    script("update");
    EXPECT_EQ(eval({"skating::Table::get:currentRow", t}), "2");
    EXPECT_EQ(eval({"skating::Table::get:currentCol", t}), std::to_string(column));
}

}  // namespace
}  // namespace qz::ui::testing
