#include "ui/shell/display.hpp"

#include "model/display.hpp"
#include "model/record.hpp"
#include "ui/kit/ask.hpp"
#include "ui/tk.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui {

namespace {

class TkDisplay : public Display {
public:
    explicit TkDisplay(Tcl_Interp* interp) : interp_(interp) {}

    void message(const std::string& icon, const std::string& title, const std::string& text) override {
        ask::box(interp_, {.title = title, .message = text, .icon = icon, .type = "ok"});
    }
    bool question(const std::string& type, const std::string& title, const std::string& text) override {
        const std::string answer = ask::box(interp_, {.title = title, .message = text, .icon = "question", .type = type});
        return answer == "ok" || answer == "yes";
    }
    void bell() override { tk::call(interp_, {"bell"}); }
    // A dance of a ten-dance competition colours its competition's node.
    void competitionChanged(const std::string& folder) override { adjustTreeColor(interp_, splitNode(folder).first); }

    // The tree's own in-place editor; gui(v:inEdit) keeps the window's shortcuts away meanwhile.
    std::string editTreeLabel(const std::string& node, const std::string& text) override {
        Record gui = guiRecord(interp_);
        const std::string tree = gui.get("w:tree");
        if (tree.empty() || !tk::exists(interp_, tree) || tk::str(interp_, {tree, "exists", node}) != "1") return {};
        gui.set("v:inEdit", 1);
        std::string typed;
        try {
            typed = tk::str(interp_, {tree, "edit", node, text});
        } catch (...) {
            gui.set("v:inEdit", 0);
            throw;
        }
        gui.set("v:inEdit", 0);
        return typed;
    }
    void setTreeLabel(const std::string& node, const std::string& text) override {
        const std::string tree = guiRecord(interp_).get("w:tree");
        if (!tree.empty() && tk::exists(interp_, tree)) tk::call(interp_, {tree, "itemconfigure", node, "-text", text});
    }

private:
    Tcl_Interp* interp_;
};

}  // namespace

void installDisplay(Tcl_Interp* interp) { setDisplay(interp, std::make_shared<TkDisplay>(interp)); }

}  // namespace qz::ui
