// The event server: the HTTP layer (http.hpp) with the routes of the adjudicators' devices on
// the sheet desk (desk.hpp), one per interpreter, started and stopped by the scrutineer (the
// toolbar button, the options page, `qzcli serve`). Off until started.
//
//   std::string error = server::startServer(interp, {.address = "192.168.1.10", .port = 8080});
//   if (server::EventServer* s = server::eventServer(interp)) s->desk().reopen(...);
//   server::stopServer(interp);
//
// Adding routes. Every route of the program is installed when a server starts, by the
// installers registered once at start-up (in the layer that owns them):
//
//   server::addRouteInstaller([](server::EventServer& s) {
//       s.http().route({.method = "GET", .path = "/screen", .handler = [&s](const server::Request& r) {
//           return server::Response::html(screenPage(s.interp()));   // on the interpreter's thread
//       }});
//   });
//
// A handler with onInterpreter (the default) runs on the interpreter's thread and may read and
// write the records; one without runs on the connection's thread and must not touch them (a
// stream is fed from the interpreter's side through its own queue).
#pragma once

#include "server/desk.hpp"
#include "server/http.hpp"
#include "platform/platform.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qz::server {

struct ServerSettings {
    std::string address = "127.0.0.1";
    int port = 8080;
    Limits limits{};
};

class EventServer {
public:
    EventServer(Tcl_Interp* interp, const std::string& eventFile, Limits limits);
    Tcl_Interp* interp() const { return interp_; }
    HttpServer& http() { return http_; }
    SheetDesk& desk() { return desk_; }
    // The address devices reach: http://<address>:<port>
    std::string base() const;
    // The link of an access card: <base>/j/<token>
    std::string link(const std::string& token) const { return base() + "/j/" + token; }

private:
    Tcl_Interp* interp_;
    // The desk outlives the HTTP layer: destroying the server stops listening first.
    SheetDesk desk_;
    HttpServer http_;
};

// The running server of an interpreter, or null.
EventServer* eventServer(Tcl_Interp* interp);
// Starts the server on the event file gui(v:filename) (it must have been saved: the access
// file and the journal live beside it). Gives an empty text, or why it did not start.
std::string startServer(Tcl_Interp* interp, const ServerSettings& settings);
void stopServer(Tcl_Interp* interp);
// The event was saved under another name while the server ran: the adjudicators' tokens go
// with it (copied beside the new file unless it has its own), and the server starts again on
// the new file, same address and port, so the printed cards keep working and the new file's
// journal records what comes next. Gives an empty text, or why it could not start again.
std::string followEventFile(Tcl_Interp* interp, const std::string& newFile);

using RouteInstaller = std::function<void(EventServer&)>;
void addRouteInstaller(RouteInstaller installer);

// What the window does when the server wrote marks or a sheet's state changed; headless, nothing.
struct ServerHooks {
    std::function<void(Tcl_Interp*, const SheetForm&)> marksWritten;
    std::function<void(Tcl_Interp*)> changed;  // sheets, contacts, or the server started or stopped
};
void setServerHooks(ServerHooks hooks);

// The lock of the event file open in this interpreter (<base>.lock beside it): two programs
// never write one event. Taking the lock of another file releases the one held. Gives an
// empty text, or the message saying which program holds it.
std::string lockEvent(Tcl_Interp* interp, const std::string& eventFile);
void unlockEvent(Tcl_Interp* interp);
std::string lockPathFor(const std::string& eventFile);

// The commands of the server: server:start ?address? ?port?, server:stop, server:status
// (running address port), server:link judge, server:reopen|take|keep competition round dance
// judge, server:revoke judge; and the save listener of the journal.
void registerServerCommands(Tcl_Interp* interp);

// The adjudicator's pages (page.cpp): the start page with its code form, the sheets page, its
// script and its style sheet.
std::string codePage(Tcl_Interp* interp, const std::string& error);
const std::string& sheetsPage();
const std::string& sheetsScript();
const std::string& sheetsStyle();

}  // namespace qz::server
