// The event editor, the competition manager's tabs and the names database, driven through
// their real widgets: keys on the tables, clicks on the lists, the boxes answered by the hook.
#include "ui_fixture.hpp"

#include "model/couples.hpp"
#include "model/database.hpp"
#include "model/identifiers.hpp"
#include "engine/results_model.hpp"
#include "ui/event/database.hpp"
#include "ui/kit/dialog.hpp"
#include "ui/shell/window.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

class EditorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        if (IsSkipped()) return;
        script("set ::bgerrors {}; proc ::bgerror {m} {lappend ::bgerrors $m}");
    }
    void TearDown() override {
        if (interp) {
            EXPECT_EQ(script("set ::bgerrors"), "");
        }
        UiTest::TearDown();
    }
    void openEditor(const std::string& tab) {
        eval({"skating::gui:event"});
        eval({guiRecord(interp).get("w:notebook"), "raise", tab});
        pumpAll();
    }
    std::string couplesTable() { return guiRecord(interp).get("w:event:couples"); }
    std::string judgesTable() { return guiRecord(interp).get("w:event:judges"); }
    void key(const std::string& table, const std::string& keysym, const std::string& ch = "") {
        eval({"skating::Table::key", table, keysym, ch, 0});
    }
    void type(const std::string& table, const std::string& text) {
        for (char c : text) {
            std::string ch(1, c);
            std::string sym = c == '.' ? "period" : c == ' ' ? "space" : ch;
            key(table, sym, ch);
        }
    }
    int rowOf(const std::string& table, const std::string& key0) {
        int rows = std::stoi(eval({table, "cget", "-rows"}));
        for (int r = 1; r < rows; ++r)
            if (eval({table, "get", std::to_string(r) + ",-1"}) == key0) return r;
        return -1;
    }
    void select(const std::string& table, int row, int col) {
        eval({"skating::Table::select", table, std::to_string(row) + "," + std::to_string(col)});
    }
    std::string help(const std::string& path) { return eval({guiRecord(interp).get(path), "get", "1.0", "end-1c"}); }
    Record folder(const std::string& id) { return folderRecord(interp, id); }
    void selectCompetition(const std::string& id, const std::string& tab) {
        eval({"skating::gui:select", 1, id});
        eval({guiRecord(interp).get("w:notebook"), "raise", tab});
        pumpAll();
    }
};

// An event attribute typed and then emptied keeps its key in the saved event (empty), as the
// scrutineer meant to leave it blank; an attribute never typed has none.
TEST_F(EditorTest, anAttributeTypedAndEmptiedIsSavedEmpty) {
    eval({"skating::gui:load", fixture("small.ska")});
    script("wm geometry " + guiRecord(interp).get("w:top") + " 1024x768+0+0; update");
    openEditor("general");
    const std::string place = guiRecord(interp).get("w:event:general") + ".attr.e0";
    ASSERT_EQ(eval({"winfo", "class", place}), "Entry");
    eval({"focus", "-force", place});
    for (const char* k : {"P", "a", "r", "i", "s", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}) {
        eval({"event", "generate", place, "<KeyPress>", "-keysym", k});
        eval({"event", "generate", place, "<KeyRelease>", "-keysym", k});
    }
    script("update");
    ASSERT_EQ(eval({place, "get"}), "");
    const std::string file = ::testing::TempDir() + "attribute_emptied.ska";
    fileAnswers = {file};
    eval({"skating::gui:save", 0});
    Record event = eventRecord(interp);
    EXPECT_TRUE(event.has("attributes:_place"));
    EXPECT_EQ(event.get("attributes:_place", "absent"), "");
    EXPECT_FALSE(event.has("attributes:_organizer"));
    // Read back, the key is still there.
    eval({"skating::gui:load", file});
    EXPECT_TRUE(eventRecord(interp).has("attributes:_place"));
    EXPECT_FALSE(eventRecord(interp).has("attributes:_organizer"));
}

TEST_F(EditorTest, typingACoupleAddsItWithItsNameAndTheDatabaseLearnsIt) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("couples");
    const std::string t = couplesTable();
    int last = std::stoi(eval({t, "cget", "-rows"})) - 1;
    select(t, last, 0);
    key(t, "Down");  // appends a row and proposes the next number
    ASSERT_EQ(eval({"skating::Table::get:mode", t}), "edit");
    EXPECT_EQ(eval({t, "curvalue"}), "23");
    key(t, "Return");
    type(t, "Anna Berg");
    key(t, "Return");
    type(t, "TSC Nord");
    key(t, "Return");
    Record event = eventRecord(interp);
    EXPECT_EQ(event.get("name:23"), "Anna Berg");
    EXPECT_EQ(event.get("school:23"), "TSC Nord");
    EXPECT_EQ(Record(interp, "db").getList("couples").front(), "Anna Berg");
    EXPECT_EQ(guiRecord(interp).get("v:db:modified"), "1");
    // An alias without its root is refused with its message on the help line.
    select(t, rowOf(t, "23"), 0);
    key(t, "Down");
    key(t, "BackSpace");
    key(t, "BackSpace");
    type(t, "40.5");
    key(t, "Return");
    EXPECT_EQ(help("w:event:couplesHelp"), "ERROR: can not create alias because the root couple does not exist");
}

