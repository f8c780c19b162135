// Screenshots of the editors with the demo event, for docs/screenshots. Runs only when
// QZ_SCREENSHOTS names the folder to write them to (it needs ImageMagick's import).
#include "ui_fixture.hpp"

#include "i18n/language.hpp"

#include <cstdlib>

namespace qz::ui::testing {
namespace {

// Each picture is made in two steps: raise() brings a notebook page to the front and lets pending
// events run, then shoot() captures the whole .top window, so the order of the calls decides what
// a picture shows.
class Screenshots : public UiTest {
protected:
    void shoot(const std::string& name) {
        // A plain "after 300" sleeps without handling events, so the second update is needed to
        // draw what arrived meanwhile.
        script("update; after 300; update");
        std::string id = script("winfo id .top");
        std::string file = std::string(std::getenv("QZ_SCREENSHOTS")) + "/" + name + ".png";
        std::string command = "import -window " + id + " " + file;
        // A failed assertion here leaves only shoot(); the test is marked failed but goes on to
        // the next picture.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void raise(const std::string& page) {
        eval({guiRecord(interp).get("w:notebook"), "raise", page});
        pumpAll();
    }
};

TEST_F(Screenshots, everyPageWithTheDemoEventInEnglishAndFrench) {
    // This must come before any shoot(), which builds a std::string from the variable and cannot
    // take a null pointer.
    if (!std::getenv("QZ_SCREENSHOTS")) GTEST_SKIP() << "QZ_SCREENSHOTS not set";
    const char* sizes = std::getenv("QZ_SCREENSHOTS_SIZE");
    std::string size = sizes ? sizes : "800x600";
    // Background errors are gathered in a list instead of interrupting the run, and the last line
    // of the test expects that list to be empty.
    script("set ::bgerrors {}; proc ::bgerror {m} {lappend ::bgerrors $m}");
    useOwnProgramFolder();
    for (const char* language : {"english", "french"}) {
        const std::string lang = std::string(language) + "-";
        if (std::string(language) != "english") {
            ASSERT_TRUE(i18n::languageChange(interp, language));
        }
        pumpAll();
        // The size serves both as geometry and as file name ending: 800x600 gives "800x600+0+0"
        // and english-event-general-800x600.png.
        script("wm geometry .top " + size + "+0+0; update");
        eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
        pumpAll();
        eval({"skating::gui:event"});
        pumpAll();
        for (const char* tab : {"general", "couples", "judges", "panels"}) {
            raise(tab);
            shoot(lang + "event-" + std::string(tab) + "-" + size);
        }
        // Youth Standard: a 1/8 final with a second-chance round, its final and its results.
        const std::string folder = "folder3";
        eval({"skating::gui:select", 1, folder});
        pumpAll();
        for (const char* tab : {"general", "dances", "couples", "rounds", "judges"}) {
            raise(tab);
            shoot(lang + "competition-" + std::string(tab) + "-" + size);
        }
        for (const char* round : {"eight", "quarter.2", "finale"}) {
            eval({"skating::gui:select", 1, folder + "." + round});
            pumpAll();
            std::vector<std::string> tabs = pages();
            // front() on an empty vector is undefined, so stop here if the round shows no tabs.
            ASSERT_FALSE(tabs.empty()) << round;
            raise(tabs.front());
            shoot(lang + "round-" + round + "-" + tabs.front() + "-" + size);
            raise("result");
            shoot(lang + "round-" + round + "-result-" + size);
        }
        eval({"skating::gui:select", 1, folder + ".__result__"});
        pumpAll();
        for (const std::string& tab : pages()) {
            raise(tab);
            shoot(lang + "results-" + tab + "-" + size);
        }
    }
    EXPECT_EQ(script("set ::bgerrors"), "");
}

}  // namespace
}  // namespace qz::ui::testing
