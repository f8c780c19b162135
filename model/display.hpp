// What the layers below the window need from a display: message boxes, questions, the bell and
// the refresh of a competition's tree colours.
//
// The window installs its Display (ui/shell/display.cpp: the program's own message box, the tree);
// qzcli and the tests run with the headless default, which writes messages to stderr, answers
// every question with yes (OK) and has no bell and no tree (an edit in the tree gives nothing). The rules (which message, when to
// ask, what a No leaves unchanged) stay with the operations that call it.
//
//   qz::display(interp).message("error", msg(interp, "dlg:error"), text);
//   if (!qz::display(interp).question("yesno", msg(interp, "dlg:question"), text)) return;
#pragma once

#include <tcl.h>

#include <memory>
#include <string>

namespace qz {

class Display {
public:
    virtual ~Display() = default;
    // A box with one OK button; icon is "error", "info" or "warning".
    virtual void message(const std::string& icon, const std::string& title, const std::string& text) = 0;
    // A question; type is "okcancel" or "yesno". True stands for OK or Yes.
    virtual bool question(const std::string& type, const std::string& title, const std::string& text) = 0;
    // A refusal without a message.
    virtual void bell() = 0;
    // The state of a competition's rounds or dances may have changed: its tree colours and round
    // nodes are to be shown again.
    virtual void competitionChanged(const std::string& folder) = 0;
    // Lets the user edit a node's label of the tree in place (a round is <folder>.<round>),
    // starting from `text`: the text typed, empty when cancelled or without a tree.
    virtual std::string editTreeLabel(const std::string& node, const std::string& text) = 0;
    virtual void setTreeLabel(const std::string& node, const std::string& text) = 0;
};

// The display of this interpreter (the headless default until one is installed).
Display& display(Tcl_Interp* interp);
// Installs a display for this interpreter; null goes back to the headless default.
void setDisplay(Tcl_Interp* interp, std::shared_ptr<Display> display);

}  // namespace qz