// Quick creation of a range of couples: From and To adjust each other only when a value is
// committed, and couples that already exist are never replaced without asking (Yes replaces,
// No keeps them and creates the missing numbers, Cancel creates nothing).
TEST_F(EditorTest, quickCreationAsksBeforeReplacingExistingCouples) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record event = eventRecord(interp);
    event.set("name:12", "Ann & Bob");
    event.set("school:12", "Ballroom Club");
    script("wm geometry " + guiRecord(interp).get("w:top") + " 1024x768+0+0; update");
    openEditor("couples");
    const std::string ctl = tabFrame(interp, "couples") + ".ctl";
    const std::string from = ctl + ".from.s", to = ctl + ".to.s";
    ASSERT_EQ(eval({"winfo", "viewable", to}), "1");
    auto typeInto = [&](const std::string& box, const std::string& text) {
        eval({"focus", "-force", box});
        script("update");
        // Each key pressed and released, as a scrutineer types.
        auto stroke = [&](const std::string& k) {
            eval({"event", "generate", box, "<KeyPress>", "-keysym", k});
            eval({"event", "generate", box, "<KeyRelease>", "-keysym", k});
        };
        for (const char* k : {"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"}) stroke(k);
        for (char c : text) stroke(std::string(1, c));
        script("update");
    };
    struct Case {
        const char* from;
        const char* to;
        const char* answer;  // to the question, "" when none is expected
        std::size_t couples; // the event's couples afterwards
        const char* name12;
    };
    const Case cases[] = {
        {"103", "110", "", 20, "Ann & Bob"},       // From stays 103 while To passes through 1 and 11
        {"10", "13", "cancel", 20, "Ann & Bob"},
        {"10", "13", "no", 21, "Ann & Bob"},       // only 10 is new
        {"10", "13", "yes", 21, "Couple 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " " + c.answer);
        boxes.clear();
        answers.clear();
        if (*c.answer) answers = {c.answer};
        typeInto(from, c.from);
        typeInto(to, c.to);
        EXPECT_EQ(guiRecord(interp).get("t:couples:from"), c.from);
        eval({"event", "generate", to, "<KeyPress>", "-keysym", "Return"});
        script("update");
        EXPECT_EQ(boxes.size(), *c.answer ? 1u : 0u);
        if (*c.answer) {
            EXPECT_EQ(boxes[0].defaultButton, "no");
            EXPECT_NE(boxes[0].message.find("11, 12, 13"), std::string::npos) << boxes[0].message;
        }
        EXPECT_EQ(event.getList("couples").size(), c.couples);
        EXPECT_EQ(event.get("name:12"), c.name12);
    }
    EXPECT_EQ(event.get("name:110"), msg(interp, "Couple") + " 110");
    EXPECT_EQ(event.get("school:12"), "");
    EXPECT_EQ(folder("folder1").getList("couples:names").at(1), "12");  // replaced, still dancing
    // A committed From above To raises To.
    typeInto(from, "300");
    typeInto(to, "20");
    eval({"focus", "-force", from});
    script("update");
    EXPECT_EQ(guiRecord(interp).get("t:couples:from"), "20");
}

