#include "model/file_save.hpp"

#include "model/file_writer.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace qz::file {

namespace {

constexpr int kFlashMs = 1000;
constexpr int kMsPerMinute = 60000;

std::string folderOf(const std::string& path) { return platform::folderOf(path); }

std::string tailOf(const std::string& path) { return platform::fileNameOf(path); }

bool writable(const std::string& folder) { return platform::canWriteFolder(folder); }

// A catalogue text with each `%s` replaced by the next of `args`.
std::string fill(std::string text, std::initializer_list<std::string> args) {
    std::size_t from = 0;
    for (const auto& arg : args) {
        auto pos = text.find("%s", from);
        if (pos == std::string::npos) break;
        text.replace(pos, 2, arg);
        from = pos + arg.size();
    }
    return text;
}

// Cancels the pending automatic save and, unless `rearm` is false or the preference is 0,
// schedules the next one. Reads gui(pref:save:auto, v:autosave:timer); writes v:autosave:timer.
void rearmAutosave(Tcl_Interp* interp, FileUi& ui, bool rearm) {
    Record gui = guiRecord(interp);
    std::string pending = gui.get("v:autosave:timer", "-1");
    if (!pending.empty() && pending != "-1") ui.cancelAutosave(pending);
    int minutes = preferenceInt(interp, "pref:save:auto");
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

    if (preferenceInt(interp, "pref:save:backup") == 1 && mode != SaveMode::Automatic) makeBackup(target);

    SaveOutcome outcome = SaveOutcome::Saved;
    std::string invalidList;  // the box for a value that is no list
    try {
        // A folder that cannot be written is reported here (msg(dlg:cannotWrite)).
        if (!ioSave(interp, target, ui)) outcome = SaveOutcome::NotOpened;
    } catch (const InvalidListError& e) {
        // Not a fault of the program: a plug-in set the value. The box names it.
        outcome = SaveOutcome::InvalidList;
        invalidList = fill(msg(interp, "dlg:invalidList"),
                           {"skating::" + e.record() + "(" + e.key() + ")", e.reason()});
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
    const bool failed = outcome == SaveOutcome::InternalError || outcome == SaveOutcome::InvalidList;
    if (failed) {
        // The file was not written: every key and value goes to the emergency copy.
        std::string emergency = ioSaveDirty(interp, fileName, ui);
        if (outcome == SaveOutcome::InvalidList) {
            if (!emergency.empty()) invalidList += "\n\n" + fill(msg(interp, "dlg:invalidListCopy"), {emergency});
            ui.showError(msg(interp, "dlg:error"), invalidList);
        } else if (!emergency.empty()) {
            ui.showError(msg(interp, "dlg:error"), fill(msg(interp, "dlg:errorWriteBackup"), {emergency}));
        }
    }

    // Saving again in a few minutes would fail the same way.
    if (preferenceInt(interp, "pref:save:auto") != 0) rearmAutosave(interp, ui, !failed);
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
