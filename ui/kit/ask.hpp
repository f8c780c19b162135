// The one service that asks the user something: message boxes, questions, confirmations and the
// file dialogs. Every window and dialog goes through it; tests replace all of it with one hook.
//
//     namespace ask = qz::ui::ask;
//     ask::error(interp, msg(interp, "dlg:cannotWrite"));               // title "Error"
//     if (!ask::confirmDelete(interp, msg(interp, "dlg:confirmDelete"))) return;   // No is default
//     std::string answer = ask::question(interp, msg(interp, "dlg:modifiedSave"), "yesnocancel", "yes");
//     std::string file = ask::saveFile(interp, {.title = t, .initialDir = dir, .defaultExtension = ".ska",
//                                               .fileTypes = {{msg(interp, "fileSkating"), ".ska"}}});
//     if (file.empty()) return;                                          // cancelled
//
//     // In a test: record every box and dialog and answer at once.
//     ask::setHook({.box = [&](const ask::Box& b) { boxes.push_back(b); return std::string("no"); },
//                   .file = [&](const ask::FileDialog&) { return std::string("/tmp/x.ska"); }});
//
// Off Windows the box is the program's own (the options and answers of the toolkit's
// tk_messageBox, buttons labelled from the catalogue, Alt with the first letter, the default
// button focused and pressed by Return); the interpreter commands ::tk_messageBox and
// ::skating::tkMessageBox are this service too, so plug-ins ask through it as well.
#pragma once

#include <tcl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qz::ui::ask {

struct Box {
    std::string title, message, icon = "info", type = "ok", defaultButton{}, parent{};
};

struct FileDialog {
    bool save = false;
    std::string title, initialDir, initialFile, defaultExtension, parent;
    std::vector<std::pair<std::string, std::string>> fileTypes;  // label, pattern (".ska", "*")
};

// Shows a modal box and returns the name of the button pressed ("ok", "yes", "no", ...).
// A wrong icon, type or default button is a programming error: tcl::Error naming the value.
// An empty or vanished parent means the main window (or the screen before it exists).
std::string box(Tcl_Interp* interp, const Box& box);

// The catalogue's boxes: titles dlg:error, dlg:information, dlg:question.
void error(Tcl_Interp* interp, const std::string& message, const std::string& parent = {});
void info(Tcl_Interp* interp, const std::string& message, const std::string& parent = {});
void warning(Tcl_Interp* interp, const std::string& message, const std::string& parent = {});
// type okcancel, yesno or yesnocancel; returns the button pressed.
std::string question(Tcl_Interp* interp, const std::string& message, const std::string& type = "yesno",
                     const std::string& defaultButton = "yes", const std::string& parent = {});
// A confirmation before data is destroyed: Yes and No with No as the default button, so a
// stray Return destroys nothing. True when the user pressed Yes.
bool confirmDelete(Tcl_Interp* interp, const std::string& message, const std::string& parent = {});

// The toolkit's file dialogs; "" when cancelled. openFile/saveFile set FileDialog::save.
std::string file(Tcl_Interp* interp, const FileDialog& dialog);
std::string openFile(Tcl_Interp* interp, FileDialog dialog);
std::string saveFile(Tcl_Interp* interp, FileDialog dialog);

// The test hook: when a part is set, that kind of box or dialog is not shown; the hook records
// it and answers at once. Boxes are validated before the hook sees them.
struct Hook {
    std::function<std::string(const Box&)> box;
    std::function<std::string(const FileDialog&)> file;
};
void setHook(Hook hook);
const Hook& hook();

// ::tk_messageBox and ::skating::tkMessageBox (options -default -icon -message -parent -title -type).
void registerCommands(Tcl_Interp* interp);

}  // namespace qz::ui::ask