// Pasting couples with the table's buttons: a number the table refuses to type is refused
// with the line named, a line with blanks instead of tabs gives number and name, and "Remove all
// & paste" checks everything before it changes anything.
TEST_F(EditorTest, pastedCouplesFollowTheTablesRuleAndRemoveAllChangesAllOrNothing) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record event = eventRecord(interp);
    // Couples 1 to 9 dance nothing; 11 to 22 dance the juniors' competition.
    auto couples = event.getList("couples");
    for (int n = 9; n >= 1; --n) couples.insert(couples.begin(), std::to_string(n));
    event.setList("couples", couples);
    script("wm geometry " + guiRecord(interp).get("w:top") + " 1024x768+0+0; update");
    openEditor("couples");
    const std::string ctl = tabFrame(interp, "couples") + ".ctl";
    tk::clipboardSet(interp, "30\tThirty\n99999\tBig\n");
    clickButton(ctl + ".paste");
    EXPECT_EQ(event.getList("couples"), couples);
    EXPECT_NE(help("w:event:couplesHelp").find("line 2: 99999 Big"), std::string::npos) << help("w:event:couplesHelp");
    tk::clipboardSet(interp, "70 Seventy\n");
    clickButton(ctl + ".paste");
    EXPECT_EQ(event.getList("couples").back(), "70");
    EXPECT_EQ(event.get("name:70"), "Seventy");
    // Couple 11 dances a competition: nothing is removed and nothing pasted.
    const auto before = event.getList("couples");
    tk::clipboardSet(interp, "1\tOne\n2\tTwo\n");
    boxes.clear();
    clickButton(ctl + ".paste2");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.rfind(msg(interp, "dlg:coupleUsed"), 0), 0u) << boxes[0].message;
    EXPECT_EQ(event.getList("couples"), before);
    // Once no couple dances, everything is replaced.
    folder("folder1").setList("couples:names", {});
    folder("folder1").setList("couples:all", {});
    folder("folder2").setList("couples:names", {});
    folder("folder2").setList("couples:all", {});
    boxes.clear();
    clickButton(ctl + ".paste2");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(event.getList("couples"), (Words{"1", "2"}));
    EXPECT_EQ(event.get("name:2"), "Two");
}

TEST_F(EditorTest, renumberingACoupleMovesItsMarksKeysAndAliasesRefuseIt) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder1");
    f.setList("couples:semi", {"11", "12", "13"});
    f.setList("notes:semi:12:Waltz", {"1", "0", "1"});
    // A final of three danced: 12 second in both dances.
    f.setList("couples:finale", {"11", "12", "13"});
    for (const char* dance : {"Waltz", "Tango"})
        for (const auto& [c, p] : {std::pair{"11", "1"}, {"12", "2"}, {"13", "3"}})
            f.setList(std::string("notes:finale:") + c + ":" + dance, {p, p, p});
    eval({"skating::class:result", "folder1"});
    openEditor("couples");
    const std::string t = couplesTable();
    select(t, rowOf(t, "12"), 0);
    key(t, "F2");
    key(t, "End");
    type(t, "0");  // 12 -> 120
    key(t, "Return");
    EXPECT_FALSE(f.has("notes:semi:12:Waltz"));
    EXPECT_EQ(f.getList("notes:semi:120:Waltz"), (Words{"1", "0", "1"}));
    EXPECT_EQ(f.getList("couples:semi"), (Words{"11", "13", "120"}));
    EXPECT_EQ(f.getList("couples:finale"), (Words{"11", "13", "120"}));
    EXPECT_EQ(eventRecord(interp).get("name:120"), "Couple 12");
    // The final's places follow the couples, whatever their order.
    const CompetitionResults results = competitionResults(interp, "folder1");
    ASSERT_NE(results.finalResults(), nullptr);
    EXPECT_EQ(results.finalResults()->couples, (Words{"11", "13", "120"}));
    EXPECT_EQ(results.finalResults()->places, (std::vector<scoring::Place>{1, 3, 2}));
    EXPECT_FALSE(f.has("result"));  // computed again, in the new order
    eval({"skating::class:result", "folder1"});
    EXPECT_EQ(f.getList("result"), (Words{"1", "3", "2"}));
    // With an alias 13.1 the root 13 cannot be renumbered.
    model::addCouple(interp, "13.1");
    eval({"skating::event:couples:redisplay"});
    select(t, rowOf(t, "13"), 0);
    key(t, "F2");
    type(t, "5");
    key(t, "Return");
    EXPECT_EQ(help("w:event:couplesHelp"), "ERROR: can not rename the couple because some aliases are defined");
    EXPECT_EQ(eval({t, "get", std::to_string(rowOf(t, "13")) + ",0"}), "13");
}

