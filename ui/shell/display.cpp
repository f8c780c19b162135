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

    std::string editTreeLabel(const std::string& node, const std::string& text) override {
        return editTreeLabelInPlace(interp_, node, text);
    }
    void setTreeLabel(const std::string& node, const std::string& text) override {
        const std::string tree = guiRecord(interp_).get("w:tree");
        if (!tree.empty() && tk::exists(interp_, tree)) tk::call(interp_, {tree, "itemconfigure", node, "-text", text});
    }

private:
    Tcl_Interp* interp_;
};

}  // namespace

std::string editTreeLabelInPlace(Tcl_Interp* interp, const std::string& node, const std::string& text) {
    Record gui = guiRecord(interp);
    const std::string tree = gui.get("w:tree");
    if (tree.empty() || !tk::exists(interp, tree) || tk::str(interp, {tree, "exists", node}) != "1") return {};
    // The editor grabs the pointer: a click elsewhere reaches only its frame, which ends the
    // edit. The click is noted (the editor's entry keeps its own bindings) and given again,
    // once the editor is gone, to the window under the pointer.
    const std::string frame = tree + ".edit";
    const std::string noted = "::skating::gui(t:editClick)";
    gui.unset("t:editClick");
    const std::string before = tk::str(interp, {"bind", "all", "<ButtonPress>"});
    tk::call(interp, {"bind", "all", "<ButtonPress>",
                      "if {\"%W\" eq \"" + frame + "\"} {set " + noted + " [list %b %X %Y]}\n" + before});
    gui.set("v:inEdit", 1);
    std::string typed;
    try {
        typed = tk::str(interp, {tree, "edit", node, text});
    } catch (...) {
        gui.set("v:inEdit", 0);
        tk::call(interp, {"bind", "all", "<ButtonPress>", before});
        throw;
    }
    gui.set("v:inEdit", 0);
    tk::call(interp, {"bind", "all", "<ButtonPress>", before});
    auto click = gui.getList("t:editClick");
    gui.unset("t:editClick");
    if (click.size() == 3) {
        const std::string target = tk::str(interp, {"winfo", "containing", click[1], click[2]});
        // Inside the tree the click only ended the edit, as before (a click on the node would
        // otherwise ask for a rename again).
        const bool inTree = target == tree || target.rfind(tree + ".", 0) == 0;
        if (!target.empty() && !inTree) {
            const int x = tk::toInt(click[1]) - tk::integer(interp, {"winfo", "rootx", target});
            const int y = tk::toInt(click[2]) - tk::integer(interp, {"winfo", "rooty", target});
            const std::string b = click[0];
            tk::call(interp, {"event", "generate", target, "<ButtonPress-" + b + ">", "-x", x, "-y", y});
            if (tk::exists(interp, target))
                tk::call(interp, {"event", "generate", target, "<ButtonRelease-" + b + ">", "-x", x, "-y", y});
        }
    }
    return typed;
}

void installDisplay(Tcl_Interp* interp) { setDisplay(interp, std::make_shared<TkDisplay>(interp)); }

}  // namespace qz::ui
