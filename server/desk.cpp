/*
 * Receives the adjudicators' mark sheets, decides whether each is stored, held or refused, and
 * keeps the journal in step with the event. A sheet passes the form and mark checks, then its
 * known state, then the journal, and its marks reach the event last. A held sheet waits until
 * takeHeld stores it or keepOwn drops it, and reopen lets a new sheet replace the marks. The
 * states live in memory and are rebuilt from the journal at construction, while replayJournal puts
 * journalled marks back into an event.
 */
#include "server/desk.hpp"

#include "model/event_ops.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "platform/platform.hpp"

#include <stdexcept>

namespace qz::server {

const char* stateName(SheetState s) {
    switch (s) {
    case SheetState::Waiting: return "waiting";
    case SheetState::Received: return "received";
    case SheetState::Held: return "held";
    case SheetState::Kept: return "kept";
    }
    return "waiting";
}

namespace {

// A missing file counts as time 0, so its appearing or vanishing is noticed as a change like any
// other.
long long accessFileTime(const std::string& path) {
    long long t = 0;
    return platform::modificationTime(path, t) ? t : 0;
}

}  // namespace

// The other members are computed from eventFile_, so the class must declare it ahead of them:
// members are initialized in order of declaration, not in the order of this list.
SheetDesk::SheetDesk(Tcl_Interp* interp, std::string eventFile)
    : interp_(interp), eventFile_(std::move(eventFile)), access_(AccessFile::load(AccessFile::pathFor(eventFile_))),
      accessTime_(accessFileTime(AccessFile::pathFor(eventFile_))), journal_(Journal::pathFor(eventFile_)) {
    // The states of the sheets as the journal left them, so a restarted server answers a
    // device that sends again as it did before.
    for (const JournalEntry& e : Journal::read(journal_.path())) {
        // Entries about an adjudicator or a save, such as "revoked" and "saved", name no
        // competition and so belong to no sheet.
        if (e.competition.empty()) continue;
        SheetStatus& s = sheets_[key(e.competition, e.round, e.dance, e.judge)];
        if (e.kind == "accepted" || e.kind == "taken") {
            // A "taken" entry follows a "held" one, whose marks are already in s.
            s.state = SheetState::Received;
            if (e.kind == "accepted") s.marks = e.marks;
            s.reopened = false;
        } else if (e.kind == "held") {
            // The reopened flag needs no reset here, because receive does not hold a sheet that
            // was reopened.
            s.state = SheetState::Held;
            s.marks = e.marks;
        } else if (e.kind == "kept") {
            s.state = SheetState::Kept;
        } else if (e.kind == "reopened") {
            s.state = SheetState::Waiting;
            s.reopened = true;
        } else {
            // Other kinds, such as a refusal, leave the state, time and address of the sheet as
            // they were.
            continue;
        }
        s.ms = e.ms;
        // Entries made at the desk (taken, kept, reopened) carry no address, so the device's last
        // one stays.
        if (!e.address.empty()) s.address = e.address;
    }
}

std::string SheetDesk::key(const std::string& c, const std::string& r, const std::string& d, const std::string& j) {
    // No part holds a tab: competition and round ids, dance names typed in a grid, letters.
    return c + '\t' + r + '\t' + d + '\t' + j;
}

JournalEntry SheetDesk::entry(const char* kind, const std::string& judge, const std::string& competition,
                              const std::string& round, const std::string& dance) const {
    JournalEntry e;
    e.ms = nowMs();
    e.kind = kind;
    e.judge = judge;
    e.competition = competition;
    e.round = round;
    e.dance = dance;
    return e;
}

void SheetDesk::changed() {
    if (onChange) onChange();
}

// Reloads the tokens when the file's time has changed, so an edit on disk counts without a
// restart. The result may be a revoked entry, which the caller has to check, and it points into
// access_, so it must not be kept across a reload or a revoke.
const AccessEntry* SheetDesk::authenticate(const std::string& token) {
    const std::string path = AccessFile::pathFor(eventFile_);
    if (long long t = accessFileTime(path); t != accessTime_) {
        try {
            access_ = AccessFile::load(path);
        } catch (const std::exception&) {
            // A damaged file keeps the tokens known before.
        }
        // Noted even after a failed load, so a damaged file is tried once per change and not at
        // every call.
        accessTime_ = t;
    }
    return access_.find(normalizeCode(token));
}

void SheetDesk::touch(const std::string& judge, const std::string& address) {
    contacts_[judge] = {nowMs(), address};
    changed();
}

// The refusal stands whether or not it could be recorded, so a journal error is swallowed.
void SheetDesk::logRefusal(const std::string& address, const std::string& judge, const std::string& reason) {
    JournalEntry e = entry("refused", judge, {}, {}, {});
    e.address = address;
    e.reason = reason;
    try {
        journal_.append(e, false);
    } catch (const std::exception&) {
    }
}

SheetDesk::Outcome SheetDesk::receive(const std::string& judge, const std::string& address,
                                      const std::string& competition, const std::string& round,
                                      const std::string& dance, const SheetMarks& marks) {
    Outcome out;
    JournalEntry e = entry("refused", judge, competition, round, dance);
    e.address = address;
    e.marks = marks;
    // Fills in the answer and journals e, whose kind is still "refused" at this point. A journal
    // error does not change the answer.
    auto refuse = [&](int status, Refusal r) {
        out.status = status;
        out.refusal = r;
        e.reason = r.key + (r.arg.empty() ? "" : " " + r.arg);
        try {
            journal_.append(e, false);  // a refusal is flushed with the next sheet or save
        } catch (const std::exception&) {
        }
        return out;
    };
    SheetForm form;
    if (Refusal r = sheetForm(interp_, judge, competition, round, dance, form)) {
        const int status = r.key == "server:notJudge" || r.key == "server:notDance" ? 403
                         : r.key == "server:roundClosed"                            ? 409
                                                                                    : 404;
        return refuse(status, r);
    }
    // Comes before sheets_ is touched, so a sheet with bad marks leaves no state behind.
    if (Refusal r = checkSheet(form, marks)) return refuse(422, r);

    SheetStatus& s = sheets_[key(competition, round, dance, judge)];
    // Compared as maps, so order does not matter: 12 with 1 and 14 with 2 equals the same pairs
    // sent the other way round.
    auto same = [&](const SheetMarks& a) {
        std::map<std::string, double> x(a.begin(), a.end()), y(marks.begin(), marks.end());
        return x == y;
    };
    if (s.state == SheetState::Received && !s.reopened) {
        if (same(s.marks)) {  // sent again (the answer was lost): stored once
            out.state = SheetState::Received;
            out.ms = s.ms;
            return out;
        }
        return refuse(409, {"server:alreadyReceived", {}});
    }
    if (s.state == SheetState::Kept && !s.reopened) return refuse(409, {"server:kept", {}});
    // The same marks again get the first answer and time without a second journal entry. Different
    // marks go on below and are judged afresh, replacing the held ones.
    if (s.state == SheetState::Held && same(s.marks)) {
        out.state = SheetState::Held;
        out.status = 202;
        out.ms = s.ms;
        return out;
    }
    // A sheet is held when the event already has marks for it that differ. With no marks there,
    // equal marks or a reopened sheet, it is stored at once.
    const bool hold = !s.reopened && hasMarks(form) && !sameMarks(form, marks);
    e.kind = hold ? "held" : "accepted";
    try {
        // Nothing has changed yet, so if this fails the sender gets 503 and can send the same
        // sheet again.
        journal_.append(e, !deferFlush_);  // on the disk before it is answered (or at the commit)
    } catch (const std::exception&) {
        out.status = 503;
        out.refusal = {"server:journal", {}};
        return out;
    }
    s.state = hold ? SheetState::Held : SheetState::Received;
    s.ms = e.ms;
    s.marks = marks;
    s.address = address;
    s.reopened = false;
    out.state = s.state;
    out.ms = s.ms;
    // Held marks wait in s.marks and leave the event untouched, so onMarks is not called for them.
    if (hold) {
        out.status = 202;
    } else {
        writeSheet(interp_, form, marks);
        model::markModified(interp_);
        if (onMarks) onMarks(form);
    }
    changed();
    return out;
}

// Marks already in the event stay until the next sheet, which then overwrites them without being
// held. A journal error is thrown to the caller before the state changes.
bool SheetDesk::reopen(const std::string& competition, const std::string& round, const std::string& dance,
                       const std::string& judge) {
    SheetStatus& s = sheets_[key(competition, round, dance, judge)];
    JournalEntry e = entry("reopened", judge, competition, round, dance);
    journal_.append(e);
    s.state = SheetState::Waiting;
    s.reopened = true;
    s.ms = e.ms;
    changed();
    return true;
}

bool SheetDesk::takeHeld(const std::string& competition, const std::string& round, const std::string& dance,
                         const std::string& judge) {
    auto it = sheets_.find(key(competition, round, dance, judge));
    if (it == sheets_.end() || it->second.state != SheetState::Held) return false;
    SheetForm form;
    // The event may have changed since the sheet was held, so form and marks are checked again. On
    // a refusal the sheet stays held.
    if (sheetForm(interp_, judge, competition, round, dance, form) || checkSheet(form, it->second.marks)) return false;
    JournalEntry e = entry("taken", judge, competition, round, dance);
    e.marks = it->second.marks;  // replayed like an accepted sheet
    journal_.append(e);
    writeSheet(interp_, form, it->second.marks);
    model::markModified(interp_);
    it->second.state = SheetState::Received;
    it->second.ms = e.ms;
    if (onMarks) onMarks(form);
    changed();
    return true;
}

// The event keeps its marks, and further sheets for this key are refused until it is reopened.
bool SheetDesk::keepOwn(const std::string& competition, const std::string& round, const std::string& dance,
                        const std::string& judge) {
    auto it = sheets_.find(key(competition, round, dance, judge));
    if (it == sheets_.end() || it->second.state != SheetState::Held) return false;
    JournalEntry e = entry("kept", judge, competition, round, dance);
    journal_.append(e);
    it->second.state = SheetState::Kept;
    it->second.ms = e.ms;
    changed();
    return true;
}

void SheetDesk::revoke(const std::string& judge) {
    access_.revoke(judge);
    access_.save();
    // Notes the time of our own save, so authenticate does not reload what is already in memory.
    accessTime_ = accessFileTime(access_.path());
    journal_.append(entry("revoked", judge, {}, {}, {}));
    contacts_.erase(judge);
    changed();
}

SheetStatus SheetDesk::status(const std::string& competition, const std::string& round, const std::string& dance,
                              const std::string& judge) const {
    auto it = sheets_.find(key(competition, round, dance, judge));
    return it == sheets_.end() ? SheetStatus{} : it->second;
}

Contact SheetDesk::lastContact(const std::string& judge) const {
    auto it = contacts_.find(judge);
    return it == contacts_.end() ? Contact{} : it->second;
}

// Writes the sheets journalled since the last save in their order, so a later sheet overwrites an
// earlier one. Held sheets are left out, as are those that no longer fit the event. The result
// counts writes: a sheet accepted, reopened and accepted again counts twice.
int replayJournal(Tcl_Interp* interp, const std::string& eventFile) {
    int count = 0;
    for (const JournalEntry& e : Journal::sinceLastSave(Journal::pathFor(eventFile))) {
        if (e.kind != "accepted" && e.kind != "taken") continue;
        SheetForm form;
        if (sheetForm(interp, e.judge, e.competition, e.round, e.dance, form) || checkSheet(form, e.marks)) continue;
        writeSheet(interp, form, e.marks);
        ++count;
    }
    if (count > 0) model::markModified(interp);
    return count;
}

void installJournalSaveMarker(Tcl_Interp*) {
    // One listener serves the whole process, however many interpreters call this.
    static bool installed = false;
    if (installed) return;
    installed = true;
    file::addSavedListener([](Tcl_Interp*, const std::string& path) {
        const std::string journal = Journal::pathFor(path);
        // Without this check, saving an event that has no journal would create one.
        if (!platform::exists(journal)) return;
        JournalEntry e;
        e.ms = nowMs();
        e.kind = "saved";
        try {
            Journal(journal).append(e);
        } catch (const std::exception&) {
            // The event was written; a missing marker only means its sheets replay once more,
            // which writes the same marks again.
        }
    });
}

}  // namespace qz::server
