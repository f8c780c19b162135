// The save sequence of the window (gui:save), the question before the event is discarded
// (gui:check:save) and the automatic-save timer (gui:save:initAutosave), as rules on the
// records; the dialogs, the button's flash and the timers come from a FileUi.
#pragma once

#include "model/file_ui.hpp"

#include <tcl.h>

namespace qz::file {

enum class SaveMode { ChooseName = 0, Save = 1, Automatic = 2 };

// gui(v:filename:proposed): the file name proposed from the event's title by the quick-new
// dialog, until a save by the user wrote the event. While gui(v:filename) is still that name
// and a file of that name exists, a save in mode 1 asks for the name instead of overwriting it.
inline constexpr const char* kProposedNameKey = "v:filename:proposed";

// What a save did, for the window and the tests.
enum class SaveOutcome {
    Cancelled,        // the save dialog was cancelled: nothing changed
    FolderNotWritable,// mode 2: the autosave's folder is not writable: nothing changed, no box
    Saved,            // written
    NotOpened,        // the file could not be created (the box was shown); nothing changed
    DiskFull,         // msg(dlg:errorWrite) shown
    InternalError,    // "CRITICAL" reported, emergency file tried, automatic save not re-armed
    InvalidList,      // a value the layout walks is no list: msg(dlg:invalidList) names it,
                      // emergency file tried, automatic save not re-armed
};

// gui:save in mode `mode`:
//  1. mode 0, mode 1 while gui(v:filename) is msg(noName), or mode 1 while it is the proposed
//     name of an existing file: ask for a name (in the file's folder with its name, or for an
//     unnamed event in the working folder, or the home folder when that is not writable, with
//     the name msg(noName));
//  2. mode 2: the target is <base>.autosave.ska, and a folder that is not writable stops the
//     automatic save silently;
//  3. with gui(pref:save:backup) 1, outside mode 2, the previous target becomes
//     <base>.bak.ska (replacing an older backup; a failure is ignored);
//  4. io:save; a folder that cannot be written shows msg(dlg:cannotWrite); a full disk shows
//     msg(dlg:errorWrite); a value that is no list (set by a plug-in) writes the emergency file
//     and shows msg(dlg:invalidList) naming the element, followed by msg(dlg:invalidListCopy)
//     with the emergency file's name; any other error reports "CRITICAL", writes the emergency
//     file and shows msg(dlg:errorWriteBackup) with its name;
//  5. with gui(pref:save:auto) not 0, the pending automatic save is cancelled and, unless an
//     internal error or a value that is no list stopped the save, the next one scheduled in
//     that many minutes;
//  6. only when the file was written: modes 1 and 2 flash the save button 1,000 ms; a chosen
//     name becomes gui(v:filename) and gui(pref:print:html:outputdir) its folder followed by
//     /web; gui(v:modified) becomes 0. A save that did not write leaves the name and the
//     modified flag as they were.
// Reads:  gui(v:filename, v:filename:proposed, pref:save:backup, pref:save:auto,
//         v:autosave:timer), msg(noName, dlg:error, dlg:errorWrite, dlg:errorWriteBackup,
//         dlg:invalidList, dlg:invalidListCopy)
// Writes: gui(v:filename, v:filename:proposed, pref:print:html:outputdir, v:autosave:timer,
//         v:modified)
SaveOutcome guiSave(Tcl_Interp* interp, FileUi& ui, SaveMode mode);

// gui:check:save: true to go on. While gui(v:modified) is 1, asks msg(dlg:confirmDiscard)
// (title msg(dlg:question), OK and Cancel) and goes on only on OK.
bool guiCheckSave(Tcl_Interp* interp, FileUi& ui);

// gui:save:initAutosave: cancels the pending automatic save and, when gui(pref:save:auto) is
// not 0, schedules the next one in that many minutes; gui(v:autosave:timer) holds its id, or
// -1 when none is pending.
void guiSaveInitAutosave(Tcl_Interp* interp, FileUi& ui);

}  // namespace qz::file
