// Shared pieces of the main window: the widget paths, the notebook, the tree and the title.
// Each window or dialog has its own file; they meet here.
#pragma once

#include "model/record.hpp"
#include "ui/tk.hpp"

#include <string>
#include <vector>

namespace qz::ui {

// Widget paths of the main window (also in gui(w:top), gui(w:tb), gui(w:tree), gui(w:notebook)).
std::string topWindow(Tcl_Interp* interp);
std::string treePath(Tcl_Interp* interp);
// The tree's in-place editor on a node's label, with gui(v:inEdit) set meanwhile; gives the
// text typed (empty when cancelled). A click outside the tree that ends the editor then does
// what it would have done without it (a click on a notebook tab raises that tab).
std::string editTreeLabelInPlace(Tcl_Interp* interp, const std::string& node, const std::string& text);
std::string notebookPath(Tcl_Interp* interp);
bool mainWindowExists(Tcl_Interp* interp);

// A colour of the interface, gui(color:<name>), or the table of defaults' colour where gui
// lacks it.
std::string guiColor(Tcl_Interp* interp, const std::string& name);

// The texts shown in the toolbar (skating::displayFolder, skating::displayRound).
void setDisplay(Tcl_Interp* interp, const std::string& folder, const std::string& round);

// Removes every notebook tab and shows the start screen again.
void deleteAllTabs(Tcl_Interp* interp);
// Adds a tab; raiseCmd/createCmd are command words (may be empty).
void insertTab(Tcl_Interp* interp, const std::string& id, const std::string& label,
               const std::vector<tcl::Obj>& raiseCmd = {}, const std::vector<tcl::Obj>& createCmd = {});
std::string tabFrame(Tcl_Interp* interp, const std::string& id);
// Gives a tab its state and colours (options and values, in pairs). Nothing is done when the
// tab has them already, and a tab that is not the raised one is redrawn alone: the notebook
// would otherwise redraw every tab.
void colourTab(Tcl_Interp* interp, const std::string& id, const std::vector<std::pair<std::string, std::string>>& options);
void raiseTab(Tcl_Interp* interp, const std::string& id);
// Hides the start screen when tabs exist, shows it otherwise.
void refreshSplash(Tcl_Interp* interp);

// Calls an interpreter command of another layer when it exists; returns whether it did.
bool callIfExists(Tcl_Interp* interp, const std::vector<tcl::Obj>& words, tcl::Obj* result = nullptr);

// Opens a window through its command (a plain command name without arguments). A window this
// version of the program does not have yet is announced in an information box with the text
// msg(messageKey), or msg(dlg:notAvailable) when that key has no text; never an internal error.
void openWindow(Tcl_Interp* interp, const std::string& command, const std::string& messageKey);

// "QZ - Qzware    [file.ska]" after a file was named, "Qzware" before.
void setTitleForFile(Tcl_Interp* interp, const std::string& fileName);

// Clears v:lastselection, v:folder, v:round, v:dance, the toolbar texts and the tree selection.
void clearSelection(Tcl_Interp* interp);

// Splits a tree node id at its first full stop: folder3.semi.2 -> folder3, semi.2.
std::pair<std::string, std::string> splitNode(const std::string& node);

// Registrations of each file.
void registerMainWindowCommands(Tcl_Interp* interp);
void registerSelectCommands(Tcl_Interp* interp);
void registerCompetitionCommands(Tcl_Interp* interp);
void registerFileCommands(Tcl_Interp* interp);
void registerNewEventCommands(Tcl_Interp* interp);
void registerTemplateCommands(Tcl_Interp* interp);
void registerTableCommands(Tcl_Interp* interp);
// The event editor, the competition manager's tabs and the names database (editor_commands.cpp).
void registerEditorCommands(Tcl_Interp* interp);

// The page of one dance of a round (marks or crosses grid and the controls under it), built
// into `frame`; raising such a page (fast entry, v:dance, v:judge).
void buildRoundDancePage(Tcl_Interp* interp, const std::string& frame, const std::string& folder,
                         const std::string& round, const std::string& dance);
void raiseDancePage(Tcl_Interp* interp, const std::string& folder, const std::string& round,
                    const std::string& dance);
// The notebook of a dance of a ten-dance competition (ten:init), for its sub-competition.
void tenInit(Tcl_Interp* interp, const std::string& sub, const std::string& dance);
// The states and colours of that notebook's round and result tabs (ten:rounds:check).
void tenRoundsCheck(Tcl_Interp* interp, const std::string& sub, const std::string& dance);
void registerTenDanceCommands(Tcl_Interp* interp);

// The start screen (gui:splash:init).
void drawSplash(Tcl_Interp* interp);
// Tree colours of one competition (manage:rounds:adjustTreeColor). With `keepMarks` false the
// marks of rounds nothing has shown yet are read without being kept for later reads (the
// competitions shown at once, when an event opens).
void adjustTreeColor(Tcl_Interp* interp, const std::string& folder, bool keepMarks = true);
// Shows a competition in the tree and generates its rounds (folder:add); position -1 = end.
void folderAdd(Tcl_Interp* interp, const std::string& folder, const std::string& label, int position = -1);
// Removes every tab, re-inserts every competition of event(folders) (gui:redisplay).
void redisplay(Tcl_Interp* interp);

}  // namespace qz::ui