TEST_F(EditorTest, buttonCellsToggleACoupleIntoACompetitionAndRemovalIsRefusedWhileUsed) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("couples");
    const std::string t = couplesTable();
    int row = rowOf(t, "13");
    // folder2 is the second button column (data columns 0..2, buttons from 3).
    select(t, row, 4);
    EXPECT_EQ(eval({t, "get", std::to_string(row) + ",4"}), "no");
    key(t, "space", " ");
    EXPECT_EQ(eval({t, "get", std::to_string(row) + ",4"}), "yes");
    EXPECT_EQ(eval({t, "tag", "includes", "ON", std::to_string(row) + ",4"}), "1");
    auto names = folder("folder2").getList("couples:names");
    EXPECT_NE(std::find(names.begin(), names.end(), "13"), names.end());
    // Refilled after the couple left the competition elsewhere: the cell shows it, in the
    // style of a couple not entered (the style the toggle gave it is gone).
    eval({"skating::manage:couples:toggle:records", "folder2", "13"});
    eval({"skating::event:couples:redisplay"});
    pumpAll();
    EXPECT_EQ(eval({t, "get", std::to_string(row) + ",4"}), "no");
    EXPECT_EQ(eval({t, "tag", "includes", "ON", std::to_string(row) + ",4"}), "0");
    EXPECT_EQ(eval({t, "tag", "includes", "OFF", std::to_string(row) + ",4"}), "1");
    EXPECT_EQ(eval({t, "get", std::to_string(row) + ",-1"}), "13");
    select(t, row, 4);
    key(t, "space", " ");
    EXPECT_EQ(eval({t, "get", std::to_string(row) + ",4"}), "yes");
    // Removing it now names the competitions that use it.
    eval({"skating::event:couples:remove", "13"});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message.substr(0, 36), "Cannot suppress this couple used in:");
    EXPECT_NE(boxes.back().message.find("  - Adults Latin"), std::string::npos);
    EXPECT_EQ(rowOf(t, "13"), row);
}

TEST_F(EditorTest, panelAppliedFromTheLowerTableAndLockedOnceMarksExist) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("panels");
    eval({"skating::event:panels:add"});
    std::string panel = eventRecord(interp).getList("panels").back();
    const std::string grid = guiRecord(interp).get("w:event:panels");
    eval({"skating::event:panels:click", 1, 1});  // A
    eval({"skating::event:panels:click", 3, 1});  // C
    EXPECT_EQ(eventRecord(interp).getList("panel:judges:" + panel), (Words{"A", "C"}));
    const std::string lower = guiRecord(interp).get("w:event:panels2");
    select(lower, 1, 0);  // folder1
    key(lower, "space", " ");
    EXPECT_EQ(folder("folder1").getList("judges:semi"), (Words{"A", "C"}));
    EXPECT_EQ(folder("folder1").getList("judges:finale"), (Words{"A", "C"}));
    EXPECT_EQ(eval({lower, "get", "1,0"}), "yes");
    // Marks in a round the panel judges lock it.
    folder("folder1").setList("notes:semi:11:Waltz", {"1", "0"});
    size_t before = boxes.size();
    eval({"skating::event:panels:click", 2, 1});
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Question");
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:panelLocked"));
    EXPECT_EQ(eventRecord(interp).getList("panel:judges:" + panel), (Words{"A", "C"}));
}

// Switching a competition between the two marking systems re-initialises it: when it holds
// couples, adjudicators or marks the scrutineer is asked first (No by default, naming what goes);
// No leaves the competition and the buttons as they were.
TEST_F(EditorTest, switchingToTenDancesAsksBeforeDiscardingTheCompetition) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder1");
    f.setList("notes:semi:11:Waltz", {"1", "0", "1"});
    const auto couples = f.getList("couples:names");
    script("wm geometry " + guiRecord(interp).get("w:top") + " 1024x768+0+0; update");
    selectCompetition("folder1", "dances");
    const std::string ten = tabFrame(interp, "dances") + ".d.notation.f.ten";
    ASSERT_EQ(eval({"winfo", "class", ten}), "Radiobutton");
    const std::string variable = eval({ten, "cget", "-variable"});
    answers = {"no"};
    clickButton(ten);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].defaultButton, "no");
    EXPECT_NE(boxes[0].message.find(msg(interp, "couples") + " 12, " + msg(interp, "judges") + " 3, " +
                                    msg(interp, "rounds") + " 2"), std::string::npos) << boxes[0].message;
    EXPECT_EQ(f.get("mode"), "normal");
    EXPECT_EQ(f.getList("couples:names"), couples);
    EXPECT_EQ(f.getList("notes:semi:11:Waltz"), (Words{"1", "0", "1"}));
    EXPECT_EQ(tcl::getVar(interp, variable), "normal");
    answers = {"yes"};
    clickButton(ten);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(f.get("mode"), "ten");
    EXPECT_TRUE(f.getList("couples:names").empty());
    // An empty competition changes without a question.
    boxes.clear();
    clickButton(tabFrame(interp, "dances") + ".d.notation.f.normal");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(f.get("mode"), "normal");
}

