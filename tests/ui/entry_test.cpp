// Event day, driven as the scrutineer does: crosses and places typed with real key and mouse
// events into the grids of the demonstration event, and what the window then shows.
#include "ui_fixture.hpp"

#include "scoring/records/round_ui.hpp"

#include <cstdlib>
#include <filesystem>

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

TEST_F(EntryTest, showsTheGrid) {
    eval({"skating::gui:load", demo()});
    eval({"skating::gui:select", 1, "folder2.quarter"});
    shot("prelim_grid");
    eval({notebook(), "raise", "result"});
    shot("round_result");
    eval({"skating::gui:select", 1, "folder7.finale"});
    shot("final_dance");
    eval({notebook(), "raise", "__A"});
    shot("final_judge");
    eval({"skating::gui:select", 1, "folder5.finale"});
    eval({notebook(), "raise", "result"});
    shot("final_ranking");
    eval({"skating::gui:select", 1, "folder2.__result__"});
    shot("results_simple");
    eval({"set", "skating::gui(v:result:)", "extended_place"});
    eval({"skating::results:draw", "folder2", frameOf("result") + ".sw.c"});
    shot("results_place");
    eval({"set", "skating::gui(v:result:)", "extended_couple"});
    eval({"skating::results:draw", "folder2", frameOf("result") + ".sw.c"});
    shot("results_couple");
    eval({"skating::gui:select", 1, "folder9.__result__"});
    shot("ten_overall");
}

}  // namespace
}  // namespace qz::ui::testing
