// The font chooser through its widgets: the program's own default families open without a
// warning, shown as the machine's fonts that stand in for them, and sizes stay in a range that
// keeps the dialog on the screen.
#include "ui_fixture.hpp"

namespace qz::ui::testing {
namespace {

class FontChooser : public UiTest {
protected:
    void TearDown() override {
        if (interp && tk::exists(interp, ".fontDialog")) tk::destroy(interp, ".fontDialog");
        UiTest::TearDown();
    }
};

TEST_F(FontChooser, opensOnTheDefaultsStandInWithoutAWarningAndKeepsSizesInRange) {
    const std::vector<std::string> families = tcl::splitList(script("font families"));
    if (std::find(families.begin(), families.end(), "Nimbus Sans") == families.end())
        GTEST_SKIP() << "the URW fonts are not installed";
    ASSERT_EQ(tcl::splitList(guiRecord(interp).get("pref:font:normal")).at(0), "Helvetica");
    // The chooser is modal: what it shows is read, and keys typed, once it is on the screen.
    script(R"(after idle {
        after 100 {
            set ::shown [list $::skating::fontDialog(family) [winfo reqwidth .fontDialog] [winfo screenwidth .]]
            set s [lindex [lsearch -all -inline -glob [info commands .fontDialog.*] *.size] 0]
            $s delete 0 end
            focus -force $s
            foreach k {3 0 2 4} { event generate $s <KeyPress> -keysym $k }
            lappend ::shown [$s get]
            event generate $s <KeyPress> -keysym Return
        }
    })");
    const std::string chosen = eval({"skating::options:font:dialog", "normal"});
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].message);
    std::vector<std::string> shown = tcl::splitList(script("set ::shown"));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "Nimbus Sans");
    EXPECT_LT(std::stoi(shown[1]), std::stoi(shown[2]));
    EXPECT_EQ(shown[3], "30");  // 302 and 3024 refused
    EXPECT_EQ(tcl::splitList(chosen), (std::vector<std::string>{"Nimbus Sans", "30"}));
    EXPECT_EQ(eval({"font", "configure", "normal", "-size"}), "30");
}

}  // namespace
}  // namespace qz::ui::testing