TEST_F(EditorTest, removingADanceWithMarksAsksAndEachAnswerIsHonoured) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder1");
    f.setList("couples:finale", {"11", "12"});
    f.setList("notes:finale:11:Tango", {"1", "2", "1"});
    f.setList("notes:finale:11:Waltz", {"1", "1", "1"});
    selectCompetition("folder1", "dances");
    std::string box = tabFrame(interp, "dances") + ".d.list";
    eval({box, "selection", "set", 1});  // Tango
    answers = {"no"};
    eval({"skating::manage:dances:adjust", "folder1", "remove"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:dancesReinit2"));
    EXPECT_EQ(f.getList("dances"), (Words{"Waltz", "Tango"}));
    EXPECT_TRUE(f.has("notes:finale:11:Tango"));
    eval({box, "selection", "set", 1});
    answers = {"yes"};
    eval({"skating::manage:dances:adjust", "folder1", "remove"});
    EXPECT_EQ(f.getList("dances"), Words{"Waltz"});
    EXPECT_FALSE(f.has("notes:finale:11:Tango"));
    EXPECT_TRUE(f.has("notes:finale:11:Waltz"));
    EXPECT_EQ(eval({box, "get", 0, "end"}), "Waltz");
}

TEST_F(EditorTest, competitionCouplesListTogglesOneLineAndGuardsMarks) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder2");
    selectCompetition("folder2", "couples");
    const std::string c = guiRecord(interp).get("w:listCouples");
    auto shown = guiRecord(interp).getList("t:nav:all");
    ASSERT_FALSE(shown.empty());
    size_t before = f.getList("couples:names").size();
    // Down twice highlights the second couple; space toggles it.
    eval({"skating::manage:couples:keyboard", "Down", 0});
    eval({"skating::manage:couples:keyboard", "Down", 0});
    eval({"skating::manage:couples:keyboard", "space", 0});
    EXPECT_NE(f.getList("couples:names").size(), before);
    // Shift+Down three times from the first item highlights four couples.
    eval({"skating::manage:couples:keyboard", "Home", 0});
    for (int i = 0; i < 3; ++i) eval({"skating::manage:couples:keyboard", "Down", 1});
    EXPECT_EQ(guiRecord(interp).getList("t:nav:selected").size(), 4u);
    eval({"skating::manage:couples:keyboard", "Up", 1});
    EXPECT_EQ(guiRecord(interp).getList("t:nav:selected").size(), 3u);
    // A couple with a cross: deselecting asks first; No keeps everything.
    std::string chosen = f.getList("couples:names").front();
    f.setList("notes:finale:" + chosen + ":Rumba", {"1", "2"});
    answers = {"no"};
    eval({"skating::manage:couples:toggle", chosen});
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:couplesReinit"));
    EXPECT_EQ(f.getList("couples:names").front(), chosen);
    EXPECT_TRUE(f.has("notes:finale:" + chosen + ":Rumba"));
    (void)c;
}

// None and then All in the Couples tab of a competition whose semi-final and final were danced:
// the regenerated plan's first round has no marks, so no couple is ranked as eliminated in it
// and the competition is no longer shown finished.
TEST_F(EditorTest, noneThenAllGivesNoResultFromARoundNobodyDanced) {
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    const std::string id = "folder2";
    Record f = folder(id);
    const auto danced = f.getList("couples:quarter");
    ASSERT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
    ASSERT_EQ(eval({tree(), "itemcget", id, "-fill"}), guiRecord(interp).get("color:finishedCompetition"));
    script("wm geometry " + guiRecord(interp).get("w:top") + " 1024x768+0+0; update");
    selectCompetition(id, "couples");
    // The tab's buttons found by what they do.
    auto button = [&](const std::string& which) {
        std::string path = findButton(".", "-command", "skating::manage:couples:quick " + which);
        EXPECT_FALSE(path.empty()) << which;
        return path;
    };
    clickButton(button("none"));
    ASSERT_TRUE(f.getList("couples:names").empty());
    clickButton(button("all"));
    const auto levels = f.getList("levels");
    const std::string first = levels.front();
    ASSERT_NE(first, "quarter");
    // The scrutineer looks at the new first round: it takes every couple.
    eval({"skating::gui:select", 1, id + "." + first});
    script("update");
    ASSERT_FALSE(f.getList("couples:" + first).empty());

    // The model ranks only the couples of the rounds danced, and calls the competition
    // unfinished at its first round.
    const CompetitionResults results = competitionResults(interp, id);
    ASSERT_TRUE(results.incomplete.has_value());
    EXPECT_EQ(results.incomplete->round, first);
    auto didDance = [&](const std::string& c) { return std::find(danced.begin(), danced.end(), c) != danced.end(); };
    std::string wrong;
    for (const auto& item : results.ranking)
        if (!didDance(item.couple)) wrong += item.couple + " ";
    EXPECT_EQ(wrong, "");
    // The plug-ins' command agrees.
    auto ranking = tcl::splitList(eval({"skating::class:folder", id}));
    EXPECT_EQ(ranking.size(), results.ranking.size());
    // The tree no longer shows it finished; the results page ranks the couples who danced.
    script("update");
    EXPECT_EQ(eval({tree(), "itemcget", id, "-fill"}), guiRecord(interp).get("color:activeCompetition"));
    eval({"skating::gui:select", 1, id + ".__result__"});
    script("update");
    const std::string canvas = eval({guiRecord(interp).get("w:notebook"), "getframe", "result"}) + ".sw.c";
    std::string shown;
    for (const auto& c : f.getList("couples:" + first))
        if (eval({canvas, "find", "withtag", "rank:" + c}).empty() == didDance(c)) shown += c + " ";
    EXPECT_EQ(shown, "");
}

