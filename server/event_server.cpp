/*
 * Keeps at most one running server per Tcl interpreter and ties together its HTTP layer, its sheet
 * desk and the lock of the event file. A start locks the saved file, builds the server, installs
 * the adjudicators' routes and then the registered ones, begins to listen and at last enters the
 * server in the table. A device's sheet is authenticated by its token, parsed from JSON, judged by
 * the desk and answered once the journal is flushed. Following the event to another file is a stop
 * and a new start. The Tcl commands end in these same functions or in the desk of the running
 * server.
 */
#include "server/event_server.hpp"
#include "model/preference.hpp"

#include "i18n/format.hpp"
#include "model/command.hpp"
#include "model/file_writer.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"

#include <map>
#include <set>
#include <stdexcept>

namespace qz::server {

namespace {

// An entry owns its server. Erasing it destroys the server, so a pointer got from eventServer()
// must not be kept across a stop.
std::map<Tcl_Interp*, std::unique_ptr<EventServer>>& servers() {
    static std::map<Tcl_Interp*, std::unique_ptr<EventServer>> s;
    return s;
}

// Kept apart from the servers because the lock belongs to the open event: stopServer() leaves it
// in place, and a later start for the same file finds it held.
std::map<Tcl_Interp*, std::unique_ptr<platform::FileLock>>& locks() {
    static std::map<Tcl_Interp*, std::unique_ptr<platform::FileLock>> l;
    return l;
}

// A static inside a function exists from its first use, so an installer can be registered from
// another file's start-up code whatever the order of initialization.
std::vector<RouteInstaller>& installers() {
    static std::vector<RouteInstaller> i;
    return i;
}

ServerHooks& hooks() {
    static ServerHooks h;
    return h;
}

// Headless, no hook is set, and calling an empty std::function would throw.
void notifyChanged(Tcl_Interp* interp) {
    if (hooks().changed) hooks().changed(interp);
}

// Sends both the message key, which a program can compare, and the formatted text, which a person
// can read; arg fills the text's placeholder.
std::string errorJson(Tcl_Interp* interp, const std::string& key, const std::string& arg = {}) {
    JsonWriter w;
    w.beginObject().key("key").value(key).key("error").value(i18n::formatMessage(interp, key, {arg})).endObject();
    return w.str();
}

// Gives what follows the prefix, so "Bearer abc" gives "abc". A missing header or another scheme
// gives an empty text, which authenticate below treats as no token.
std::string bearer(const Request& r) {
    const std::string h = r.header("authorization");
    const std::string prefix = "Bearer ";
    return h.compare(0, prefix.size(), prefix) == 0 ? h.substr(prefix.size()) : std::string();
}

// The texts the adjudicator's page shows, in the scrutineer's language.
const char* const kPageTexts[] = {
    "server:page:title", "server:page:noSheets", "server:page:crosses", "server:page:places",
    "server:page:heat", "server:page:prequalified", "server:page:excluded", "server:page:send",
    "server:page:sending", "server:page:received", "server:page:held", "server:page:kept",
    "server:page:offline", "server:page:back", "server:page:clear", "server:page:judge",
    "server:page:waiting", "server:page:place", "server:page:finalHelp",
};

// Appends one object to a writer the caller has already placed inside an array; the begin and end
// calls must stay balanced or the whole answer is broken.
void writeSheetJson(JsonWriter& w, const SheetForm& f, const SheetStatus& s) {
    w.beginObject()
        .key("competition").value(f.competition)
        .key("label").value(f.competitionLabel)
        .key("round").value(f.round)
        .key("roundName").value(f.roundName)
        .key("dance").value(f.dance)
        .key("final").value(f.final)
        .key("required").value(f.required)
        .key("heats").value(f.heats);
    w.key("couples").beginArray();
    for (const SheetCouple& c : f.couples)
        w.beginObject().key("n").value(c.number).key("heat").value(c.heat).key("fixed").value(c.fixed).endObject();
    w.endArray();
    w.key("state").value(stateName(s.state));
    // Zero means nothing has happened to the sheet yet, so the time is left out instead of being
    // shown as a clock time.
    if (s.ms) w.key("time").value(clockText(s.ms));
    // The device gets back the marks it sent only while they are received or held. For a waiting
    // or kept sheet the field is absent.
    if (s.state == SheetState::Received || s.state == SheetState::Held) {
        w.key("marks").beginArray();
        for (const auto& [couple, mark] : s.marks) w.beginArray().value(couple).value(mark).endArray();
        w.endArray();
    }
    w.endObject();
}

// The JSON of a sent sheet: {"competition", "round", "dance", "marks": [[couple, mark], ...]}.
bool parseSheet(const std::string& body, std::string& competition, std::string& round, std::string& dance,
                SheetMarks& marks, std::string& error) {
    // Checks the shape of the body and nothing more; whether the sheet and its couples fit the
    // event is left to desk.receive(). On false the output arguments may be partly filled and must
    // not be used.
    auto j = parseJson(body, error);
    if (!j) return false;
    auto text = [&](const char* k, std::string& out) {
        const Json* v = j->find(k);
        // An empty name or one above 200 bytes counts as missing, which bounds what is handed on
        // to the desk.
        if (!v || !v->isString() || v->string.empty() || v->string.size() > 200) return false;
        out = v->string;
        return true;
    };
    // The object test comes first, so the short circuit keeps the field lookups away from a body
    // that is an array or a plain value.
    if (!j->isObject() || !text("competition", competition) || !text("round", round) || !text("dance", dance)) {
        error = "competition, round and dance expected";
        return false;
    }
    const Json* m = j->find("marks");
    if (!m || !m->isArray() || m->array.size() > 2000) {
        error = "marks expected";
        return false;
    }
    for (const Json& pair : m->array) {
        // The couple is a text and the mark a number: ["12", 1] passes, while [12, 1] refuses the
        // whole sheet.
        if (!pair.isArray() || pair.array.size() != 2 || !pair.array[0].isString() || !pair.array[1].isNumber()) {
            error = "each mark is [couple, number]";
            return false;
        }
        marks.emplace_back(pair.array[0].string, pair.array[1].number);
    }
    return true;
}

// The handlers keep a reference to the desk. It stays valid because the same EventServer owns both
// the desk and the HTTP layer that holds the handlers.
void installAdjudicatorRoutes(EventServer& s) {
    Tcl_Interp* interp = s.interp();
    HttpServer& http = s.http();
    SheetDesk& desk = s.desk();
    // The start page: a code typed by hand leads to the adjudicator's link.
    http.route({.method = "GET", .path = "/j", .handler = [interp](const Request& r) {
        auto it = r.query.find("code");
        if (it == r.query.end()) return Response::html(codePage(interp, {}));
        const std::string code = normalizeCode(it->second);
        // The code is measured after normalizing, and one of the wrong length gets the form again
        // with an error. The right length proves nothing yet: the token itself is looked up when
        // the page calls the API.
        if (code.size() != 26) return Response::html(codePage(interp, msg(interp, "server:badToken")));
        Response out;
        // 303 makes the browser fetch the new address with GET, so a typed code ends on the same
        // link as a printed card.
        out.status = 303;
        out.headers.emplace_back("Location", "/j/" + code);
        return out;
    }});
    // The page is the same for every token, so it needs no records and is served on the
    // connection's thread, even while the interpreter is busy.
    http.route({.method = "GET", .path = "/j/", .prefix = true, .onInterpreter = false,
                .handler = [](const Request&) { return Response::html(sheetsPage()); }});
    http.route({.method = "GET", .path = "/static/sheets.js", .onInterpreter = false, .handler = [](const Request&) {
        Response r = Response::text(200, sheetsScript());
        r.contentType = "text/javascript; charset=utf-8";
        return r;
    }});
    http.route({.method = "GET", .path = "/static/sheets.css", .onInterpreter = false, .handler = [](const Request&) {
        Response r = Response::text(200, sheetsStyle());
        r.contentType = "text/css; charset=utf-8";
        return r;
    }});

    // Gives the refusal to send, or nullopt with who set to an entry that is not null. An unknown
    // token gets 401 and a revoked one 403. The device counts as heard from only after both tests,
    // so a refused request does not show up as contact.
    auto authenticate = [interp, &desk](const Request& r, const AccessEntry*& who) -> std::optional<Response> {
        const std::string token = bearer(r);
        who = token.empty() ? nullptr : desk.authenticate(token);
        if (!who) {
            desk.logRefusal(r.address, {}, token.empty() ? "no token" : "unknown token");
            return Response::json(401, errorJson(interp, "server:badToken"));
        }
        if (who->revoked) {
            desk.logRefusal(r.address, who->judge, "revoked token");
            return Response::json(403, errorJson(interp, "server:revoked"));
        }
        desk.touch(who->judge, r.address);
        return std::nullopt;
    };

    http.route({.method = "GET", .path = "/api/judge", .handler = [interp, &desk, authenticate](const Request& r) {
        const AccessEntry* who = nullptr;
        if (auto refused = authenticate(r, who)) return *refused;
        JsonWriter w;
        w.beginObject()
            .key("event").value(eventRecord(interp).get("general:title"))
            .key("judge").value(who->judge)
            .key("name").value(eventRecord(interp).get(id::nameKey(who->judge)));
        w.key("texts").beginObject();
        for (const char* k : kPageTexts) w.key(k).value(msg(interp, k));
        w.endObject();
        w.key("sheets").beginArray();
        // Built afresh for each request, so a sheet opened or decided since the last one shows its
        // present state.
        for (const SheetForm& f : openSheets(interp, who->judge))
            writeSheetJson(w, f, desk.status(f.competition, f.round, f.dance, who->judge));
        w.endArray().endObject();
        return Response::json(200, w.str());
    }});

    http.route({.method = "POST", .path = "/api/judge/sheet", .handler = [interp, &desk, authenticate](const Request& r) {
        const AccessEntry* who = nullptr;
        if (auto refused = authenticate(r, who)) return *refused;
        std::string competition, round, dance, error;
        SheetMarks marks;
        // Refused before the desk sees it; the log keeps the parser's reason beside the
        // adjudicator's name.
        if (!parseSheet(r.body, competition, round, dance, marks, error)) {
            desk.logRefusal(r.address, who->judge, "malformed sheet: " + error);
            return Response::json(400, errorJson(interp, "server:malformed", error));
        }
        SheetDesk::Outcome o = desk.receive(who->judge, r.address, competition, round, dance, marks);
        // A refusal goes out at once, without the commit flag, since it does not promise that
        // marks are stored.
        if (o.refusal) return Response::json(o.status, errorJson(interp, o.refusal.key, o.refusal.arg));
        JsonWriter w;
        w.beginObject().key("state").value(stateName(o.state)).key("time").value(clockText(o.ms)).endObject();
        Response out = Response::json(o.status, w.str());
        out.commit = true;  // "received" only once the journal is on the disk
        return out;
    }});
}

}  // namespace

EventServer::EventServer(Tcl_Interp* interp, const std::string& eventFile, Limits limits)
    : interp_(interp), desk_(interp, eventFile), http_(interp, limits) {
    // These two settings belong together. The desk leaves the flush to the HTTP layer, and the
    // HTTP layer runs it before the waiting answers go out. With the first alone, "received" could
    // be answered before the journal is on the disk.
    desk_.deferFlush(true);
    http_.setCommit([this] { return desk_.journal().flush(); });
}

std::string EventServer::base() const { return "http://" + http_.address() + ":" + std::to_string(http_.port()); }

EventServer* eventServer(Tcl_Interp* interp) {
    auto it = servers().find(interp);
    return it == servers().end() ? nullptr : it->second.get();
}

// Takes effect at the next start: a server already running has gone through the list and does not
// see a later installer.
void addRouteInstaller(RouteInstaller installer) { installers().push_back(std::move(installer)); }

// Replaces both hooks together; a hook left empty in h is switched off.
void setServerHooks(ServerHooks h) { hooks() = std::move(h); }

std::string lockPathFor(const std::string& eventFile) { return file::fileBase(eventFile) + ".lock"; }

std::string lockEvent(Tcl_Interp* interp, const std::string& eventFile) {
    // A file that is not there (yet) is not guarded: its first save takes the lock.
    if (!platform::exists(eventFile)) return {};
    static std::set<Tcl_Interp*> watched;
    // One deletion callback per interpreter, however often files are locked. The callback also
    // clears this mark, because a later interpreter may get the same address and needs a callback
    // of its own.
    if (watched.insert(interp).second)
        Tcl_CallWhenDeleted(interp, [](ClientData, Tcl_Interp* gone) {
            // The server goes before the lock, so the journal's file is still guarded while the
            // server shuts down.
            servers().erase(gone);
            locks().erase(gone);
            watched.erase(gone);
        }, nullptr);
    auto& lock = locks()[interp];
    const std::string path = lockPathFor(eventFile);
    // Asked again for the file already held, nothing is done; startServer() can therefore call
    // this each time.
    if (lock && lock->held() && lock->path() == path) return {};
    // The new lock is taken in a separate object, so when another program holds the file the lock
    // held so far is kept.
    auto fresh = std::make_unique<platform::FileLock>();
    long holder = 0;
    try {
        if (!fresh->acquire(path, holder))
            return i18n::formatMessage(interp, "server:locked", {eventFile, std::to_string(holder)});
    } catch (const std::exception&) {
        // A folder where no lock can be made (read-only media) cannot be written either: the
        // save will say so. Nothing to guard against.
        return {};
    }
    // Only now is the former lock object replaced and destroyed.
    lock = std::move(fresh);
    return {};
}

void unlockEvent(Tcl_Interp* interp) { locks().erase(interp); }

std::string startServer(Tcl_Interp* interp, const ServerSettings& settings) {
    // A running server counts as success, and the new settings are not applied to it; to change
    // address or port, stop it first.
    if (eventServer(interp)) return {};
    const std::string file = guiRecord(interp).get("v:filename");
    if (file.empty() || file == msg(interp, "noName") || !platform::exists(file))
        return msg(interp, "server:saveFirst");
    if (std::string error = lockEvent(interp, file); !error.empty()) return error;
    std::unique_ptr<EventServer> s;
    try {
        // The constructor may throw, and its text becomes the reason given to the caller.
        s = std::make_unique<EventServer>(interp, file, settings.limits);
    } catch (const std::exception& e) {
        return e.what();
    }
    SheetDesk& desk = s->desk();
    desk.onMarks = [interp](const SheetForm& f) {
        if (hooks().marksWritten) hooks().marksWritten(interp, f);
    };
    desk.onChange = [interp] { notifyChanged(interp); };
    // The order matters: dispatch() takes the first route that matches, so a later installer
    // cannot replace one of these. All routes must be in place before start(), since the
    // connections' threads read the list without a lock.
    installAdjudicatorRoutes(*s);
    for (const RouteInstaller& i : installers()) i(*s);
    if (std::string error = s->http().start(settings.address, settings.port); !error.empty()) return error;
    // Entered only after listening succeeded. On the error return above, the local pointer
    // destroys the server and eventServer() goes on giving null.
    servers()[interp] = std::move(s);
    notifyChanged(interp);
    return {};
}

// gui(v:filename) must already name newFile when this is called, because startServer() takes the
// file from there and not from the argument.
std::string followEventFile(Tcl_Interp* interp, const std::string& newFile) {
    EventServer* s = eventServer(interp);
    if (!s || s->desk().eventFile() == newFile) return {};
    ServerSettings settings;
    settings.address = s->http().address();
    // The port really in use, so a server started on port 0 comes back on the same one.
    settings.port = s->http().port();
    settings.limits = s->http().limits();
    const std::string access = AccessFile::pathFor(newFile);
    try {
        // Done before the stop, so that a failed copy leaves the old server running. The tokens
        // are copied, which leaves the running desk's own untouched, and an access file already
        // beside newFile is not overwritten.
        if (!platform::exists(access)) {
            AccessFile tokens = s->desk().access();
            tokens.moveTo(access);
            tokens.save();
        }
    } catch (const std::exception& e) {
        return e.what();
    }
    // Needed first, as startServer() does nothing while a server runs. If the new start fails, no
    // server is left.
    stopServer(interp);
    return startServer(interp, settings);
}

void stopServer(Tcl_Interp* interp) {
    auto it = servers().find(interp);
    if (it == servers().end()) return;
    // Stopped while still in the table and only then destroyed; the hook is called last, so it
    // finds no server.
    it->second->http().stop();
    servers().erase(it);
    notifyChanged(interp);
}

void registerServerCommands(Tcl_Interp* interp) {
    installJournalSaveMarker(interp);
    using tcl::Args;
    using tcl::Obj;
    tcl::defineSkating(interp, "server:start", [interp](const Args& a) {
        a.expect(0, 2, "?address? ?port?");
        ServerSettings s;
        s.address = a.has(0) ? a.str(0) : preference(interp, "pref:server:address");
        s.port = a.has(1) ? a.integer(1, "port") : preferenceInt(interp, "pref:server:port");
        // The functions report failure as a text; here it becomes a Tcl error that a script can
        // catch.
        if (std::string error = startServer(interp, s); !error.empty()) throw tcl::Error(error);
        return Obj(eventServer(interp)->base());
    });
    tcl::defineSkating(interp, "server:stop", [interp](const Args& a) {
        a.expect(0, 0, "");
        stopServer(interp);
        return Obj();
    });
    tcl::defineSkating(interp, "server:status", [interp](const Args& a) {
        a.expect(0, 0, "");
        EventServer* s = eventServer(interp);
        if (!s) return tcl::list({Obj(0)});
        return tcl::list({Obj(1), Obj(s->http().address()), Obj(s->http().port())});
    });
    // The three decisions have the same signature, so one wrapper takes the member function to
    // call. It gives 1 when something was decided and 0 when there was nothing to do.
    auto decision = [interp](const char* name, bool (SheetDesk::*fn)(const std::string&, const std::string&,
                                                                      const std::string&, const std::string&)) {
        tcl::defineSkating(interp, name, [interp, fn](const Args& a) {
            a.expect(4, 4, "competition round dance judge");
            EventServer* s = eventServer(interp);
            if (!s) throw tcl::Error(msg(interp, "server:notRunning"));
            return Obj(((s->desk()).*fn)(a.str(0), a.str(1), a.str(2), a.str(3)) ? 1 : 0);
        });
    };
    decision("server:reopen", &SheetDesk::reopen);
    decision("server:take", &SheetDesk::takeHeld);
    decision("server:keep", &SheetDesk::keepOwn);
    tcl::defineSkating(interp, "server:revoke", [interp](const Args& a) {
        a.expect(1, 1, "judge");
        // Looked up at each call, not captured, since the server may have been stopped or replaced
        // since the command was defined.
        EventServer* s = eventServer(interp);
        if (!s) throw tcl::Error(msg(interp, "server:notRunning"));
        s->desk().revoke(a.str(0));
        return Obj();
    });
}

}  // namespace qz::server
