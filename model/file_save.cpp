#include "model/file_save.hpp"

#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace qz::file {

namespace {

constexpr int kFlashMs = 1000;
constexpr int kMsPerMinute = 60000;

std::string folderOf(const std::string& path) { return platform::folderOf(path); }

std::string tailOf(const std::string& path) { return platform::fileNameOf(path); }

bool writable(const std::string& folder) { return platform::canWriteFolder(folder); }

// Cancels the pending automatic save and, unless `rearm` is false or the preference is 0,
// schedules the next one. Reads gui(pref:save:auto, v:autosave:timer); writes v:autosave:timer.
void rearmAutosave(Tcl_Interp* interp, FileUi& ui, bool rearm) {
    Record gui = guiRecord(interp);
    std::string pending = gui.get("v:autosave:timer", "-1");
    if (!pending.empty() && pending != "-1") ui.cancelAutosave(pending);
    int minutes = gui.getInt("pref:save:auto", 0);
    if (rearm && minutes > 0) gui.set("v:autosave:timer", ui.scheduleAutosave(minutes * kMsPerMinute));
    else gui.set("v:autosave:timer", "-1");
}

// The previous version of the file becomes <base>.bak.ska. It is linked rather than moved when
// the file system allows it, so that the target stays in place until the new text replaces it.
void makeBackup(const std::string& target) {
    if (!platform::exists(target)) return;
    std::string backup = fileBase(target) + ".bak.ska";
    platform::removeFile(backup);
    if (platform::linkFile(target, backup)) return;
    (void)platform::replaceFile(target, backup);
}

}  // namespace

SaveOutcome guiSave(Tcl_Interp* interp, FileUi& ui, SaveMode mode) {
    Record gui = guiRecord(interp);
    std::string noName = msg(interp, "noName");
    std::string fileName = gui.get("v:filename", noName);

    // A name proposed from the event's title (quick-new) was never chosen by the user: when a
    // file of that name already exists, the first save asks rather than overwrite it.
    const bool proposedName = gui.get(kProposedNameKey) == fileName;
    const bool proposedNameTaken = mode == SaveMode::Save && proposedName && fileName != noName &&
                                   platform::exists(fileName);
    bool nameChosen = false;
    if (mode == SaveMode::ChooseName || (mode == SaveMode::Save && fileName == noName) || proposedNameTaken) {
        std::string folder, initial;
        if (fileName == noName) {
            std::error_code ec;
            folder = platform::fromPath(std::filesystem::current_path(ec));
            if (ec || !writable(folder)) {
                // The user's home folder (never $HOME on Windows, where it is not the user's).
                folder = platform::homeFolder();
                if (folder.empty()) folder = "/";
            }
            initial = noName;
        } else {
            std::error_code ec;
            folder = folderOf(platform::fromPath(std::filesystem::absolute(platform::toPath(fileName), ec)));
            initial = tailOf(fileName);
        }
        auto chosen = ui.askSaveFileName(folder, initial);
        if (!chosen || chosen->empty()) return SaveOutcome::Cancelled;
        fileName = *chosen;
        nameChosen = true;
    }

    std::string target = fileName;
    if (mode == SaveMode::Automatic) {
        target = fileBase(fileName) + ".autosave.ska";
        // The automatic save stays silent; it is tried again at the next save.
        if (!writable(folderOf(target))) return SaveOutcome::FolderNotWritable;
    }

    if (gui.getInt("pref:save:backup", 0) == 1 && mode != SaveMode::Automatic) makeBackup(target);

    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        // A folder that cannot be written is reported here (msg(dlg:cannotWrite)).
        if (!ioSave(interp, target, ui)) outcome = SaveOutcome::NotOpened;
    } catch (const WriteError& e) {
        if (e.error() == ENOSPC) {
            ui.showError(msg(interp, "dlg:error"), msg(interp, "dlg:errorWrite"));
            outcome = SaveOutcome::DiskFull;
        } else {
            outcome = SaveOutcome::InternalError;
            ui.reportInternalError("CRITICAL", e.what());
        }
    } catch (const std::exception& e) {
        outcome = SaveOutcome::InternalError;
        ui.reportInternalError("CRITICAL", e.what());
    }
    if (outcome == SaveOutcome::InternalError) {
        std::string emergency = ioSaveDirty(interp, fileName, ui);
        if (!emergency.empty()) {
            std::string text = msg(interp, "dlg:errorWriteBackup");
            auto pos = text.find("%s");
            if (pos != std::string::npos) text.replace(pos, 2, emergency);
            ui.showError(msg(interp, "dlg:error"), text);
        }
    }

    if (gui.getInt("pref:save:auto", 0) != 0)
        rearmAutosave(interp, ui, outcome != SaveOutcome::InternalError);
    // Only a save that wrote looks like one: the event keeps its name and stays modified
    // otherwise, so leaving the program still asks.
    if (outcome != SaveOutcome::Saved) return outcome;
    if (mode != SaveMode::ChooseName) ui.flashSaveButton(kFlashMs);
    if (nameChosen) {
        gui.set("v:filename", fileName);
        gui.set("pref:print:html:outputdir", folderOf(fileName) + "/web");
        ui.fileNameChanged(fileName);
    }
    // The file now holds this event: later saves write it without asking.
    if (mode != SaveMode::Automatic) gui.unset(kProposedNameKey);
    gui.set("v:modified", "0");
    return outcome;
}

bool guiCheckSave(Tcl_Interp* interp, FileUi& ui) {
    if (guiRecord(interp).getInt("v:modified", 0) != 1) return true;
    return ui.askOkCancel(msg(interp, "dlg:question"), msg(interp, "dlg:confirmDiscard"));
}

void guiSaveInitAutosave(Tcl_Interp* interp, FileUi& ui) { rearmAutosave(interp, ui, true); }

}  // namespace qz::file