// Couple numbers typed in a competition's Couples tab while its list has the focus: the commit
// keys and the alias's full stop go to the number typed; a number that cannot be chosen rings
// the bell; with no number typed, space toggles the highlighted line as before.
TEST_F(EditorTest, coupleNumbersTypedOverTheCouplesListAreChosen) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record event = eventRecord(interp);
    event.setList("couples", {"11", "12", "13", "14", "14.5", "15", "16", "17", "18", "19", "20", "21", "22"});
    selectCompetition("folder2", "couples");
    const std::string list = guiRecord(interp).get("w:listCouples");
    ASSERT_EQ(eval({"focus", "-lastfor", list}), list);  // keys typed go to the list first
    eval({"focus", "-force", list});
    script("rename bell ::realBell; set ::bells 0; proc ::bell args {incr ::bells}");
    Record f = folder("folder2");
    struct Case {
        const char* keys;
        Words names;  // couples:names afterwards
        int bells;
    };
    const Case cases[] = {
        {"13 ", {"11", "12", "13"}, 0},
        {"14.5,", {"11", "12", "13", "14.5"}, 0},
        {"14\r", {"11", "12", "13", "14.5"}, 1},  // 14.5 holds the start number
        {"99 ", {"11", "12", "13", "14.5"}, 1},     // no such couple
        {"12 ", {"11", "13", "14.5"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        script("set ::bells 0");
        for (const char* k = c.keys; *k; ++k) {
            std::string sym = *k == ' ' ? "space" : *k == '.' ? "period" : *k == ',' ? "comma" : *k == '\r' ? "Return"
                                                                                              : std::string(1, *k);
            eval({"event", "generate", list, "<KeyPress>", "-keysym", sym});
            script("update");
        }
        EXPECT_EQ(f.getList("couples:names"), c.names);
        EXPECT_EQ(script("set ::bells"), std::to_string(c.bells));
    }
    // The list's own keys: Down highlights the first line, space toggles it.
    for (const char* sym : {"Down", "space"}) eval({"event", "generate", list, "<KeyPress>", "-keysym", sym});
    script("update");
    EXPECT_EQ(f.getList("couples:names"), (Words{"13", "14.5"}));
    script("rename ::bell {}; rename ::realBell bell");
}

TEST_F(EditorTest, adjudicatorCellsAndPanelsOfACompetition) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder1");
    selectCompetition("folder1", "judges");
    // A click on a cell toggles the adjudicator in that round; by hand, panel use is forgotten.
    eval({"skating::manage:judges:toggleJudge", "B", "semi"});
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A", "C"}));
    eval({"skating::manage:judges:toggleJudge", "B", "semi"});
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A", "C", "B"}));
    // A cell of a round with marks asks first.
    f.setList("notes:semi:11:Waltz", {"1", "0", "1"});
    answers = {"no"};
    eval({"skating::manage:judges:toggleJudge", "A", "semi"});
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:judgesReinit"));
    EXPECT_EQ(f.getList("judges:semi"), (Words{"A", "C", "B"}));
}

TEST_F(EditorTest, databaseFileIsReadAtStartAndTheExitAsksBeforeWritingIt) {
    fs::path dir = fs::temp_directory_path() / ("qz-ui-db-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "qz.db").string();
    std::ofstream(file) << "judges {\n\t{Anna}\n}\n\ncouples {\n}\n\nschools {\n}\n";
    guiRecord(interp).set("pref:db", file);
    eval({"skating::event:database:start"});
    EXPECT_EQ(Record(interp, "db").getList("judges"), Words{"Anna"});
    // A malformed file warns once the program is idle.
    std::ofstream(file) << "judges {\n";
    eval({"skating::event:database:start"});
    EXPECT_TRUE(boxes.empty());
    pumpAll();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, msg(interp, "dlg:loadDBFailed") + " (?\?\?)");
    // A database file that is a folder cannot be read: the user is told, as for bad content.
    const std::string folderDb = (dir / "folder.db").string();
    fs::create_directories(folderDb);
    guiRecord(interp).set("pref:db", folderDb);
    boxes.clear();
    eval({"skating::event:database:start"});
    pumpAll();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.rfind(msg(interp, "dlg:loadDBFailed") + " (", 0), 0u) << boxes[0].message;
    guiRecord(interp).set("pref:db", file);
    boxes.clear();
    // At exit the modified database is written after a Yes.
    Record(interp, "db").setList("couples", {"Pair One"});
    guiRecord(interp).set("v:db:modified", 1);
    answers = {"yes"};
    databaseSaveAtExit(interp);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "judges {\n}\n\ncouples {\n\t{Pair One}\n}\n\nschools {\n}\n");
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:modifiedDB"));
    fs::remove_all(dir);
}


