// The results model: the same values as the engine's interpreter commands, nothing written to
// the records, and one completeness rule.
#include "host/interp.hpp"
#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "engine/federation.hpp"
#include "engine/results_model.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace qz {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Every element of every array of the namespace `skating`, to see that nothing changed.
std::map<std::string, std::string> snapshot(Tcl_Interp* interp) {
    // Keys take the form name(element), and std::map sorts them, so two snapshots compare equal
    // whatever order the interpreter's hash tables list their elements in.
    std::map<std::string, std::string> out;
    for (const auto& var : tcl::elements(tcl::eval(interp, {"info", "vars", "::skating::*"}))) {
        // `info vars` lists scalars as well as arrays; scalars are skipped, so a change to a plain
        // variable of the namespace would not show in the snapshot.
        if (tcl::eval(interp, {"array", "exists", var}).str() != "1") continue;
        auto pairs = tcl::elements(tcl::eval(interp, {"array", "get", var}));
        // `array get` answers one flat list of name, value, name, value, hence the step of two.
        // The bound i + 1 < size() also ends the loop at once for an empty array.
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) out[var.str() + "(" + pairs[i].str() + ")"] = pairs[i + 1].str();
    }
    return out;
}

// Turns places into the words the interpreter stores, so that a whole row can be compared with
// getList in one expectation and the order of its entries counts too.
Words texts(const std::vector<scoring::Place>& values) {
    Words out;
    for (auto v : values) out.push_back(placeText(v));
    return out;
}

// Gives each test its own interpreter with the demo event freshly loaded, so marks changed by one
// test cannot reach another. If the load fails, the fatal assertion in SetUp keeps the test body
// from running, while TearDown still deletes the interpreter.
class DemoResults : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        file::HeadlessFileUi ui;
        ASSERT_TRUE(file::ioLoad(interp, (fs::path(QZ_SOURCE_DIR) / "examples/demo.ska").string(), ui).opened);
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

// Builds the model of every competition twice, with the default options and with {true}, between
// two snapshots. One element added, removed or altered in any array of the namespace makes the
// maps differ.
TEST_F(DemoResults, buildingTheModelWritesNothing) {
    auto before = snapshot(interp);
    for (const auto& id : eventRecord(interp).getList("folders")) {
        competitionResults(interp, id);
        competitionResults(interp, id, {true});
    }
    EXPECT_EQ(snapshot(interp), before);
}

