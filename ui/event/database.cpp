/*
 * Puts the user's side of the names database around the model: loading, saving, import and export
 * are passed on to it, with warnings, questions and a file dialog added here. The flag
 * v:db:modified in the interface record links the steps: the exit path and the change of file read
 * it to decide whether to ask about saving, and a newly chosen file resets it.
 * registerDatabaseCommands makes the functions callable from Tcl, along with a few model calls
 * that need no dialog.
 */
#include "ui/event/database.hpp"
#include "model/preference.hpp"

#include "model/database.hpp"
#include "ui/dialogs.hpp"
#include "ui/shell/window.hpp"

namespace qz::ui {

using tcl::Obj;

void databaseStart(Tcl_Interp* interp) {
    auto warning = model::databaseStart(interp);
    if (!warning) return;
    // Shown once the program is idle, so that it does not interrupt the start-up.
    std::string text = *warning;
    // The lambda keeps its own copy of the text, because it runs after this function has returned
    // and its locals are gone.
    tk::afterIdle(interp, [interp, text] {
        tk::messageBox(interp, {msg(interp, "dlg:information"), text, "warning", "ok", "", ""});
    });
}

void databaseSave(Tcl_Interp* interp) {
    if (auto failed = model::databaseSave(interp)) errorBox(interp, *failed);
}

void databaseSaveAtExit(Tcl_Interp* interp) {
    // Any value but 1 counts as no pending changes, and the exit then goes on without a question.
    if (guiRecord(interp).getInt("v:db:modified") != 1) return;
    if (questionBox(interp, msg(interp, "dlg:modifiedDB"), "yesno", "yes") == "yes") databaseSave(interp);
}

void databaseExport(Tcl_Interp* interp) { tk::clipboardSet(interp, model::databaseExportText(interp)); }

void databaseImport(Tcl_Interp* interp) {
    auto text = tk::clipboardGet(interp);
    // Nothing to import (no text, or a text without a single name) changes nothing.
    if (!text || !model::databaseTextHasNames(interp, *text)) {
        tk::bell(interp);
        return;
    }
    // Replacing the names deletes them: the question says so, and No is the default answer.
    if (model::databaseHasNames(interp) &&
        questionBox(interp, msg(interp, "dlg:replaceDatabase"), "yesno", "no") != "yes")
        return;
    model::databaseImportText(interp, *text);
}

void databaseSetFile(Tcl_Interp* interp) {
    Record gui = guiRecord(interp);
    if (gui.getInt("v:db:modified") == 1) {
        std::string answer = questionBox(interp, msg(interp, "dlg:modifiedDB"), "yesnocancel", "yes");
        // Cancel leaves before the preference, the flag or the names are touched; No goes on
        // without writing.
        if (answer == "cancel") return;
        if (answer == "yes") databaseSave(interp);
    }
    tk::FileDialog dialog;
    dialog.save = true;
    dialog.initialFile = preference(interp, "pref:db");
    dialog.defaultExtension = ".db";
    dialog.fileTypes = {{msg(interp, "fileDatabase"), ".db"}, {msg(interp, "fileAll"), "*"}};
    dialog.parent = topWindow(interp);
    std::string file = tk::fileDialog(interp, dialog);
    // Without a chosen file the flag keeps its value, so changes not saved above stay pending.
    if (file.empty()) return;
    // The preference is set first because databaseStart reads the file it names; the refresh comes
    // last so that it works on the names just loaded.
    gui.set("pref:db", file);
    gui.set("v:db:modified", 0);
    databaseStart(interp);
    model::databaseRefreshWithFile(interp);
}

void registerDatabaseCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, std::function<void(const tcl::Args&)> fn) {
        tcl::defineSkating(interp, name, [fn](const tcl::Args& a) {
            fn(a);
            return Obj();
        });
    };
    def("event:database:start", [interp](const auto&) { databaseStart(interp); });
    def("event:database:save", [interp](const auto&) { databaseSave(interp); });
    def("event:database:refreshWithFile", [interp](const auto&) { model::databaseRefreshWithFile(interp); });
    def("event:database:updateJudges", [interp](const auto& a) { model::databaseUpdateJudges(interp, a.at(0)); });
    def("event:database:updateCouples", [interp](const auto& a) { model::databaseUpdateCouples(interp, a.at(0)); });
    def("event:database:export", [interp](const auto&) { databaseExport(interp); });
    def("event:database:import", [interp](const auto&) { databaseImport(interp); });
    def("options:database:setFile", [interp](const auto&) { databaseSetFile(interp); });
}

}  // namespace qz::ui
