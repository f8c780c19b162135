// Sheets sent by adjudicators, on the records: what a sheet shows, which sheets are refused and
// why, what is written (the adjudicator's element only), sheets held for the scrutineer, his
// decisions, and the journal that brings received sheets back after the program was killed.
#include "server/desk.hpp"
#include "server/sheets.hpp"
#include "support.hpp"

#include "model/file_writer.hpp"
#include "engine/selection_round.hpp"
#include "server/event_server.hpp"

namespace qz::server {
namespace {

using test::EventFixture;
namespace fs = std::filesystem;

// Crosses for the semi's eleven dancing couples: the first `n` crossed.
SheetMarks crossFirst(int n) {
    // Couple 22 is left out because it is prequalified. With n = 5, couples 11 to 15 get 1 and 16
    // to 21 get 0.
    SheetMarks m;
    for (int c = 11; c <= 21; ++c) m.emplace_back(std::to_string(c), c - 11 < n ? 1 : 0);
    return m;
}

// Places for couples 31 to 36 of folder2's final, by position: p[0] belongs to 31. The vector must
// hold at least six values, as the index is not checked.
SheetMarks places(std::vector<int> p) {
    SheetMarks m;
    for (int i = 0; i < 6; ++i) m.emplace_back(std::to_string(31 + i), p[static_cast<std::size_t>(i)]);
    return m;
}

// These tests call the sheet functions and the desk directly on the interpreter's records. No
// socket or second thread is involved, so nothing has to be pumped.
class MarkingTest : public EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        registerServerCommands(interp);
    }
    SheetForm form(const std::string& judge, const std::string& f, const std::string& r, const std::string& d) {
        SheetForm out;
        Refusal refusal = sheetForm(interp, judge, f, r, d, out);
        // A Refusal tests as true when it holds a reason. The expectation does not stop the test,
        // so after a refusal the caller goes on with whatever form was filled in.
        EXPECT_FALSE(refusal) << refusal.key;
        return out;
    }
};

TEST_F(MarkingTest, aPreliminarySheetShowsTheHeatsAndThePrequalifiedCoupleFixed) {
    SheetForm f = form("B", "folder1", "semi", "Waltz");
    EXPECT_FALSE(f.final);
    EXPECT_EQ(f.required, 6);
    // Positions count from 0: B is the second of A, B and C, and its mark is the second element of
    // each record.
    EXPECT_EQ(f.judgePosition, 1);
    EXPECT_EQ(f.heats, 2);
    // Asserted, because the checks below use back() and index 10, which would be out of bounds on
    // a shorter list.
    ASSERT_EQ(f.couples.size(), 12u);
    EXPECT_EQ(f.couples.back().number, "22");
    EXPECT_TRUE(f.couples.back().fixed);
    // Heats count from 0, so the two heats are 0 and 1. A prequalified couple does not dance, and
    // -1 stands for no heat.
    EXPECT_EQ(f.couples.back().heat, -1);
    EXPECT_EQ(f.couples.front().heat, 0);
    EXPECT_EQ(f.couples[10].heat, 1);
    // With the prequalified couple's cross, five more complete the sheet.
    EXPECT_FALSE(checkSheet(f, crossFirst(5)));
    // Six sent and one fixed make seven crosses where six are required.
    EXPECT_EQ(checkSheet(f, crossFirst(6)).key, "server:crossCount");
}