// The tree's shorter completeness check agrees with the model for every competition of the demo,
// reading the marks past the index or into it; a read past the index keeps nothing, so a mark
// changed afterwards by a script is seen by the next model built.
TEST_F(DemoResults, leanCompletenessAgreesWithTheModel) {
    // Both outcomes are counted because agreement alone would prove little: a check that gave the
    // same answer for every competition would pass if the demo held just one kind.
    int complete = 0, incomplete = 0;
    for (const auto& id : eventRecord(interp).getList("folders")) {
        if (folderRecord(interp, id).get("mode", "normal") != "normal") continue;
        // This read comes before the model of the same competition is built, so the check has to
        // work from the record itself and cannot lean on marks that building the model has already
        // parsed.
        const bool lean = resultsComplete(interp, id, false);
        const CompetitionResults r = competitionResults(interp, id);
        EXPECT_EQ(lean, r.complete()) << id;
        EXPECT_EQ(resultsComplete(interp, id, true), r.complete()) << id;
        (r.complete() ? complete : incomplete) += 1;
    }
    // These fail if the demo event stops containing at least one complete and one incomplete
    // competition of normal mode, which would empty the comparison above of its meaning.
    EXPECT_GT(complete, 0);
    EXPECT_GT(incomplete, 0);

    // A complete competition with a preliminary round, read past the index first.
    std::string id;
    for (const auto& f : eventRecord(interp).getList("folders")) {
        // More than one level means that the first one is a round before the final, and a complete
        // competition has marks there, so the test can break one mark and put it back.
        if (folderRecord(interp, f).get("mode", "normal") == "normal" &&
            folderRecord(interp, f).getList("levels").size() > 1 && competitionResults(interp, f).complete()) {
            id = f;
            break;
        }
    }
    ASSERT_FALSE(id.empty());
    // A second interpreter is needed because the loop above has already read this competition into
    // the index of the first one. Here the first read can truly be one past the index.
    Tcl_Interp* other = host::createInterpreter("test", {});
    file::HeadlessFileUi ui;
    ASSERT_TRUE(file::ioLoad(other, (fs::path(QZ_SOURCE_DIR) / "examples/demo.ska").string(), ui).opened);
    ASSERT_TRUE(resultsComplete(other, id, false));
    Record f = folderRecord(other, id);
    const std::string first = f.getList("levels").front();
    // The couple comes from the list of the first round itself, so the key built below names a
    // marks list that the completeness check has to read.
    const std::string couple = f.getList(id::couplesKey(first)).front();
    const std::string dance = f.getList("dances").front();
    const std::string key = id::notesKey(first, couple, dance);
    const std::string before = f.get(key);
    // The second word of "1 x" is no number, so this one list is enough to make the whole
    // competition incomplete. It is written by a script command, not through Record, as a plug-in
    // would do it.
    tcl::eval(other, {"set", "::" + f.varName() + "(" + key + ")", "1 x"});
    // The order matters: the read past the index comes first, then the model, then the read into
    // the index. Each has to see the new mark, although the read before the change found the
    // competition complete.
    EXPECT_FALSE(resultsComplete(other, id, false));
    EXPECT_FALSE(competitionResults(other, id).complete());
    EXPECT_FALSE(resultsComplete(other, id, true));
    // Now read into the index; a change through the interpreter is seen by both reads.
    tcl::eval(other, {"set", "::" + f.varName() + "(" + key + ")", before});
    EXPECT_TRUE(resultsComplete(other, id, true));
    // `array set` writes the element by another command than the `set` used above, and now the
    // marks have been read into the index. Both reads must still notice that the list changed.
    tcl::eval(other, {"array", "set", f.varName(), tcl::list({key, "1 x"})});
    EXPECT_FALSE(resultsComplete(other, id, false));
    EXPECT_FALSE(resultsComplete(other, id, true));
    Tcl_DeleteInterp(other);
}

