/*
 * Carries the requests of the file operations for boxes, names, timers and error reports to one of
 * two receivers. The first notes each request as a line in its log and answers from preset fields,
 * the second passes them to the interpreter's display, its timers and its background error
 * handler. Each interpreter keeps one current receiver in its association data: setFileUi replaces
 * it, and fileUi returns it, creating the second kind when none is set.
 */
#include "model/file_ui.hpp"

#include "model/command.hpp"
#include "model/display.hpp"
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
    // Ids count up from after#0, so a second call gives after#1. Only the latest is remembered as
    // pending; scheduling again without a cancel replaces it silently.
    std::string id = "after#" + std::to_string(nextTimer_++);
    log.push_back("schedule: " + std::to_string(ms) + " -> " + id);
    pendingTimer = id;
    pendingDelayMs = ms;
    return id;
}

void HeadlessFileUi::cancelAutosave(const std::string& timerId) {
    log.push_back("cancel: " + timerId);
    // A stale id is logged but changes nothing: with after#1 pending, cancelling after#0 leaves
    // after#1 and its delay in place.
    if (timerId == pendingTimer) {
        pendingTimer.clear();
        pendingDelayMs = 0;
    }
}

void HeadlessFileUi::reportInternalError(const std::string& text, const std::string& detail) {
    log.push_back("internal: " + text + ": " + detail);
    if (echo) *echo << text << ": " << detail << "\n";
}

// Keeps the order of the log. A line shorter than the prefix never matches, and an empty prefix
// returns the whole log.
std::vector<std::string> HeadlessFileUi::entries(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// ---- The default: the interpreter's display, no dialogs ----------------------------------

namespace {

// Until the window installs its own, boxes go to the interpreter's display (stderr without a
// window), the save dialog is cancelled and the title is left alone.
class InterpFileUi : public FileUi {
public:
    explicit InterpFileUi(Tcl_Interp* interp) : interp_(interp) {}

    void showError(const std::string& title, const std::string& text) override {
        display(interp_).message("error", title, text);
    }
    void showInfo(const std::string& title, const std::string& text) override {
        display(interp_).message("info", title, text);
    }
    bool askOkCancel(const std::string& title, const std::string& text) override {
        return display(interp_).question("okcancel", title, text);
    }
    std::optional<std::string> askSaveFileName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void fileNameChanged(const std::string&) override {}
    void flashSaveButton(int) override {}
    std::string scheduleAutosave(int ms) override {
        // The command and its mode go in as one list element, so the timer gets a single
        // well-formed script. The name is qualified because Tcl runs it at global level, and the
        // result is the id that cancelAutosave needs.
        return tcl::eval(interp_, {"after", tcl::Obj(ms), tcl::list({"skating::gui:save", "2"})})
            .str();
    }
    void cancelAutosave(const std::string& timerId) override {
        tcl::eval(interp_, {"after", "cancel", timerId});
    }
    void reportInternalError(const std::string& text, const std::string& detail) override {
        if (tcl::hasCommand(interp_, "::bgerror")) {
            // The handler takes only the message as argument, so the detail travels in errorInfo
            // and must be set before the call.
            tcl::setVar(interp_, "errorInfo", tcl::Obj(detail));
            tcl::eval(interp_, {"::bgerror", text});
        } else {
            std::cerr << text << ": " << detail << "\n";
        }
    }

private:
    Tcl_Interp* interp_;
};

constexpr const char* kAssocKey = "qz::file::ui";

// Association data holds one raw pointer; this wrapper lets the shared pointer behind it change
// without registering again.
struct UiHolder {
    std::shared_ptr<FileUi> ui;
};

// Tcl calls this when the interpreter is deleted. It drops only the holder's share, so a FileUi
// also owned elsewhere lives on.
void deleteHolder(ClientData cd, Tcl_Interp*) { delete static_cast<UiHolder*>(cd); }

}  // namespace

// A null ui is accepted and brings the default back at the next fileUi call.
void setFileUi(Tcl_Interp* interp, std::shared_ptr<FileUi> ui) {
    auto* holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder) {
        holder = new UiHolder;
        Tcl_SetAssocData(interp, kAssocKey, deleteHolder, holder);
    }
    holder->ui = std::move(ui);
}

// The reference is borrowed: installing another FileUi can destroy the object, so fetch it again
// afterwards.
FileUi& fileUi(Tcl_Interp* interp) {
    auto* holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    if (!holder || !holder->ui) {
        setFileUi(interp, std::make_shared<InterpFileUi>(interp));
        // Looked up again because setFileUi may just have created the holder.
        holder = static_cast<UiHolder*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
    }
    return *holder->ui;
}

}  // namespace qz::file