TEST_F(MarkingTest, sheetsOfferedAreTheOpenRoundsTheAdjudicatorJudges) {
    auto ids = [&](const std::string& judge) {
        std::vector<std::string> out;
        for (const SheetForm& f : openSheets(interp, judge)) out.push_back(f.competition + " " + f.round + " " + f.dance);
        return out;
    };
    // Folder1's final is not offered yet because it has no couples. Once they are set below, the
    // final replaces the semi without any other flag being changed.
    EXPECT_EQ(ids("A"), (std::vector<std::string>{"folder1 semi Waltz", "folder1 semi Tango", "folder2 finale Samba",
                                                   "folder2 finale Cha Cha"}));
    EXPECT_TRUE(ids("D").empty());
    // Validated: the final has couples, the semi is closed.
    folder("folder1").setList("couples:finale", {"11", "12", "13", "14", "15", "22"});
    // The final needs its own panel; an adjudicator is offered a round by that round's list.
    folder("folder1").setList("judges:finale", {"A", "B", "C"});
    EXPECT_EQ(ids("A"), (std::vector<std::string>{"folder1 finale Waltz", "folder1 finale Tango",
                                                   "folder2 finale Samba", "folder2 finale Cha Cha"}));
}

TEST_F(MarkingTest, badSheetsAreRefusedWithTheirReason) {
    SheetForm semi = form("A", "folder1", "semi", "Waltz");
    SheetForm fin = form("A", "folder2", "finale", "Samba");
    SheetMarks extra = crossFirst(5);
    extra.emplace_back("99", 0);
    // Couple 22 is refused even though the mark sent equals the cross it already has.
    SheetMarks fixed = crossFirst(5);
    fixed.emplace_back("22", 1);
    // The dropped couple is 21, whose mark is 0. The crosses still add up, so only the missing
    // couple can be the reason.
    SheetMarks missing = crossFirst(5);
    missing.pop_back();
    // The repeated couple also brings one cross too many, yet coupleTwice is expected: that reason
    // must win over the count.
    SheetMarks twice = crossFirst(5);
    twice.emplace_back("11", 1);
    SheetMarks notCross = crossFirst(4);
    // Index 6 is couple 17, counted from 11.
    notCross[6].second = 2;
    // The argument is what the adjudicator is told about: a couple, a place, or the number of
    // crosses. That number includes the prequalified couple, so four sent are reported as 5 and
    // seven as 8.
    struct Case {
        const char* name;
        const SheetForm& form;
        SheetMarks marks;
        const char* key;
        const char* arg;
    } cases[] = {
        {"too few crosses", semi, crossFirst(4), "server:crossCount", "5"},
        {"too many crosses", semi, crossFirst(7), "server:crossCount", "8"},
        {"couple not in the round", semi, extra, "server:unknownCouple", "99"},
        {"prequalified couple sent", semi, fixed, "server:fixedCouple", "22"},
        {"couple missing", semi, missing, "server:missingCouple", "21"},
        {"couple twice", semi, twice, "server:coupleTwice", "11"},
        {"a mark that is no cross", semi, notCross, "server:badCross", "17"},
        {"place used twice", fin, places({1, 2, 3, 4, 5, 1}), "server:placeTwice", "1"},
        {"place beyond the final", fin, places({1, 2, 3, 4, 5, 7}), "server:badPlace", "36"},
        {"half place", fin, places({1, 2, 3, 4, 5, 0}), "server:badPlace", "36"},
    };
    for (const Case& c : cases) {
        Refusal r = checkSheet(c.form, c.marks);
        EXPECT_EQ(r.key, c.key) << c.name;
        EXPECT_EQ(r.arg, c.arg) << c.name;
    }
    // Any order of 1 to 6 is a valid final sheet, as long as each place occurs once.
    EXPECT_FALSE(checkSheet(fin, places({3, 1, 2, 6, 5, 4})));
}

