// Opening, saving and discarding an event from the window. The rules (which message, when to
// ask, the backup and automatic-save files) are the file layer's; this file gives them real
// dialogs, the save button's flash and the toolkit's timers, and keeps the tree in step.
#include "i18n/format.hpp"
#include "server/event_server.hpp"
#include "ui/kit/ask.hpp"
#include "ui/dialogs.hpp"
#include "ui/shell/window.hpp"

#include "model/event_ops.hpp"
#include "model/file_reader.hpp"
#include "model/file_save.hpp"
#include "model/file_ui.hpp"

#include <filesystem>

namespace qz::ui {

using tcl::Obj;

namespace {

class TkFileUi : public file::FileUi {
public:
    explicit TkFileUi(Tcl_Interp* interp) : interp_(interp) {}

    void showError(const std::string& title, const std::string& text) override {
        tk::messageBox(interp_, {title, text, "error", "ok", "", ".top"});
    }
    void showInfo(const std::string& title, const std::string& text) override {
        tk::messageBox(interp_, {title, text, "info", "ok", "", ".top"});
    }
    bool askOkCancel(const std::string& title, const std::string& text) override {
        return tk::messageBox(interp_, {title, text, "question", "okcancel", "ok", ".top"}) == "ok";
    }
    std::optional<std::string> askSaveFileName(const std::string& folder, const std::string& initialName) override {
        tk::FileDialog d;
        d.save = true;
        d.initialDir = folder;
        d.initialFile = initialName;
        d.defaultExtension = ".ska";
        d.parent = ".top";
        d.fileTypes = {{msg(interp_, "fileSkating"), ".ska"}, {msg(interp_, "fileAll"), "*"}};
        std::string name = tk::fileDialog(interp_, d);
        if (name.empty()) return std::nullopt;
        return name;
    }
    void fileNameChanged(const std::string& fileName) override { setTitleForFile(interp_, fileName); }
    void flashSaveButton(int ms) override {
        std::string button = guiRecord(interp_).get("w:tb", ".top.tb") + ".save";
        if (!tk::exists(interp_, button)) return;
        std::string normal = tk::cget(interp_, button, "-background");
        tk::configure(interp_, button, {"-background", "aquamarine"});
        tk::update(interp_, true);
        tk::after(interp_, ms, [interp = interp_, button, normal] {
            if (tk::exists(interp, button)) tk::configure(interp, button, {"-background", normal});
        });
    }
    std::string scheduleAutosave(int ms) override {
        return tk::afterCommand(interp_, ms, {"skating::gui:save", 2});
    }
    void cancelAutosave(const std::string& timerId) override { tk::afterCancel(interp_, timerId); }
    void reportInternalError(const std::string& text, const std::string& detail) override {
        if (tcl::hasCommand(interp_, "::bgerror")) {
            tcl::setVar(interp_, "errorInfo", Obj(detail));
            tcl::eval(interp_, {"::bgerror", text});
        } else {
            tk::messageBox(interp_, {msg(interp_, "dlg:error"), msg(interp_, "dlg:bugReport"), "error", "ok", "", ""});
        }
    }

private:
    Tcl_Interp* interp_;
};

// gui:load [file]. Reads: gui(v:filename), gui(v:modified).
// Writes: gui(v:filename, pref:print:html:outputdir, v:modified), the whole event, the tree.
void guiLoad(Tcl_Interp* interp, std::string fileName) {
    Record gui = guiRecord(interp);
    if (fileName.empty()) {
        if (!file::guiCheckSave(interp, file::fileUi(interp))) return;
        tk::FileDialog d;
        d.parent = ".top";
        d.fileTypes = {{msg(interp, "fileSkating"), ".ska"}, {msg(interp, "fileAll"), "*"}};
        std::string current = gui.get("v:filename");
        if (!current.empty() && current != msg(interp, "noName"))
            d.initialDir = std::filesystem::absolute(current).parent_path().generic_string();
        fileName = tk::fileDialog(interp, d);
        if (fileName.empty()) return;
    }
    // Two programs never write one event: a file another program holds is not opened.
    if (std::string refused = server::lockEvent(interp, fileName); !refused.empty()) {
        ask::error(interp, refused);
        return;
    }
    // The server served the event being closed.
    server::stopServer(interp);
    // The tabs go before the records are discarded: a field bound to a record would otherwise
    // bring the old event's value back into the new one.
    deleteAllTabs(interp);
    file::LoadResult r = file::ioLoad(interp, fileName, file::fileUi(interp));
    if (!r.opened) {
        clearSelection(interp);
        return;
    }
    gui.set("v:filename", fileName);
    // Sheets received from the adjudicators after the last save come back from the journal.
    const int replayed = server::replayJournal(interp, fileName);
    std::string folder = std::filesystem::absolute(fileName).parent_path().generic_string();
    gui.set("pref:print:html:outputdir", folder + "/web");
    gui.set("v:modified", 0);
    if (replayed > 0) gui.set("v:modified", 1);
    setTitleForFile(interp, fileName);
    clearSelection(interp);
    redisplay(interp);
    if (replayed > 0) ask::info(interp, i18n::formatMessage(interp, "server:replayed", {std::to_string(replayed)}));
}

// gui:new [check]. Writes: every record of the event, gui(v:filename, v:modified, selection).
void guiNew(Tcl_Interp* interp, bool check) {
    if (check && !file::guiCheckSave(interp, file::fileUi(interp))) return;
    server::stopServer(interp);
    server::unlockEvent(interp);
    deleteAllTabs(interp);
    model::newEvent(interp);
    if (mainWindowExists(interp)) {
        const std::string tree = treePath(interp);
        tk::call(interp, {tree, "delete", tk::call(interp, {tree, "nodes", "root"})});
        tk::call(interp, {"wm", "title", topWindow(interp), "Qzware"});
    }
    clearSelection(interp);
    redisplay(interp);
    if (check) tcl::eval(interp, {"skating::gui:newQuick:dialog"});
}

}  // namespace

void registerFileCommands(Tcl_Interp* interp) {
    file::setFileUi(interp, std::make_shared<TkFileUi>(interp));
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    def("gui:load", [interp](const tcl::Args& a) {
        if (a.size() > 1) throw tcl::Error("wrong # args: should be \"gui:load ?filename?\"");
        guiLoad(interp, a.empty() ? std::string() : a[0]);
        return Obj();
    });
    def("gui:new", [interp](const tcl::Args& a) {
        if (a.size() > 1) throw tcl::Error("wrong # args: should be \"gui:new ?check?\"");
        guiNew(interp, a.empty() || a[0] != "0");
        return Obj();
    });
}

}  // namespace qz::ui
