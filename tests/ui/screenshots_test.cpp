// Screenshots of the editors with the demo event, for docs/screenshots. Runs only when
// QZ_SCREENSHOTS names the folder to write them to (it needs ImageMagick's import).
#include "ui_fixture.hpp"

#include <cstdlib>

namespace qz::ui::testing {
namespace {

class Screenshots : public UiTest {
protected:
    void shoot(const std::string& name) {
        // The first update draws the page and the second handles the events that came in during
        // the pause. The command after without a script blocks, so nothing is drawn in those 300
        // ms.
        script("update; after 300; update");
        std::string id = script("winfo id .top");
        std::string file = std::string(std::getenv("QZ_SCREENSHOTS")) + "/" + name + ".png";
        std::string command = "import -window " + id + " " + file;
        // A fatal assertion returns from shoot alone, so the loops in the test go on to the next
        // page.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void raise(const std::string& page) {
        eval({guiRecord(interp).get("w:notebook"), "raise", page});
        pumpAll();
    }
};

TEST_F(Screenshots, editorsWithTheDemoEvent) {
    // shoot builds a string from this variable without testing it for null, so the skip has to
    // come before the first picture.
    if (!std::getenv("QZ_SCREENSHOTS")) GTEST_SKIP() << "QZ_SCREENSHOTS not set";
    const char* sizes = std::getenv("QZ_SCREENSHOTS_SIZE");
    std::string size = sizes ? sizes : "800x600";
    // Errors raised in Tk's event handlers do not reach the calling script; they are collected
    // here so that the last check can fail on them.
    script("set ::bgerrors {}; proc ::bgerror {m} {lappend ::bgerrors $m}");
    script("wm geometry .top " + size + "+0+0; update");
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    pumpAll();
    eval({"skating::gui:event"});
    pumpAll();
    for (const char* tab : {"general", "couples", "judges", "panels"}) {
        raise(tab);
        shoot("event-" + std::string(tab) + "-" + size);
    }
    std::string first = tcl::splitList(eventRecord(interp).get("folders")).at(0);
    eval({"skating::gui:select", 1, first});
    pumpAll();
    for (const char* tab : {"general", "dances", "couples", "rounds", "judges"}) {
        raise(tab);
        shoot("competition-" + std::string(tab) + "-" + size);
    }
    EXPECT_EQ(script("set ::bgerrors"), "");
}

}  // namespace
}  // namespace qz::ui::testing
