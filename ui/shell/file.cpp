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
#include "model/file_recovery.hpp"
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
    void fileNameChanged(const std::string& fileName) override {
        setTitleForFile(interp_, fileName);
        file::rememberLastEvent(interp_, fileName);
    }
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

// When `fileName` has an automatic or emergency copy newer than itself, asks whether to open
// that copy instead (default: yes), naming where it is; the copy when the answer is yes.
std::optional<std::string> offerNewerCopy(Tcl_Interp* interp, const std::string& fileName) {
    std::optional<file::NewerCopy> copy = file::newerCopy(fileName);
    if (!copy) return std::nullopt;
    std::string text = msg(interp, "dlg:newerCopy");
    std::size_t from = 0;
    for (const std::string& arg : {copy->path, copy->saved, fileName}) {
        auto at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, arg);
        from = at + arg.size();
    }
    const std::string answer =
        tk::messageBox(interp, {msg(interp, "dlg:question"), text, "question", "yesno", "yes", ".top"});
    if (answer != "yes") return std::nullopt;
    return copy->path;
}

// Opens `fileName`, or its copy `copy` in its place: the event then keeps the file's name and
// is marked modified, since the file itself does not hold it. A copy that cannot be read (the
// box says why) leaves the file itself to be opened.
void openEvent(Tcl_Interp* interp, const std::string& fileName, std::optional<std::string> copy) {
    Record gui = guiRecord(interp);
    // The server served the event being closed.
    server::stopServer(interp);
    // The tabs go before the records are discarded: a field bound to a record would otherwise
    // bring the old event's value back into the new one.
    deleteAllTabs(interp);
    file::LoadResult r = file::ioLoad(interp, copy ? *copy : fileName, file::fileUi(interp));
    if (!r.opened && copy) {
        copy.reset();
        r = file::ioLoad(interp, fileName, file::fileUi(interp));
    }
    if (!r.opened) {
        clearSelection(interp);
        return;
    }
    gui.set("v:filename", fileName);
    const bool named = fileName != msg(interp, "noName");
    // Sheets received from the adjudicators after the last save come back from the journal.
    const int replayed = named ? server::replayJournal(interp, fileName) : 0;
    if (named) {
        std::string folder = std::filesystem::absolute(fileName).parent_path().generic_string();
        gui.set("pref:print:html:outputdir", folder + "/web");
        file::rememberLastEvent(interp, fileName);
    }
    gui.set("v:modified", copy || replayed > 0 ? 1 : 0);
    setTitleForFile(interp, fileName);
    clearSelection(interp);
    redisplay(interp);
    if (replayed > 0) ask::info(interp, i18n::formatMessage(interp, "server:replayed", {std::to_string(replayed)}));
}

// Takes the lock of the event file (the box says which program holds it otherwise).
bool takeEvent(Tcl_Interp* interp, const std::string& fileName) {
    if (std::string refused = server::lockEvent(interp, fileName); !refused.empty()) {
        ask::error(interp, refused);
        return false;
    }
    return true;
}

// gui:load:recover, at a start without a file: when the event opened or saved last, or else the
// unnamed event of the working folder, has a newer automatic or emergency copy, offers to open
// it. 1 when the copy was opened.
bool guiLoadRecover(Tcl_Interp* interp) {
    std::vector<std::string> candidates;
    if (std::string last = file::lastEvent(interp); !last.empty()) candidates.push_back(last);
    candidates.push_back(msg(interp, "noName"));
    for (const auto& c : candidates) {
        if (!file::newerCopy(c)) continue;
        if (c != msg(interp, "noName") && !takeEvent(interp, c)) return false;
        std::optional<std::string> copy = offerNewerCopy(interp, c);
        if (!copy) return false;
        openEvent(interp, c, copy);
        return true;
    }
    return false;
}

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
    if (!takeEvent(interp, fileName)) return;
    openEvent(interp, fileName, offerNewerCopy(interp, fileName));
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
    def("gui:load:recover", [interp](const tcl::Args& a) {
        a.expect(0, 0, "");
        return Obj(guiLoadRecover(interp) ? 1 : 0);
    });
    def("gui:new", [interp](const tcl::Args& a) {
        if (a.size() > 1) throw tcl::Error("wrong # args: should be \"gui:new ?check?\"");
        guiNew(interp, a.empty() || a[0] != "0");
        return Obj();
    });
}

}  // namespace qz::ui