TEST_F(MarkingTest, aReceivedSheetWritesOnlyTheAdjudicatorsElementAndIsStoredOnce) {
    folder("folder1").set("notes:semi:11:Waltz", "0 0 1");
    folder("folder1").set("notes:semi:12:Waltz", "0 0 1");
    SheetDesk desk(interp, file);
    int redraws = 0;
    // Called when marks are written, so counting the calls shows whether a sheet sent again
    // touched the records.
    desk.onMarks = [&](const SheetForm& f) {
        EXPECT_EQ(f.dance, "Waltz");
        ++redraws;
    };
    SheetDesk::Outcome o = desk.receive("B", "10.0.0.7", "folder1", "semi", "Waltz", crossFirst(5));
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(o.state, SheetState::Received);
    // B's element is the middle one: "0 0 1" becomes "0 1 1" and C's cross stays. Couple 15 had no
    // record before and gets zeros for the other two.
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "0 1 1");
    EXPECT_EQ(notes("folder1", "semi", "15", "Waltz"), "0 1 0");
    EXPECT_EQ(notes("folder1", "semi", "16", "Waltz"), "0 0 0");
    EXPECT_EQ(notes("folder1", "semi", "22", "Waltz"), "1 1 1");
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    EXPECT_EQ(redraws, 1);

    // The answer was lost and the device sends again: the same answer, nothing journalled twice.
    SheetDesk::Outcome again = desk.receive("B", "10.0.0.7", "folder1", "semi", "Waltz", crossFirst(5));
    EXPECT_EQ(again.state, SheetState::Received);
    // The time is that of the first receipt, so the device cannot tell the repeated answer from
    // the lost one.
    EXPECT_EQ(again.ms, o.ms);
    EXPECT_EQ(redraws, 1);
    int accepted = 0;
    for (const JournalEntry& e : Journal::read(Journal::pathFor(file))) {
        // The journal may hold other kinds of entries; only accepted sheets are counted.
        if (e.kind != "accepted") continue;
        ++accepted;
        EXPECT_EQ(e.judge, "B");
        EXPECT_EQ(e.address, "10.0.0.7");
    }
    EXPECT_EQ(accepted, 1);
    // Changed after it was received: only once the scrutineer reopened it.
    SheetMarks other = crossFirst(4);
    // Index 8 is couple 19. With crosses for 11 to 14 the sheet again has five and is complete, so
    // only the earlier receipt can cause the refusal.
    other[8].second = 1;
    EXPECT_EQ(desk.receive("B", "10.0.0.7", "folder1", "semi", "Waltz", other).refusal.key, "server:alreadyReceived");
    EXPECT_EQ(notes("folder1", "semi", "19", "Waltz"), "0 0 0");
    desk.reopen("folder1", "semi", "Waltz", "B");
    EXPECT_EQ(desk.receive("B", "10.0.0.7", "folder1", "semi", "Waltz", other).state, SheetState::Received);
    // The new sheet replaces the old one as a whole: couple 15 loses its cross and 19 gains one.
    EXPECT_EQ(notes("folder1", "semi", "15", "Waltz"), "0 0 0");
    EXPECT_EQ(notes("folder1", "semi", "19", "Waltz"), "0 1 0");
}

TEST_F(MarkingTest, sheetsThatCannotBeTakenAreRefusedAndNothingIsWritten) {
    SheetDesk desk(interp, file);
    const std::string before = notes("folder1", "semi", "11", "Waltz");
    // The status tells the cases apart: 403 when the round or dance is not his, 404 when there is
    // no such sheet, 409 when the round exists but is not open for marks.
    struct Case {
        const char* name;
        std::string judge, competition, round, dance;
        int status;
        const char* key;
    } cases[] = {
        {"another adjudicator's round", "D", "folder1", "semi", "Waltz", 403, "server:notJudge"},
        {"a dance not danced", "A", "folder1", "semi", "Samba", 403, "server:notDance"},
        {"no such competition", "A", "folder9", "semi", "Waltz", 404, "server:noSheet"},
        {"a round not in the plan", "A", "folder1", "quarter", "Waltz", 404, "server:noSheet"},
        {"a round without couples", "A", "folder1", "finale", "Waltz", 409, "server:roundClosed"},
    };
    for (const Case& c : cases) {
        // The crosses would be right for the semi, so each refusal comes from the judge,
        // competition, round or dance named.
        SheetDesk::Outcome o = desk.receive(c.judge, "10.0.0.9", c.competition, c.round, c.dance, crossFirst(5));
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.refusal.key, c.key) << c.name;
    }
    // Validated meanwhile: the semi is closed.
    folder("folder1").setList("couples:finale", {"11", "12", "13", "14", "15", "22"});
    EXPECT_EQ(desk.receive("A", "10.0.0.9", "folder1", "semi", "Waltz", crossFirst(5)).refusal.key, "server:roundClosed");
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), before);
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
    int refused = 0;
    for (const JournalEntry& e : Journal::read(Journal::pathFor(file))) {
        EXPECT_EQ(e.kind, "refused");
        EXPECT_FALSE(e.reason.empty());
        ++refused;
    }
    // Five from the table and one from the semi that was closed afterwards.
    EXPECT_EQ(refused, 6);
}