// The model and the interpreter commands plug-ins call (class:folder, class:finale and the
// keys they write) give the same final, explanation values and complete ranking.
TEST_F(DemoResults, agreesWithTheEngineCommandsOfEveryCompetition) {
    int finals = 0, tens = 0;
    for (const auto& id : eventRecord(interp).getList("folders")) {
        // The model is built before the engine command runs for this competition, so its values
        // cannot be copies of what that command is about to write into the record.
        CompetitionResults r = competitionResults(interp, id);
        Record f = folderRecord(interp, id);
        // Competitions of mode "ten" have no separate final to compare: the command's answer is
        // matched row by row with `overall`. The places form a nested list, so that they stay one
        // word of the row, as in the command's result.
        if (r.mode == "ten") {
            if (!r.complete()) continue;
            ++tens;
            Words expected, got;
            for (const auto& item : tcl::elements(tcl::eval(interp, {"skating::class:folder", id}))) expected.push_back(item.str());
            for (const auto& o : r.overall)
                got.push_back(tcl::joinList({o.couple, placeText(o.place), placeText(o.sum), tcl::joinList(texts(o.places))}));
            EXPECT_EQ(got, expected) << id;
            continue;
        }
        if (!r.final) continue;
        ++finals;
        Words ranking;
        // This call does two jobs: its answer is the expected ranking, and it fills the keys
        // (totals, result, rules, prt:...) that the expectations below read from the record.
        // Moving those reads above it would compare against older values.
        for (const auto& item : tcl::elements(tcl::eval(interp, {"skating::class:folder", id}))) ranking.push_back(item.str());
        Words got;
        for (const auto& i : r.ranking)
            got.push_back(tcl::joinList({i.couple, placeText(i.first), i.round, placeText(i.last), placeText(i.place)}));
        EXPECT_EQ(got, ranking) << id;

        const FinalResults& fin = *r.final;
        EXPECT_EQ(texts(fin.totals), f.getList("totals")) << id;
        EXPECT_EQ(texts(fin.places), f.getList("result")) << id;
        Words rules;
        for (int rule : fin.rules) rules.push_back(std::to_string(rule));
        EXPECT_EQ(rules, f.getList("rules")) << id;
        // One index c serves the couple's name, its dance places, its explanations in each dance
        // and its entry in the rule lists, so all of these must keep the order of fin.couples.
        for (std::size_t c = 0; c < fin.couples.size(); ++c) {
            const std::string& couple = fin.couples[c];
            EXPECT_EQ(texts(fin.dancePlaces(c)), f.getList("places:" + couple));
            for (const auto& d : fin.dances) {
                EXPECT_EQ(texts(d.explanations[c].markPlus), f.getList("prt:" + d.dance + ":mark+:" + couple));
                EXPECT_EQ(texts(d.explanations[c].markTotal), f.getList("prt:" + d.dance + ":marktotal:" + couple));
            }
            // The counter is part of the key: counter 2 and couple 14, for instance, give
            // prt:__2__:mark+:14. The underscores keep these keys apart from those that carry a
            // dance name in the same position.
            for (const auto& [counter, lists] : fin.ruleExplanations) {
                std::string key = "prt:__" + std::to_string(counter) + "__:mark+:" + couple;
                // A couple that a rule step did not concern has an empty list in the model but no
                // key at all in the record, so absence is checked here, not an empty value.
                if (lists[c].markPlus.empty()) EXPECT_FALSE(f.has(key)) << key;
                else EXPECT_EQ(texts(lists[c].markPlus), f.getList(key)) << key;
            }
        }
        for (const auto& round : r.rounds) {
            // Rounds from which nobody has been selected are passed over; for the others, each
            // item of result:<round> starts with the couple and its total of marks.
            if (!round.selected) continue;
            for (const auto& item : tcl::elements(f.getObj("result:" + round.id))) {
                auto words = tcl::splitList(item.str());
                // row() answers a pointer, null for a couple the round does not hold. The
                // assertion stops the test there, before the total is read through it.
                const RoundCouple* row = round.row(words.at(0));
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(std::to_string(row->total), words.at(1));
            }
        }
    }
    // Exact counts, so a competition that slips out through one of the `continue` lines above is
    // noticed and does not just shrink the comparison. They have to be updated when the demo event
    // changes.
    EXPECT_EQ(finals, 7);
    EXPECT_EQ(tens, 1);
}

// Everything the model shows of a competition's rounds, as text.
std::string roundsDigest(const CompetitionResults& r) {
    // Holds the round and dance of the first incomplete step but not its reason. Rows, results and
    // ranking are written in the model's own order, so a different order gives a different text.
    std::string out = r.incomplete ? r.incomplete->round + "/" + r.incomplete->dance : "complete";
    for (const auto& round : r.rounds) {
        out += "\n" + round.id + " " + round.incompleteDance + ":";
        for (const auto& row : round.rows) {
            out += " " + row.couple + "=" + std::to_string(row.total) + "/" + std::to_string(static_cast<int>(row.qualified));
            for (std::size_t d = 0; d < r.dances.size(); ++d) {
                // The bracket tells a dance with marks from one without, which the marks alone
                // might not show: a missing list and a list of zeros must not give the same text.
                out += row.hasMarks(d) ? "[" : "(";
                std::ostringstream marks;
                for (std::size_t j = 0; j < round.judges.size(); ++j) marks << row.mark(d, j) << ",";
                out += marks.str();
            }
        }
        for (const auto& item : round.result) out += " " + item.couple;
    }
    for (const auto& item : r.ranking) out += " " + item.couple + "@" + placeText(item.first);
    return out;
}

