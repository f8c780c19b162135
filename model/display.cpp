/*
 * Gives each interpreter one Display, so code below the window can report and ask without knowing
 * whether a window exists. The pointer sits in a Holder attached to the interpreter as associated
 * data: setDisplay fills it, and display reads it, installing the headless default on first use.
 */
#include "model/display.hpp"

#include <iostream>

namespace qz {

namespace {

class HeadlessDisplay : public Display {
public:
    void message(const std::string&, const std::string& title, const std::string& text) override {
        std::cerr << title << ": " << text << "\n";
    }
    bool question(const std::string&, const std::string&, const std::string&) override { return true; }
    void bell() override {}
    void competitionChanged(const std::string&) override {}
    std::string editTreeLabel(const std::string&, const std::string&) override { return {}; }
    void setTreeLabel(const std::string&, const std::string&) override {}
};

constexpr const char* kAssocKey = "qz::display";

struct Holder {
    std::shared_ptr<Display> display;
};

}  // namespace

void setDisplay(Tcl_Interp* interp, std::shared_ptr<Display> display) {
    auto* holder = static_cast<Holder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder) {
        holder = new Holder;
        // Tcl runs this callback when the interpreter is deleted, which frees the holder and its
        // share of the display.
        Tcl_SetAssocData(
            interp, kAssocKey, [](ClientData data, Tcl_Interp*) { delete static_cast<Holder*>(data); }, holder);
    }
    // Only the pointer changes, so a reference taken earlier from display dangles once the old
    // display's last owner lets go.
    holder->display = display ? std::move(display) : std::make_shared<HeadlessDisplay>();
}

Display& display(Tcl_Interp* interp) {
    auto* holder = static_cast<Holder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder || !holder->display) {
        setDisplay(interp, nullptr);
        holder = static_cast<Holder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    }
    return *holder->display;
}

}  // namespace qz
