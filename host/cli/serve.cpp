// qzcli serve: the event server headless.
#include "host/cli/serve.hpp"

#include "i18n/format.hpp"
#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"
#include "model/preference.hpp"
#include "model/record.hpp"
#include "output/html/html_live.hpp"
#include "platform/platform.hpp"
#include "server/event_server.hpp"

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <ostream>

namespace qz::cli {

namespace {

// Set in the signal handler and polled by the event loop in run; atomic because the signal can
// arrive at any moment.
std::atomic<bool> stopRequested{false};
Tcl_AsyncHandler wake = nullptr;

// Does only what a signal handler may do: it sets the flag and marks the async handler. The mark
// makes a waiting Tcl_DoOneEvent return, so that the loop looks at the flag.
extern "C" void onSignal(int) {
    stopRequested = true;
    if (wake) Tcl_AsyncMark(wake);
}

// Saves the event at once or after a short pause. The pointers are borrowed, and the timer holds
// the object's address, so a Saver must neither move nor end while a save is pending.
struct Saver {
    Tcl_Interp* interp;
    std::string path;
    file::HeadlessFileUi* ui;
    std::ostream* err;
    Tcl_TimerToken pending = nullptr;

    void save() {
        // The timer that led here has already fired, so its token must not be deleted later.
        pending = nullptr;
        try {
            // The modified mark is cleared only after a successful save; a failed one leaves it
            // for the check at the end of run.
            if (!file::ioSave(interp, path, *ui)) *err << "qzcli serve: the event could not be saved\n";
            else guiRecord(interp).set("v:modified", 0);
        } catch (const std::exception& e) {
            *err << "qzcli serve: the event could not be saved: " << e.what() << "\n";
        }
    }
    // Shortly after the last sheet: a burst of sheets is one save.
    void soon() {
        // Each call starts the wait again: sheets at 0, 300 and 600 ms lead to one save at 1100
        // ms.
        if (pending) Tcl_DeleteTimerHandler(pending);
        pending = Tcl_CreateTimerHandler(500, [](ClientData d) { static_cast<Saver*>(d)->save(); }, this);
    }
};

}  // namespace

void ServeCommand::declare(CLI::App& app) {
    app.add_option("FILE.ska", file_, "the competition file, locked while the server runs")->required();
    app.add_option("--address", address_, "the address listened on (default: pref:server:address)")->type_name("A");
    app.add_option("--port", port_, "the port (default: pref:server:port)")->type_name("P");
    app.add_option("--live", live_, "keep the results site in this folder up to date and serve it at /")->type_name("DIR");
}

// Returns 2 for a port that cannot be read, 1 when the lock, the file, the live site or the server
// fails, and 0 after a requested stop.
int ServeCommand::run(std::ostream& out, std::ostream& err) {
    const std::string &file = file_, &address = address_, &port = port_;
    Tcl_Interp* interp = newInterpreter({});
    Record gui = guiRecord(interp);
    server::ServerSettings settings;
    settings.address = address.empty() ? preference(interp, "pref:server:address") : address;
    try {
        settings.port = port.empty() ? preferenceInt(interp, "pref:server:port") : std::stoi(port);
    } catch (const std::exception&) {
        err << "qzcli serve: the port must be a number from 1 to 65535\n";
        return 2;
    }
    // The lock first: a second program must not even read a journal another one writes.
    if (std::string error = server::lockEvent(interp, file); !error.empty()) {
        err << "qzcli serve: " << error << "\n";
        return 1;
    }
    file::HeadlessFileUi ui;
    ui.echo = &err;
    file::LoadResult loaded = file::ioLoad(interp, file, ui);
    if (!loaded.opened) return 1;
    gui.set("v:filename", file);
    Saver saver{interp, file, &ui, &err};
    // The journal is replayed onto the loaded event, so it must follow the load; the result is
    // saved directly, without the timer.
    if (int n = server::replayJournal(interp, file); n > 0) {
        err << i18n::formatMessage(interp, "server:replayed", {std::to_string(n)}) << "\n";
        saver.save();
    }
    server::setServerHooks({.marksWritten = [&saver](Tcl_Interp*, const server::SheetForm&) { saver.soon(); },
                            .changed = {}});
    if (!live_.empty()) {
        if (std::string error = output::html::liveStart(interp, live_); !error.empty()) {
            err << "qzcli serve: the live site cannot start: " << error << "\n";
            return 1;
        }
        output::html::liveRunToEnd(interp);
    }
    if (std::string error = server::startServer(interp, settings); !error.empty()) {
        err << "qzcli serve: " << error << "\n";
        return 1;
    }
    out << "serving " << file << " on " << server::eventServer(interp)->base() << std::endl;
    // Created before the signals are hooked, since onSignal could not wake the loop without it. It
    // hands the completion code back unchanged, so an interrupted script keeps its result.
    wake = Tcl_AsyncCreate([](ClientData, Tcl_Interp*, int code) { return code; }, nullptr);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    server::stopServer(interp);
    output::html::liveStop(interp);
    // The loop has ended and would no longer serve the timer, so its save is dropped and made
    // directly below if the event is still marked as modified.
    if (saver.pending) Tcl_DeleteTimerHandler(saver.pending);
    if (gui.getInt("v:modified", 0)) saver.save();
    out << "stopped" << std::endl;
    return 0;
}

}  // namespace qz::cli