TEST_F(MarkingTest, aSheetTheScrutineerTypedIsHeldUntilHeDecides) {
    folder("folder1").set("notes:semi:19:Tango", "0 0 0");
    folder("folder1").set("notes:semi:20:Tango", "1 0 0");  // typed from A's paper sheet
    SheetDesk desk(interp, file);
    SheetDesk::Outcome o = desk.receive("A", "10.0.0.5", "folder1", "semi", "Tango", crossFirst(5));
    // 202 instead of 200: the sheet has arrived, but its marks wait for a decision. A's typed
    // cross for couple 20 differs from the sheet, which crosses only 11 to 15.
    EXPECT_EQ(o.status, 202);
    EXPECT_EQ(o.state, SheetState::Held);
    EXPECT_EQ(notes("folder1", "semi", "20", "Tango"), "1 0 0");
    EXPECT_EQ(desk.status("folder1", "semi", "Tango", "A").state, SheetState::Held);
    // He keeps his own: the device is told, the marks stay.
    EXPECT_TRUE(desk.keepOwn("folder1", "semi", "Tango", "A"));
    // The decision outlasts the held sheet: sending the same marks again does not put them back in
    // the queue.
    EXPECT_EQ(desk.receive("A", "10.0.0.5", "folder1", "semi", "Tango", crossFirst(5)).refusal.key, "server:kept");
    EXPECT_EQ(notes("folder1", "semi", "11", "Tango"), "");
    // Another held sheet, and he takes it this time.
    folder("folder1").set("notes:semi:20:Waltz", "0 1 0");
    desk.receive("B", "10.0.0.6", "folder1", "semi", "Waltz", crossFirst(5));
    EXPECT_TRUE(desk.takeHeld("folder1", "semi", "Waltz", "B"));
    // Taking the sheet also removes what was typed: couple 20 has 0 on B's sheet, so the typed
    // cross goes.
    EXPECT_EQ(notes("folder1", "semi", "20", "Waltz"), "0 0 0");
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "0 1 0");
    EXPECT_EQ(desk.status("folder1", "semi", "Waltz", "B").state, SheetState::Received);
    // A sheet equal to what he typed is simply received.
    SheetMarks same = crossFirst(5);
    // After B's sheet the records have 0 in C's place, for example "0 1 0" for couple 11. Such
    // zeros do not hold C's sheet back.
    desk.receive("C", "10.0.0.8", "folder1", "semi", "Waltz", same);
    EXPECT_EQ(desk.status("folder1", "semi", "Waltz", "C").state, SheetState::Received);
}

TEST_F(MarkingTest, aFinalSheetGivesEachPlaceOnce) {
    SheetDesk desk(interp, file);
    SheetDesk::Outcome o = desk.receive("C", "10.0.0.5", "folder2", "finale", "Cha Cha", places({2, 1, 3, 6, 5, 4}));
    ASSERT_EQ(o.state, SheetState::Received) << o.refusal.key;
    // C is third on the panel, so the place goes into the last element: 31 was given 2, and 34 was
    // given 6.
    EXPECT_EQ(notes("folder2", "finale", "31", "Cha Cha"), "0 0 2");
    EXPECT_EQ(notes("folder2", "finale", "34", "Cha Cha"), "0 0 6");
    // Marks are stored by dance, so a Cha Cha sheet leaves the Samba without a record.
    EXPECT_EQ(notes("folder2", "finale", "31", "Samba"), "");
}

