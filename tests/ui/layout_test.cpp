// The pages at the main window's default size of 800x600, in English and French, read from the
// real widgets' geometry: what a scrutineer must reach lies inside the window.
#include "ui_fixture.hpp"

#include "i18n/language.hpp"

namespace qz::ui::testing {
namespace {

class Layout800 : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        useOwnProgramFolder();
    }
    void open(const std::string& language) {
        if (language != "english") {
            ASSERT_TRUE(i18n::languageChange(interp, language));
        }
        pumpAll();
        openDemo();
    }
    void raise(const std::string& page) {
        eval({guiRecord(interp).get("w:notebook"), "raise", page});
        pumpAll();
    }
    // The widget's rectangle lies inside the main window's.
    void expectInsideWindow(const std::string& w) {
        ASSERT_TRUE(tk::exists(interp, w)) << w;
        EXPECT_EQ(eval({"winfo", "viewable", w}), "1") << w;
        const int x = tk::integer(interp, {"winfo", "rootx", w}) - tk::integer(interp, {"winfo", "rootx", ".top"});
        const int y = tk::integer(interp, {"winfo", "rooty", w}) - tk::integer(interp, {"winfo", "rooty", ".top"});
        EXPECT_LE(x + tk::integer(interp, {"winfo", "width", w}), 800) << w;
        EXPECT_LE(y + tk::integer(interp, {"winfo", "height", w}), 600) << w;
        EXPECT_GE(tk::integer(interp, {"winfo", "width", w}), tk::integer(interp, {"winfo", "reqwidth", w})) << w;
    }
    // The cell is drawn in the table's visible part (Tktable gives no box for a hidden cell).
    bool cellShown(const std::string& table, int row, int col) {
        return tcl::splitList(eval({table, "bbox", std::to_string(row) + "," + std::to_string(col)})).size() == 4;
    }
};

TEST_F(Layout800, theRoundResultPanelAndTheEditorsFitTheDefaultWindow) {
    for (const char* language : {"english", "french"}) {
        SCOPED_TRACE(language);
        open(language);
        // A preliminary round's result: the number to keep, Validation, Force and the three
        // print buttons.
        eval({"skating::gui:select", 1, "folder3.eight"});
        pumpAll();
        raise("result");
        const std::string panel = guiRecord(interp).get("w:resultPanel:folder3:eight");
        for (const char* b : {".scale", ".validation", ".force", ".print1", ".print2", ".print3", ".spin"})
            expectInsideWindow(panel + b);

        // The rounds management tab: every row of the plan and the check boxes under it.
        eval({"skating::gui:select", 1, "folder3"});
        pumpAll();
        raise("rounds");
        const std::string plan = guiRecord(interp).get("w:manage:rounds") + ".plan";
        for (const std::string& w : tcl::splitList(eval({"winfo", "children", plan + ".rows"})))
            if (eval({"winfo", "ismapped", w}) == "1") expectInsideWindow(w);
        for (const char* w : {".strip.naming", ".strip.half"}) expectInsideWindow(guiRecord(interp).get("w:manage:rounds") + w);

        // The event editor: the overview's last heading is not cut, the tables show the text
        // columns and the first competition columns, and Home brings the number back.
        eval({"skating::gui:event"});
        pumpAll();
        const std::string head = guiRecord(interp).get("w:event:general") + ".head";
        ASSERT_TRUE(tk::exists(interp, head));
        std::vector<std::string> box = tcl::splitList(script(head + " bbox [lindex [" + head + " find all] end]"));
        ASSERT_EQ(box.size(), 4u);
        EXPECT_LE(std::stoi(box[2]), tk::integer(interp, {"winfo", "width", head}));
        for (const char* tab : {"couples", "judges"}) {
            SCOPED_TRACE(tab);
            raise(tab);
            const std::string t = guiRecord(interp).get(std::string("w:event:") + tab);
            ASSERT_TRUE(tk::exists(interp, t)) << t;
            const int data = std::string(tab) == "couples" ? 3 : 2;
            for (int c = -1; c < data + 2; ++c) EXPECT_TRUE(cellShown(t, 1, c)) << "column " << c;
            // Going to the last competition column scrolls; Home scrolls back.
            const int last = tk::integer(interp, {t, "cget", "-cols"}) - 2;
            eval({"skating::Table::select", t, "1," + std::to_string(last)});
            eval({t, "see", "1," + std::to_string(last)});
            script("update");
            ASSERT_FALSE(cellShown(t, 1, 0));
            eval({"focus", "-force", t});
            eval({"event", "generate", t, "<KeyPress>", "-keysym", "Home"});
            script("update");
            EXPECT_TRUE(cellShown(t, 1, 0));
        }
    }
}

}  // namespace
}  // namespace qz::ui::testing
