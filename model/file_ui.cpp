#include "model/file_ui.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"

#include <iostream>

namespace qz::file {

// ---- HeadlessFileUi ----------------------------------------------------------------------

void HeadlessFileUi::showError(const std::string& title, const std::string& text) {
    log.push_back("error: " + title + ": " + text);
    if (echo) *echo << title << ": " << text << "\n";
}

void HeadlessFileUi::showInfo(const std::string& title, const std::string& text) {
    log.push_back("info: " + title + ": " + text);
    if (echo) *echo << title << ": " << text << "\n";
}

bool HeadlessFileUi::askOkCancel(const std::string& title, const std::string& text) {
    log.push_back("question: " + title + ": " + text);
    return questionAnswer;
}

std::optional<std::string> HeadlessFileUi::askSaveFileName(const std::string& folder,
                                                           const std::string& initialName) {
    log.push_back("dialog: " + folder + " " + initialName);
    return saveFileName;
}

void HeadlessFileUi::fileNameChanged(const std::string& fileName) {
    log.push_back("filename: " + fileName);
}

void HeadlessFileUi::flashSaveButton(int ms) { log.push_back("flash: " + std::to_string(ms)); }

std::string HeadlessFileUi::scheduleAutosave(int ms) {
    std::string id = "after#" + std::to_string(nextTimer_++);
    log.push_back("schedule: " + std::to_string(ms) + " -> " + id);
    pendingTimer = id;
    pendingDelayMs = ms;
    return id;
}

void HeadlessFileUi::cancelAutosave(const std::string& timerId) {
    log.push_back("cancel: " + timerId);
    if (timerId == pendingTimer) {
        pendingTimer.clear();
        pendingDelayMs = 0;
    }
}

void HeadlessFileUi::reportInternalError(const std::string& text, const std::string& detail) {
    log.push_back("internal: " + text + ": " + detail);
    if (echo) *echo << text << ": " << detail << "\n";
}

std::vector<std::string> HeadlessFileUi::entries(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// ---- The default: Tk boxes when Tk is there, stderr otherwise ----------------------------

namespace {

bool hasCommand(Tcl_Interp* interp, const char* name) {
    return !tcl::eval(interp, {"info", "commands", name}).str().empty();
}

class InterpFileUi : public FileUi {
public:
    explicit InterpFileUi(Tcl_Interp* interp) : interp_(interp) {}

    void showError(const std::string& title, const std::string& text) override {
        box("error", "ok", title, text);
    }
    void showInfo(const std::string& title, const std::string& text) override {
        box("info", "ok", title, text);
    }
    bool askOkCancel(const std::string& title, const std::string& text) override {
        return box("question", "okcancel", title, text) == "ok";
    }
    std::optional<std::string> askSaveFileName(const std::string& folder,
                                               const std::string& initialName) override {
        if (!hasCommand(interp_, "tk_getSaveFile")) return std::nullopt;
        tcl::Obj types = tcl::list({tcl::list({msg(interp_, "fileSkating"), ".ska"}),
                                    tcl::list({msg(interp_, "fileAll"), "*"})});
        std::string name = tcl::eval(interp_, {"tk_getSaveFile", "-initialdir", folder,
                                               "-initialfile", initialName, "-defaultextension",
                                               ".ska", "-filetypes", types})
                               .str();
        if (name.empty()) return std::nullopt;
        return name;
    }
    void fileNameChanged(const std::string& fileName) override {
        if (!hasCommand(interp_, "wm")) return;
        std::string tail = tcl::eval(interp_, {"file", "tail", fileName}).str();
        tcl::eval(interp_, {"wm", "title", ".", "QZ - Qzware    [" + tail + "]"});
    }
    void flashSaveButton(int) override {}
    std::string scheduleAutosave(int ms) override {
        return tcl::eval(interp_, {"after", tcl::Obj(ms), tcl::list({"skating::gui:save", "2"})})
            .str();
    }
    void cancelAutosave(const std::string& timerId) override {
        tcl::eval(interp_, {"after", "cancel", timerId});
    }
    void reportInternalError(const std::string& text, const std::string& detail) override {
        if (hasCommand(interp_, "::bgerror")) {
            tcl::setVar(interp_, "errorInfo", tcl::Obj(detail));
            tcl::eval(interp_, {"::bgerror", text});
        } else {
            std::cerr << text << ": " << detail << "\n";
        }
    }

private:
    std::string box(const char* icon, const char* type, const std::string& title,
                    const std::string& text) {
        if (!hasCommand(interp_, "tk_messageBox")) {
            std::cerr << title << ": " << text << "\n";
            return "ok";
        }
        return tcl::eval(interp_, {"tk_messageBox", "-icon", icon, "-type", type, "-default", "ok",
                                   "-title", title, "-message", text})
            .str();
    }

    Tcl_Interp* interp_;
};

constexpr const char* kAssocKey = "qz::file::ui";

struct UiHolder {
    std::shared_ptr<FileUi> ui;
};

void deleteHolder(ClientData cd, Tcl_Interp*) { delete static_cast<UiHolder*>(cd); }

}  // namespace

void setFileUi(Tcl_Interp* interp, std::shared_ptr<FileUi> ui) {
    auto* holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder) {
        holder = new UiHolder;
        Tcl_SetAssocData(interp, kAssocKey, deleteHolder, holder);
    }
    holder->ui = std::move(ui);
}

FileUi& fileUi(Tcl_Interp* interp) {
    auto* holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder || !holder->ui) {
        setFileUi(interp, std::make_shared<InterpFileUi>(interp));
        holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    }
    return *holder->ui;
}

}  // namespace qz::file
