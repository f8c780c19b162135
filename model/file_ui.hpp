// What the competition file operations need from whoever drives them: message boxes, the save
// dialog, the save button's flash, the automatic-save timer and the internal-error report.
//
// The window implements FileUi with real dialogs and `after` timers; qzcli and the tests use
// HeadlessFileUi, which answers from preset values and records everything it was asked to show.
// The file operations themselves (model/file_reader.hpp, file_writer.hpp, file_save.hpp) hold
// every rule: which message, which title, when to stop; a FileUi only shows and schedules.
#pragma once

#include <tcl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qz::file {

class FileUi {
public:
    virtual ~FileUi() = default;

    // Message boxes with one OK button (titles and texts already taken from the catalogue).
    virtual void showError(const std::string& title, const std::string& text) = 0;
    virtual void showInfo(const std::string& title, const std::string& text) = 0;
    // A question box with OK and Cancel, default OK; true only for OK.
    virtual bool askOkCancel(const std::string& title, const std::string& text) = 0;
    // The save dialog (file types .ska and all files, default extension .ska), starting in
    // `folder` with `initialName`; nullopt when cancelled.
    virtual std::optional<std::string> askSaveFileName(const std::string& folder,
                                                       const std::string& initialName) = 0;
    // The event's file name changed (the window sets its title from it).
    virtual void fileNameChanged(const std::string& fileName) = 0;
    // Turns the toolbar's save button aquamarine for `ms` milliseconds.
    virtual void flashSaveButton(int ms) = 0;
    // Schedules the automatic save (the save sequence in mode 2) after `ms` milliseconds and
    // returns the id of the pending save; cancelAutosave forgets a pending one.
    virtual std::string scheduleAutosave(int ms) = 0;
    virtual void cancelAutosave(const std::string& timerId) = 0;
    // The internal-error report (bug report file and message box): `text` is the report's
    // heading ("CRITICAL"), `detail` the error that caused it.
    virtual void reportInternalError(const std::string& text, const std::string& detail) = 0;
};

// A FileUi without a display: answers come from the public fields, and every request is
// recorded in `log` as one line ("error: <title>: <text>", "info: ...", "question: ...",
// "dialog: <folder> <name>", "filename: ...", "flash: <ms>", "schedule: <ms> -> <id>",
// "cancel: <id>", "internal: <text>: <detail>"). When `echo` is set, errors, informations
// and internal errors are also printed to it (qzcli prints them on stderr).
class HeadlessFileUi : public FileUi {
public:
    std::optional<std::string> saveFileName;  // the answer of the save dialog
    bool questionAnswer = true;               // the answer of question boxes
    std::vector<std::string> log;
    std::ostream* echo = nullptr;

    // The pending automatic save, empty when none; timers are never fired by themselves.
    std::string pendingTimer;
    int pendingDelayMs = 0;

    void showError(const std::string& title, const std::string& text) override;
    void showInfo(const std::string& title, const std::string& text) override;
    bool askOkCancel(const std::string& title, const std::string& text) override;
    std::optional<std::string> askSaveFileName(const std::string& folder,
                                               const std::string& initialName) override;
    void fileNameChanged(const std::string& fileName) override;
    void flashSaveButton(int ms) override;
    std::string scheduleAutosave(int ms) override;
    void cancelAutosave(const std::string& timerId) override;
    void reportInternalError(const std::string& text, const std::string& detail) override;

    // Lines of `log` that start with `prefix`.
    std::vector<std::string> entries(const std::string& prefix) const;

private:
    int nextTimer_ = 0;
};

// The FileUi that the interpreter commands `skating::io:load`, `io:save` and `io:saveDirty`
// report through. Until one is installed they use a default that shows boxes through the
// interpreter's display (model/display.hpp), has no save dialog and no title, and reports
// internal errors through `bgerror` when it exists, otherwise to stderr.
void setFileUi(Tcl_Interp* interp, std::shared_ptr<FileUi> ui);
FileUi& fileUi(Tcl_Interp* interp);

}  // namespace qz::file