// The model keeps the parsed marks between reads: after every way a marks list can change
// (plug-in scripts, C++, an `upvar` alias of one list, `array set`, a whole round cleared, the
// array replaced) it shows what a model built from scratch in a new interpreter shows.
TEST_F(DemoResults, followsEveryChangeOfTheMarksAsIfBuiltAfresh) {
    std::string id;
    for (const auto& f : eventRecord(interp).getList("folders")) {
        CompetitionResults r = competitionResults(interp, f);
        // More than two rows leave at least one couple besides C and C2, whose marks the steps on
        // single lists do not touch. A change that spilled over to other couples would then show
        // in the digest.
        if (r.mode == "normal" && !r.rounds.empty() && r.rounds.front().rows.size() > 2) {
            id = f;
            break;
        }
    }
    ASSERT_FALSE(id.empty());
    // This model must outlive the steps: `round` refers into it, the step that clears a dance
    // walks its rows, and the last expectation compares it with the final state.
    const CompetitionResults first = competitionResults(interp, id);
    const RoundResults& round = first.rounds.front();
    const std::string array = folderRecord(interp, id).varName();
    const std::string R = round.id, D = first.dances.front(), D2 = first.dances.back();
    const std::string C = round.rows[0].couple, C2 = round.rows[1].couple;
    // One word for each judge of the round, so these lists have the right length whatever panel
    // the demo gives it.
    const std::string zeros = tcl::joinList(Words(round.judges.size(), "0"));
    const std::string ones = tcl::joinList(Words(round.judges.size(), "1"));
    // Gives the full name array(key) of one marks list, the form in which `set`, `lset`, `unset`
    // and `upvar` address a single element.
    auto elem = [&](const std::string& c, const std::string& d) { return array + "(" + id::notesKey(R, c, d) + ")"; };

    // A plug-in's procedure that writes one list through an alias of that element alone: the
    // interpreter calls no trace of the array for it.
    auto throughAlias = [](Tcl_Interp* ip, const std::string& element, const std::string& value) {
        tcl::eval(ip, {"proc", "::setThroughAlias", "element value", "upvar #0 $element m; set m $value"});
        tcl::eval(ip, {"::setThroughAlias", element, value});
    };
    using Step = std::function<void(Tcl_Interp*)>;
    // The steps build on each other and run in this order: one unsets the list that the next one
    // aliases, and later ones reuse that alias. Inserting or moving a step changes the state that
    // all those after it start from.
    const std::vector<std::pair<std::string, Step>> steps = {
        {"set from a script", [&](Tcl_Interp* ip) { tcl::eval(ip, {"set", elem(C, D), zeros}); }},
        {"set from C++", [&](Tcl_Interp* ip) { folderRecord(ip, id).set(id::notesKey(R, C, D2), ones); }},
        {"lset", [&](Tcl_Interp* ip) { tcl::eval(ip, {"lset", elem(C2, D), "0", "1"}); }},
        {"upvar alias in a procedure", [&](Tcl_Interp* ip) { throughAlias(ip, elem(C2, D2), ones); }},
        {"unset one list", [&](Tcl_Interp* ip) { tcl::eval(ip, {"unset", elem(C, D)}); }},
        {"global alias of the missing list, set through it", [&](Tcl_Interp* ip) {
             // Run at global level, this makes markAlias a global variable that outlives the step.
             // The next three steps work through it. In Tcl, unsetting a linked variable unsets
             // its target but keeps the link, so a later `set` creates the element again.
             tcl::eval(ip, {"upvar", "#0", elem(C, D), "markAlias"});
             tcl::eval(ip, {"set", "markAlias", ones});
         }},
        {"unset through the alias", [&](Tcl_Interp* ip) { tcl::eval(ip, {"unset", "markAlias"}); }},
        {"set again through the same alias", [&](Tcl_Interp* ip) { tcl::eval(ip, {"set", "markAlias", zeros}); }},
        {"lappend through the alias", [&](Tcl_Interp* ip) { tcl::eval(ip, {"lappend", "markAlias", "1"}); }},
        {"array set of two lists", [&](Tcl_Interp* ip) {
             tcl::eval(ip, {"array", "set", array,
                            tcl::list({id::notesKey(R, C, D2), zeros, id::notesKey(R, C2, D), ones})});
         }},
        {"array unset of a couple", [&](Tcl_Interp* ip) {
             // The key ends in *, which `array unset` takes as a pattern, so all lists of this
             // couple in this round go in one command, whatever the dance.
             tcl::eval(ip, {"array", "unset", array, id::notesKey(R, C2, "*")});
         }},
        {"array replaced, then a list set", [&](Tcl_Interp* ip) {
             // The content must be copied before the unset. In Tcl, unsetting an array removes the
             // traces set on it, and `array set` then makes a new variable with the same content,
             // so a kept model that relied on the old traces alone would miss the `set` that
             // follows.
             tcl::Obj copy = tcl::eval(ip, {"array", "get", array});
             tcl::eval(ip, {"unset", array});
             tcl::eval(ip, {"array", "set", array, copy});
             tcl::eval(ip, {"set", elem(C, D), ones});
         }},
        {"upvar alias in a procedure after the array was replaced", [&](Tcl_Interp* ip) {
             throughAlias(ip, elem(C, D2), ones);
         }},
        {"every list of a dance cleared", [&](Tcl_Interp* ip) {
             for (const auto& row : round.rows) tcl::eval(ip, {"set", elem(row.couple, D), zeros});
         }},
        {"one list of the cleared dance set through an alias", [&](Tcl_Interp* ip) {
             throughAlias(ip, elem(C2, D), ones);
         }},
    };
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].second(interp);
        // The long-lived interpreter gets one step per turn and is read after each, so whatever it
        // keeps from the turn before is put to the test.
        const CompetitionResults kept = competitionResults(interp, id);
        EXPECT_EQ(resultsComplete(interp, id, false), kept.complete()) << steps[k].first;
        EXPECT_EQ(resultsComplete(interp, id, true), kept.complete()) << steps[k].first;

        Tcl_Interp* fresh = host::createInterpreter("test", {});
        file::HeadlessFileUi ui;
        ASSERT_TRUE(file::ioLoad(fresh, (fs::path(QZ_SOURCE_DIR) / "examples/demo.ska").string(), ui).opened);
        // The new interpreter replays all steps up to k before its first read: for k = 2 it runs
        // three steps and then builds a model once. It has nothing kept from earlier reads that
        // could be stale.
        for (std::size_t i = 0; i <= k; ++i) steps[i].second(fresh);
        EXPECT_EQ(roundsDigest(kept), roundsDigest(competitionResults(fresh, id))) << steps[k].first;
        Tcl_DeleteInterp(fresh);
    }
    // Guards against steps that change nothing: if the marks ended as they began, the equalities
    // above could hold even for a model that ignored each change.
    EXPECT_NE(roundsDigest(first), roundsDigest(competitionResults(interp, id)));
}

