// Options that change a view show at once, through the options window's own controls, on the
// pages already on the screen: adjudicators' names in a marks grid, the compact ten-dance
// column of the event editor's adjudicators table, the dance buttons of a competition.
#include "ui_fixture.hpp"

#include <functional>

namespace qz::ui::testing {
namespace {

class ViewsFollow : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        openDemo();
    }
    void TearDown() override {
        if (interp && tk::exists(interp, ".options")) tk::destroy(interp, ".options");
        UiTest::TearDown();
    }
    // The options window's check button bound to a preference.
    std::string checkOf(const std::string& page, const std::string& pref) {
        eval({"skating::gui:options", page});
        eval({".options.nb", "raise", page});
        pumpAll();
        std::string found;
        std::function<void(const std::string&)> walk = [&](const std::string& w) {
            if (eval({"winfo", "class", w}) == "Checkbutton" && eval({w, "cget", "-variable"}).ends_with("(" + pref + ")"))
                found = w;
            for (const std::string& c : tcl::splitList(eval({"winfo", "children", w}))) walk(c);
        };
        walk(".options");
        return found;
    }
    std::vector<std::string> canvasTexts(const std::string& canvas) {
        std::vector<std::string> texts;
        for (const std::string& item : tcl::splitList(eval({canvas, "find", "all"})))
            if (eval({canvas, "type", item}) == "text") texts.push_back(eval({canvas, "itemcget", item, "-text"}));
        return texts;
    }
};

TEST_F(ViewsFollow, aPreferenceSetInTheOptionsShowsOnThePageAlreadyOpen) {
    // Adjudicators' names in the marks grid of the round on the screen.
    Record folder = folderRecord(interp, "folder2");
    eval({"skating::gui:select", 1, "folder2.quarter"});
    pumpAll();
    const std::string grid = guiRecord(interp).get("w:canvas:folder2:quarter:" + folder.getList("dances").at(0));
    const std::string name = eventRecord(interp).get("name:" + folder.getList("judges:quarter").at(0));
    auto texts = canvasTexts(grid);
    ASSERT_EQ(std::count(texts.begin(), texts.end(), name), 0);
    std::string names = checkOf("rounds", "pref:names:rounds");
    ASSERT_FALSE(names.empty());
    clickButton(names);
    pumpAll();
    ASSERT_EQ(guiRecord(interp).get("pref:names:rounds"), "1");
    texts = canvasTexts(grid);
    EXPECT_GT(std::count(texts.begin(), texts.end(), name), 0);

    // The compact column of the ten-dance competition in the adjudicators table.
    tk::destroy(interp, ".options");
    eval({"skating::gui:event"});
    eval({guiRecord(interp).get("w:notebook"), "raise", "judges"});
    pumpAll();
    const std::string table = guiRecord(interp).get("w:event:judges");
    const std::string compactCols = eval({table, "cget", "-cols"});
    clickButton(checkOf("general", "pref:judges:button:compact"));
    pumpAll();
    ASSERT_EQ(guiRecord(interp).get("pref:judges:button:compact"), "0");
    // One column per dance of the ten-dance competition beside its own.
    EXPECT_EQ(std::stoi(eval({table, "cget", "-cols"})),
              std::stoi(compactCols) + static_cast<int>(folderRecord(interp, "folder9").getList("dances").size()));

    // The dance buttons of the competition's dances tab follow the dance list.
    tk::destroy(interp, ".options");
    eval({"skating::gui:select", 1, "folder1"});
    eval({guiRecord(interp).get("w:notebook"), "raise", "dances"});
    pumpAll();
    const std::string buttons = eval({guiRecord(interp).get("w:notebook"), "getframe", "dances"}) + ".d.buttons";
    ASSERT_TRUE(tk::exists(interp, buttons));
    const size_t before = tcl::splitList(eval({"winfo", "children", buttons})).size();
    eval({"skating::gui:options", "dances"});
    pumpAll();
    eval({eval({".options.nb", "getframe", "dances"}) + ".top.buttons.separator", "invoke"});
    pumpAll();
    ASSERT_TRUE(tk::exists(interp, buttons));
    EXPECT_EQ(tcl::splitList(eval({"winfo", "children", buttons})).size(), before + 1);
}

}  // namespace
}  // namespace qz::ui::testing