TEST_F(MarkingTest, theJournalBringsBackWhatWasReceivedAfterTheLastSave) {
    {
        // The desk lives only in this block, so it is gone before the event is opened again and
        // only the journal can carry the sheets over.
        SheetDesk desk(interp, file);
        desk.receive("A", "10.0.0.5", "folder1", "semi", "Waltz", crossFirst(5));
        desk.receive("B", "10.0.0.6", "folder2", "finale", "Samba", places({1, 2, 3, 4, 5, 6}));
    }
    // The program is killed: nothing was saved. At the next start both sheets come back.
    open();
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "");
    // The return value is the number of sheets brought back, here one preliminary and one final.
    EXPECT_EQ(replayJournal(interp, file), 2);
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "1 0 0");
    EXPECT_EQ(notes("folder2", "finale", "36", "Samba"), "0 6 0");
    // The replayed marks are in memory but not yet in the event's file, so the event must count as
    // changed or they could be left unsaved.
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "1");
    // Saved now: the journal is marked and nothing replays at the start after that.
    registerServerCommands(interp);
    file::HeadlessFileUi ui;
    ASSERT_TRUE(file::ioSave(interp, file, ui));
    EXPECT_EQ(Journal::read(Journal::pathFor(file)).back().kind, "saved");
    open();
    EXPECT_EQ(notes("folder1", "semi", "11", "Waltz"), "1 0 0");
    // The "saved" entry ends what is replayed: sheets before it are already in the file, as the
    // check above shows.
    EXPECT_EQ(replayJournal(interp, file), 0);
    EXPECT_EQ(guiRecord(interp).get("v:modified"), "0");
}

TEST_F(MarkingTest, aTornLastLineOfTheJournalIsIgnored) {
    {
        SheetDesk desk(interp, file);
        desk.receive("A", "10.0.0.5", "folder1", "semi", "Waltz", crossFirst(5));
    }
    {
        std::ofstream out(Journal::pathFor(file), std::ios::app | std::ios::binary);
        // Cut off in the middle of the marks with no line end, as when the program dies while
        // writing. Only the complete line before it may count, so one sheet is replayed and the
        // Tango stays empty.
        out << R"({"ms":1,"kind":"accepted","judge":"B","competition":"folder1","round":"semi","dance":"Tango","marks":[["11")";
    }
    open();
    EXPECT_EQ(replayJournal(interp, file), 1);
    EXPECT_EQ(notes("folder1", "semi", "11", "Tango"), "");
}

TEST_F(MarkingTest, aSecondProgramCannotTakeTheEvent) {
    // An empty string means that the lock was obtained; otherwise the text is the message for the
    // user.
    EXPECT_EQ(lockEvent(interp, file), "");
    Tcl_Interp* other = host::createInterpreter("other", {});
    // flock locks belong to the open file: a second open of the lock file, as in another
    // process, is refused the same way.
    const std::string refused = lockEvent(other, file);
    EXPECT_NE(refused.find("another program"), std::string::npos) << refused;
    // The message names the process holding the lock. Both interpreters live in this process, so
    // its own number is expected.
    EXPECT_NE(refused.find(std::to_string(::getpid())), std::string::npos) << refused;
    unlockEvent(interp);
    EXPECT_EQ(lockEvent(other, file), "");
    unlockEvent(other);
    // Let go, the lock leaves no file behind; a file not saved yet is not locked at all.
    EXPECT_FALSE(fs::exists(lockPathFor(file)));
    // The event file does not exist yet, so there is nothing to share: the call succeeds without
    // creating a lock file.
    EXPECT_EQ(lockEvent(other, (dir / "new.ska").string()), "");
    EXPECT_FALSE(fs::exists(dir / "new.lock"));
    Tcl_DeleteInterp(other);
}

}  // namespace
}  // namespace qz::server