TEST_F(EditorTest, groupingDialogNumbersEachGroupAlphabetically) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record event = eventRecord(interp);
    event.set("name:11", "Zeta");
    event.set("name:12", "Alpha");
    openEditor("couples");
    eval({"skating::event:couples:grouping:dialog"});
    ASSERT_EQ(eval({"winfo", "exists", ".qzGroups"}), "1");
    EXPECT_EQ(eval({"wm", "title", ".qzGroups"}), msg(interp, "dlg:editgroups"));
    // Rows in dictionary order of name (the ten couples without a name first, then Alpha and
    // Zeta); Zeta goes to group 100.
    auto order = tcl::splitList(tcl::getVar(interp, "::skating::t_groupsOrder", ""));
    ASSERT_EQ(order.size(), 12u);
    ASSERT_EQ(order[10], "12");
    int zeta = static_cast<int>(std::find(order.begin(), order.end(), "11") - order.begin()) + 1;
    eval({"skating::event:couples:grouping:click", zeta, 3});
    eval({"skating::event:couples:grouping:close", 1});
    EXPECT_EQ(eval({"winfo", "exists", ".qzGroups"}), "0");
    EXPECT_EQ(event.get("name:101"), "Zeta");
    EXPECT_EQ(event.get("name:21"), "Alpha");
    EXPECT_FALSE(event.has("name:22"));
    // With an alias the dialog does not open.
    model::addCouple(interp, "11.1");
    eval({"skating::event:couples:grouping:dialog"});
    EXPECT_EQ(eval({"winfo", "exists", ".qzGroups"}), "0");
}

TEST_F(EditorTest, groupingDialogAnswersItsKeysReadsOnlyWholeGroupsAndFreesItsCommands) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record event = eventRecord(interp);
    event.set("name:11", "Zeta");
    event.set("name:12", "Alpha");
    openEditor("couples");
    const std::string d = ".qzGroups";
    auto open = [&] {
        eval({"skating::event:couples:grouping:dialog"});
        script("update");
        ASSERT_EQ(eval({"winfo", "exists", d}), "1");
    };
    auto press = [&](const std::string& keysym, int state = 0) {
        eval({"focus", "-force", d + ".buttons.ok"});
        eval({"event", "generate", d + ".buttons.ok", "<KeyPress>", "-keysym", keysym, "-state", state, "-when", "now"});
        script("update");
    };
    // Zeta's number and its row in the dialog (rows in dictionary order of name).
    auto zeta = [&] {
        for (const auto& c : event.getList("couples"))
            if (event.get(id::nameKey(c)) == "Zeta") return c;
        return std::string();
    };
    auto zetaRow = [&] {
        auto order = tcl::splitList(tcl::getVar(interp, "::skating::t_groupsOrder", ""));
        return static_cast<int>(std::find(order.begin(), order.end(), zeta()) - order.begin()) + 1;
    };
    // Escape and Alt+C cancel; the window manager's close button does nothing.
    open();
    // The grid shows the headings, each couple's name and school.
    EXPECT_EQ(eval({d + ".sw.t", "get", "0,0"}), msg(interp, "name"));
    EXPECT_EQ(eval({d + ".sw.t", "get", "0,3"}), "100");
    EXPECT_EQ(eval({d + ".sw.t", "get", std::to_string(zetaRow()) + ",0"}), "Zeta");
    EXPECT_EQ(eval({d + ".buttons.ok", "cget", "-underline"}), "0");
    eval({"skating::event:couples:grouping:click", zetaRow(), 3});
    eval({tk::str(interp, {"wm", "protocol", d, "WM_DELETE_WINDOW"})});
    EXPECT_EQ(eval({"winfo", "exists", d}), "1");
    std::vector<std::string> owned = kit::ownedCommands(interp, d);
    ASSERT_FALSE(owned.empty());
    press("Escape");
    EXPECT_EQ(eval({"winfo", "exists", d}), "0");
    EXPECT_EQ(zeta(), "11");
    pumpAll();
    for (const std::string& c : owned) EXPECT_FALSE(tcl::hasCommand(interp, c)) << c;
    open();
    eval({"skating::event:couples:grouping:click", zetaRow(), 3});
    press("c", 8);
    EXPECT_EQ(eval({"winfo", "exists", d}), "0");
    EXPECT_EQ(zeta(), "11");
    // A group that is no whole number 0 to 9 leaves the couple where it is.
    open();
    tcl::setVar(interp, "::skating::t_groups(" + std::to_string(zetaRow()) + ")", tcl::Obj("2a"));
    press("Return");
    EXPECT_EQ(eval({"winfo", "exists", d}), "0");
    EXPECT_LT(std::stoi(zeta()), 100);
    // Alt+O is OK.
    open();
    eval({"skating::event:couples:grouping:click", zetaRow(), 3});
    press("o", 8);
    EXPECT_EQ(eval({"winfo", "exists", d}), "0");
    EXPECT_EQ(zeta(), "101");
}

