// The sheet desk: where sent sheets arrive on the interpreter's thread. It decides, by the
// scrutineer's rules, whether a sheet is received (its marks written), held for the
// scrutineer (he had typed marks of his own for that adjudicator and dance) or refused, keeps
// every sheet's state for the scrutineer's panel, and journals each decision before it is
// answered.
//
//   SheetDesk desk(interp, "/events/open.ska");             // reads .access and .journal
//   const AccessEntry* who = desk.authenticate(token);      // null: unknown; ->revoked: refused
//   SheetDesk::Outcome o = desk.receive(who->judge, "192.168.1.20", "folder1", "semi", "Waltz", marks);
//   if (o.state == SheetState::Received) ...                // journalled, flushed, written
#pragma once

#include "server/access.hpp"
#include "server/journal.hpp"
#include "server/sheets.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qz::server {

enum class SheetState { Waiting, Received, Held, Kept };
const char* stateName(SheetState s);  // waiting, received, held, kept

struct SheetStatus {
    SheetState state = SheetState::Waiting;
    long long ms = 0;           // when it was received, held or decided
    SheetMarks marks;           // what was sent (received or held)
    std::string address;
    bool reopened = false;      // the scrutineer let the adjudicator send again
};

struct Contact {
    long long ms = 0;
    std::string address;
};

class SheetDesk {
public:
    SheetDesk(Tcl_Interp* interp, std::string eventFile);

    // The entry of a token, revoked ones included; null for a token of no adjudicator. The
    // access file is read again when it changed (a card printed meanwhile).
    const AccessEntry* authenticate(const std::string& token);
    // The adjudicator's device was heard from.
    void touch(const std::string& judge, const std::string& address);

    struct Outcome {
        int status = 200;          // the HTTP status to answer with
        SheetState state = SheetState::Waiting;
        long long ms = 0;
        Refusal refusal;
    };
    // A sheet sent by `judge`'s device. Sent again unchanged, the sheet is answered as before
    // and stored once; a received sheet is changed only after the scrutineer reopened it.
    // Throws nothing: a journal that cannot be written refuses the sheet (503).
    Outcome receive(const std::string& judge, const std::string& address, const std::string& competition,
                    const std::string& round, const std::string& dance, const SheetMarks& marks);

    // The scrutineer's decisions. Each is journalled; give false when there was nothing to do.
    bool reopen(const std::string& competition, const std::string& round, const std::string& dance,
                const std::string& judge);
    bool takeHeld(const std::string& competition, const std::string& round, const std::string& dance,
                  const std::string& judge);
    bool keepOwn(const std::string& competition, const std::string& round, const std::string& dance,
                 const std::string& judge);
    // A new token for the adjudicator; the old card gets nothing from now on.
    void revoke(const std::string& judge);

    SheetStatus status(const std::string& competition, const std::string& round, const std::string& dance,
                       const std::string& judge) const;
    Contact lastContact(const std::string& judge) const;
    AccessFile& access() { return access_; }
    Journal& journal() { return journal_; }
    const std::string& eventFile() const { return eventFile_; }

    // Called after marks were written (the window redraws the grid) and after any change of a
    // sheet's state or a device's contact (the panel redraws).
    std::function<void(const SheetForm&)> onMarks;
    std::function<void()> onChange;

    // Behind the server, received and held sheets are flushed to the disk together before their
    // answers go out (HttpServer::setCommit): one flush for every sheet that arrived meanwhile.
    void deferFlush(bool on) { deferFlush_ = on; }

    // Logs a request refused before it reached a sheet (bad token, malformed body).
    void logRefusal(const std::string& address, const std::string& judge, const std::string& reason);

private:
    static std::string key(const std::string& c, const std::string& r, const std::string& d, const std::string& j);
    JournalEntry entry(const char* kind, const std::string& judge, const std::string& competition,
                       const std::string& round, const std::string& dance) const;
    void changed();

    Tcl_Interp* interp_;
    std::string eventFile_;
    AccessFile access_;
    long long accessTime_ = 0;
    Journal journal_;
    std::map<std::string, SheetStatus> sheets_;
    std::map<std::string, Contact> contacts_;
    bool deferFlush_ = false;
};

// At the opening of an event: the sheets accepted after the last save of the event (the
// program ended without saving them) are written again, through the same functions. Gives
// how many; sets gui(v:modified) when there were any.
int replayJournal(Tcl_Interp* interp, const std::string& eventFile);

// Installs the save listener that marks each save of an event that has a journal.
void installJournalSaveMarker(Tcl_Interp* interp);

}  // namespace qz::server