// A competition of 8 couples, semi-final (4 go on) and a final of 4, built step by step.
class Completeness : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test", {});
        f = folderRecord(interp, "folder1");
        eventRecord(interp).setList("folders", {"folder1"});
        f.set("mode", "normal");
        f.set("label", "Test");
        f.setList("dances", {"Waltz", "Tango"});
        f.setList("levels", {"semi", "finale"});
        f.setList("couples:all", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("couples:names", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("couples:semi", {"1", "2", "3", "4", "5", "6", "7", "8"});
        f.setList("judges:semi", {"A", "B", "C"});
        // Four couples go on, which is exactly the number that semiMarks gives crosses to.
        f.set("round:semi:nb", "4");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    // Couples 1 to 4 get a cross from all three judges and 5 to 8 none, so each judge gives the 4
    // crosses asked for. After both dances the first four have 6 each and the others 0.
    void semiMarks(const std::string& dance) {
        for (int c = 1; c <= 8; ++c) {
            std::string x = c <= 4 ? "1" : "0";
            f.setList("notes:semi:" + std::to_string(c) + ":" + dance, {x, x, x});
        }
    }
    // All three judges place couple c at place c, so the final has no ties and its marks are the
    // places 1 to 4, each used once per judge.
    void finalMarks(const std::string& dance) {
        for (int c = 1; c <= 4; ++c) {
            std::string p = std::to_string(c);
            f.setList("notes:finale:" + std::to_string(c) + ":" + dance, {p, p, p});
        }
    }
    // Answers round/dance/reason, with an empty part where a step has no dance, as in
    // finale//couples not selected. Each call also checks both readings of resultsComplete, so
    // tests that use it cover those as well.
    std::string incomplete() {
        auto i = competitionResults(interp, "folder1").incomplete;
        // The tree's shorter way to the same rule, reading the marks past the index or into it.
        EXPECT_EQ(resultsComplete(interp, "folder1", false), !i.has_value()) << (i ? i->round + "/" + i->reason : "");
        EXPECT_EQ(resultsComplete(interp, "folder1", true), !i.has_value()) << (i ? i->round + "/" + i->reason : "");
        return i ? i->round + "/" + i->dance + "/" + i->reason : "complete";
    }
    Tcl_Interp* interp = nullptr;
    // Holds no interpreter until SetUp assigns the real record, which happens before any test body
    // uses it.
    Record f{nullptr, "folder1"};
};

TEST_F(Completeness, namesTheFirstStepOfThePlanThatIsNotDone) {
    // The plan is followed in order: the dances of the semi-final one after the other, then the
    // choice of finalists, then the dances of the final. Each block of marks below moves the
    // answer on by one step.
    EXPECT_EQ(incomplete(), "semi/Waltz/marks incomplete");
    semiMarks("Waltz");
    EXPECT_EQ(incomplete(), "semi/Tango/marks incomplete");
    semiMarks("Tango");
    EXPECT_EQ(incomplete(), "finale//couples not selected");
    f.setList("couples:finale", {"1", "2", "3", "4"});
    f.setList("judges:finale", {"A", "B", "C"});
    EXPECT_EQ(incomplete(), "finale/Waltz/marks incomplete");
    finalMarks("Waltz");
    finalMarks("Tango");
    EXPECT_EQ(incomplete(), "complete");

    // A semi-final already decided stays decided when a mark is taken back.
    f.setList("notes:semi:1:Tango", {"0", "1", "1"});
    CompetitionResults r = competitionResults(interp, "folder1");
    EXPECT_TRUE(r.complete());
    const RoundResults* semi = r.round("semi");
    ASSERT_NE(semi, nullptr);
    EXPECT_EQ(semi->incompleteDance, "Tango");
    EXPECT_TRUE(semi->available());
    // Who went on follows the couples chosen for the final, not the totals alone: couple 1 stays
    // qualified although it now has 3 + 2 = 5 crosses against 6 for couples 2, 3 and 4.
    EXPECT_EQ(semi->row("1")->qualified, Qualified::Yes);
    EXPECT_EQ(semi->row("5")->qualified, Qualified::No);
    EXPECT_EQ(semi->row("1")->total, 5);
    EXPECT_EQ(semi->row("1")->subtotals, (std::vector<long>{3, 2}));
    EXPECT_EQ(r.ranking.size(), 8u);
    EXPECT_EQ(r.rankingOf("6")->round, "semi");
    // Couples 5 to 8 all have 0 crosses and share what is left after the four finalists, so each
    // of them covers the places from 5 to 8.
    EXPECT_EQ(r.rankingOf("6")->first, 5);
    EXPECT_EQ(r.rankingOf("6")->last, 8);
}

// A final placed on a plan whose semi-final was never danced (the plan regenerated after the
// final): the competition is not complete, its final can be placed.
TEST_F(Completeness, aPlacedFinalOnARoundNeverDancedIsNotComplete) {
    f.setList("couples:finale", {"1", "2", "3", "4"});
    f.setList("judges:finale", {"A", "B", "C"});
    finalMarks("Waltz");
    finalMarks("Tango");
    // The two questions differ: placing the final needs its own couples, judges and marks, while
    // completeness starts from the first round of the plan, where the semi-final has no marks at
    // all.
    EXPECT_TRUE(finalCanBePlaced(interp, "folder1"));
    EXPECT_EQ(incomplete(), "semi/Waltz/marks incomplete");
    semiMarks("Waltz");
    semiMarks("Tango");
    EXPECT_EQ(incomplete(), "complete");
}

// A mark that is no cross (or no place of the final) is never computed with: the marks are
// incomplete, named by their list, in the model and in check:round, even in a round already
// decided; the round's forced result and the federation's table count it as no cross.
TEST_F(Completeness, marksOutOfRangeAreIncompleteMarksNamedByTheirList) {
    semiMarks("Waltz");
    semiMarks("Tango");
    f.setList("couples:finale", {"1", "2", "3", "4"});
    f.setList("judges:finale", {"A", "B", "C"});
    finalMarks("Waltz");
    finalMarks("Tango");
    ASSERT_EQ(incomplete(), "complete");
    struct Case {
        const char* key;
        const char* marks;
    };
    // Several of these would look valid after a careless conversion: 4294967297 is 2^32 + 1 and
    // would become 1, a cross, if cut to 32 bits. The 9 is a plain number but no place in a final
    // of four.
    const Case cases[] = {
        {"notes:semi:4:Tango", "12345678901 1 1"}, {"notes:semi:4:Tango", "-2147483649 1 1"},
        {"notes:semi:4:Tango", "4294967297 1 1"},  {"notes:semi:4:Tango", "1e308 1 1"},
        {"notes:semi:4:Tango", "2 1 1"},           {"notes:semi:4:Tango", "-1 1 1"},
        {"notes:semi:4:Tango", "yes 1 1"},          {"notes:finale:1:Waltz", "9 1 1"},
        {"notes:finale:1:Waltz", "1e308 1 1"},      {"notes:finale:1:Waltz", "-1 1 1"},
        {"notes:finale:1:Waltz", "1 x 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.marks);
        // Each case alters one list and puts it back at the end, so every case starts from a
        // complete competition and the one bad list is the reason for the answer.
        const std::string before = f.get(c.key);
        f.set(c.key, c.marks);
        const bool final = std::string(c.key).starts_with("notes:finale");
        CompetitionResults r = competitionResults(interp, "folder1");
        ASSERT_TRUE(r.incomplete.has_value());
        EXPECT_FALSE(resultsComplete(interp, "folder1", false));
        EXPECT_EQ(r.incomplete->round, final ? "finale" : "semi");
        EXPECT_EQ(r.incomplete->dance, final ? "Waltz" : "Tango");
        EXPECT_EQ(r.incomplete->reason, "marks incomplete");
        EXPECT_EQ(r.incomplete->key, c.key);
        if (final) {
            EXPECT_FALSE(r.final.has_value());
            EXPECT_EQ(tcl::eval(interp, {"skating::check:dance", "folder1", "Waltz"}).str(), "0");
        } else {
            EXPECT_FALSE(r.round("semi")->available());
            // Couple 4 keeps 3 crosses from Waltz and 2 from the valid Tango marks, 5 in all; the
            // bad mark adds nothing and does not spoil its neighbours.
            EXPECT_EQ(r.round("semi")->row("4")->total, 5);
            EXPECT_EQ(tcl::eval(interp, {"skating::check:round", "folder1", "Tango", "semi"}).str(), "0");
            // Set for class:round and removed again below together with result:semi, so the next
            // case finds the record as the test first built it.
            f.setList("dances:semi", {"Waltz", "Tango"});
            tcl::eval(interp, {"skating::class:round", "folder1", "semi", "1"});
            bool found = false;
            for (const auto& item : tcl::elements(f.getObj("result:semi"))) {
                auto words = tcl::splitList(item.str());
                // Stays false both when couple 4 is missing from the result and when its total is
                // not 5, so one flag covers both failures.
                if (words.at(0) == "4") found = words.at(1) == "5";
            }
            EXPECT_TRUE(found) << f.get("result:semi");
            f.unset("dances:semi");
            f.unset("result:semi");
            FederationTable table = federationTable(r);
            for (const auto& round : table.rounds)
                if (round.id == "semi") {
                    EXPECT_EQ(round.cells.at(0).at(3), "1");
                }
        }
        f.set(c.key, before);
    }
    EXPECT_EQ(incomplete(), "complete");
}

TEST_F(Completeness, competitionsWithoutCouplesOrPlan) {
    // Couples are checked before the plan, and neither answer belongs to a round or dance, hence
    // the two leading slashes. One couple is enough to get past the first check.
    f.setList("couples:all", {});
    EXPECT_EQ(incomplete(), "//no couples");
    f.setList("couples:all", {"1"});
    f.setList("levels", {});
    EXPECT_EQ(incomplete(), "//no round plan");
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Marks written in every form the interpreter reads count as the engine counts them: plain
// lists are read from their text, anything else (signs, points, octal-looking numbers,
// braces) by the interpreter's own number rules.
TEST(ResultsModelMarks, unusualSpellingsCountAsTheEngineCountsThem) {
    // No totals are written down here: each spelling becomes the marks of one couple, numbered
    // from 1, and the engine's own count is the expected value. A new spelling needs no other
    // change.
    const std::vector<std::string> spellings = {"1 0 1", "01 0 1", "08 0 1", "010 1 0", "1.0 0.0 1", "+1 0 1",
                                                "{1} 0 1", " 1\t0\n1 ", "1 x 1", "0x1 0 1", "2.5 1 0", ""};
    Tcl_Interp* interp = host::createInterpreter("test", {});
    Record f = folderRecord(interp, "folder1");
    f.set("mode", "normal");
    f.setList("dances", {"Waltz"});
    f.setList("levels", {"semi", "finale"});
    std::vector<std::string> couples;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        couples.push_back(std::to_string(i + 1));
        // Stored as raw text with set, since setList would build a list anew and could lose the
        // spacing and braces under test.
        f.set("notes:semi:" + couples.back() + ":Waltz", spellings[i]);
    }
    f.setList("couples:semi", couples);
    f.setList("couples:all", couples);
    f.setList("judges:semi", {"A", "B", "C"});
    f.setList("dances:semi", {"Waltz"});
    CompetitionResults r = competitionResults(interp, "folder1");
    tcl::eval(interp, {"skating::class:round", "folder1", "semi", "1"});
    std::map<std::string, std::string> engine;
    for (const auto& item : tcl::elements(f.getObj("result:semi"))) {
        auto words = tcl::splitList(item.str());
        // Keyed by couple, so the order of the engine's result does not matter. A couple missing
        // there reads as empty text below and fails, because a total is never empty.
        engine[words.at(0)] = words.at(1);
    }
    const RoundResults* semi = r.round("semi");
    ASSERT_NE(semi, nullptr);
    for (std::size_t i = 0; i < spellings.size(); ++i)
        EXPECT_EQ(std::to_string(semi->row(couples[i])->total), engine[couples[i]]) << "\"" << spellings[i] << "\"";
    Tcl_DeleteInterp(interp);
}

}  // namespace
}  // namespace qz