TEST_F(EditorTest, rebuildingTheAdjudicatorsTabLeavesNoCommandBehindAndItsTableStillEdits) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("judges");
    auto commands = [&] { return tcl::splitList(script("info commands ::qz::cb::*")).size(); };
    eval({"skating::event:judges:reinit"});
    pumpAll();
    size_t before = commands();
    for (int i = 0; i < 3; ++i) eval({"skating::event:judges:reinit"});
    pumpAll();
    EXPECT_EQ(commands(), before);
    const std::string t = judgesTable();
    select(t, rowOf(t, "B"), 1);
    key(t, "F2");
    key(t, "End");
    type(t, "x");
    key(t, "Return");
    EXPECT_EQ(eventRecord(interp).get("name:B").back(), 'x');
    // The adjudicators' letters are typed upper-cased and a used letter is refused.
    int last = std::stoi(eval({t, "cget", "-rows"})) - 1;
    select(t, last, 0);
    key(t, "Down");
    key(t, "BackSpace");
    type(t, "a");
    key(t, "Return");
    EXPECT_EQ(help("w:event:judgesHelp"), "ERREUR: adjudicator's letter already used");
}

TEST_F(EditorTest, panelsGridShowsEachPanelsNameAndItsAdjudicatorsNames) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("panels");
    eval({"skating::event:panels:add"});
    std::string panel = eventRecord(interp).getList("panels").back();
    eval({"skating::event:panels:setName", panel, "Latin"});
    eval({"skating::event:panels:display"});
    const std::string grid = guiRecord(interp).get("w:event:panels");
    int col = static_cast<int>(eventRecord(interp).getList("panels").size());
    EXPECT_EQ(eval({grid, "get", "0," + std::to_string(col)}), "Latin");
    EXPECT_EQ(eval({grid, "get", "1,0"}), "A");
    EXPECT_EQ(eval({grid, "get", "1," + std::to_string(col)}), eventRecord(interp).get("name:A"));
}

TEST_F(EditorTest, generalTabCountsAndOverviewSelectsACompetition) {
    eval({"skating::gui:load", fixture("small.ska")});
    openEditor("general");
    const std::string f = guiRecord(interp).get("w:event:general");
    EXPECT_EQ(eval({f + ".counts.couplesN", "cget", "-text"}), "12");
    EXPECT_EQ(eval({f + ".counts.judgesN", "cget", "-text"}), "3");
    EXPECT_EQ(eval({f + ".counts.foldersN", "cget", "-text"}), "3");
    // The second line of the overview is the second competition.
    eval({"skating::gui:select", 0, "folder2"});
    EXPECT_EQ(guiRecord(interp).get("v:lastselection"), "folder2");
}

TEST_F(EditorTest, roundsTabAddsARoundInFrontAndAsksBeforeTheAutomaticPlan) {
    eval({"skating::gui:load", fixture("small.ska")});
    Record f = folder("folder1");
    selectCompetition("folder1", "rounds");
    const std::string frame = guiRecord(interp).get("w:manage:rounds");
    EXPECT_EQ(eval({frame + ".summary", "cget", "-text"}), "12 couples competing.");
    // Manual plan semi, final: clicking the quarter-final adds it in front.
    f.set("round:generation", "user");
    eval({frame + ".plan.rows.rquarteruse", "invoke"});
    EXPECT_EQ(f.getList("levels"), (Words{"quarter", "semi", "finale"}));
    // Back to automatic with marks asks first; No keeps the manual plan.
    f.setList("notes:quarter:11:Waltz", {"1", "0", "1"});
    answers = {"no"};
    eval({frame + ".mode.auto", "invoke"});
    EXPECT_EQ(boxes.back().message, msg(interp, "dlg:roundModeReinit"));
    EXPECT_EQ(f.get("round:generation"), "user");
    EXPECT_TRUE(f.has("notes:quarter:11:Waltz"));
}

}  // namespace
}  // namespace qz::ui::testing
