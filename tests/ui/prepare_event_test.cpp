// A whole event prepared in the window, as a scrutineer does it before the first round: quick
// new event, couples pasted from a spreadsheet, adjudicators, two panels, three competitions
// with their dances, couples and panels; saved, reopened and saved again without a change.
#include "ui_fixture.hpp"

#include "ui/shell/window.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The test drives the window by a mix of button commands, table keys and the commands behind them,
// then reads the result from the event and folder records.
class PrepareEventTest : public UiTest {
protected:
    // Opened in binary mode so that the comparison of the two saved files is byte for byte, line
    // ends included. A file that cannot be opened gives an empty string.
    std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void raise(const std::string& tab) {
        eval({guiRecord(interp).get("w:notebook"), "raise", tab});
        pumpAll();
    }
    // The answer to the name edit has to be in place before the command that creates the
    // competition runs.
    void newCompetition(const std::string& label) {
        answerTreeEdit(label);
        eval({"skating::folder:new"});
        pumpAll();
    }
    // Runs the button's command without pointer events; Tk does nothing here when the button is
    // disabled.
    void press(const std::string& button) { eval({button, "invoke"}); }
};

TEST_F(PrepareEventTest, fromAnEmptyEventToAReadyOneSavedAndReopenedIdentical) {
    // Errors in scripts run from the event loop go to bgerror and not to the caller. They are
    // collected here and the list must be empty at the end, or such an error would pass unnoticed.
    script("set ::bgerrors {}; proc ::bgerror {m} {lappend ::bgerrors $m}");
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("qz-ui-prepare-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    // Quick new: 7 adjudicators; the first competition is named in place.
    tcl::setVar(interp, "::templates", tcl::list(std::vector<std::string>{}));
    eval({"skating::gui:newQuick:dialog"});
    // The dialog's fields are filled through their variables: couples 1 to 4 and seven
    // adjudicators, which become A to G.
    tcl::setVar(interp, "::skating::quickCouplesFrom", tcl::Obj(1));
    tcl::setVar(interp, "::skating::quickCouplesTo", tcl::Obj(4));
    tcl::setVar(interp, "::skating::quickJudges", tcl::Obj(7));
    eventRecord(interp).set("general:title", "Autumn Cup");
    answerTreeEdit("Juniors Standard");
    ASSERT_EQ(eval({"skating::gui:newQuick:doit"}), "1");
    pumpAll();
    ASSERT_EQ(eventRecord(interp).getList("folders"), Words{"folder1"});
    EXPECT_EQ(eventRecord(interp).getList("judges"), (Words{"A", "B", "C", "D", "E", "F", "G"}));

    // 24 couples from a spreadsheet replace the generated ones.
    std::string sheet;
    // One row a couple: number, names and club between tabs, ended by CR LF. For i = 10 this gives
    // 110, "Dancer 10 & Partner" and "Club 0", as 10 % 5 is 0.
    for (int i = 1; i <= 24; ++i)
        sheet += std::to_string(100 + i) + "\tDancer " + std::to_string(i) + " & Partner\tClub " + std::to_string(i % 5) + "\r\n";
    tk::clipboardSet(interp, sheet);
    eval({"skating::gui:event"});
    raise("couples");
    std::string controls = tabFrame(interp, "couples") + ".ctl";
    press(controls + ".paste2");
    auto couples = eventRecord(interp).getList("couples");
    // 24 and not 28: the four generated couples are gone.
    ASSERT_EQ(couples.size(), 24u);
    EXPECT_EQ(couples.front(), "101");
    EXPECT_EQ(eventRecord(interp).get("name:124"), "Dancer 24 & Partner");
    EXPECT_EQ(eventRecord(interp).get("school:110"), "Club 0");

    // Two panels: A-E and C-G, renamed in place.
    raise("panels");
    // The steps depend on their order: rename opens the entry for the panel just added, the name
    // is inserted there, and storeName takes it over before the adjudicators are clicked.
    for (int p = 0; p < 2; ++p) {
        eval({"skating::event:panels:add"});
        eval({"skating::event:panels:rename"});
        std::string entry = guiRecord(interp).get("w:event:panels") + ".rename";
        eval({entry, "insert", "end", p == 0 ? "Standard" : "Latin"});
        eval({"skating::event:panels:storeName"});
        // Arguments are row and column, both counted from 1. The first panel clicks rows 1 to 5 (A
        // to E) in column 1, the second rows 3 to 7 (C to G) in column 2, so C, D and E sit in
        // both.
        for (int j = 0; j < 5; ++j) eval({"skating::event:panels:click", p == 0 ? j + 1 : j + 3, p + 1});
    }
    auto panels = eventRecord(interp).getList("panels");
    ASSERT_EQ(panels, (Words{"1", "2"}));
    EXPECT_EQ(eventRecord(interp).get("panel:name:2"), "Latin");
    EXPECT_EQ(eventRecord(interp).getList("panel:judges:2"), (Words{"C", "D", "E", "F", "G"}));

    // Two more competitions.
    newCompetition("Youth Latin");
    newCompetition("Adults Standard");
    ASSERT_EQ(eventRecord(interp).getList("folders"), (Words{"folder1", "folder2", "folder3"}));

    // Dances from the dance buttons, couples from the couples tab.
    const Words standard{"Waltz", "Tango", "Quickstep"}, latin{"Samba", "Cha Cha", "Rumba", "Jive"};
    for (const auto& [folder, dances] : std::vector<std::pair<std::string, Words>>{
             {"folder1", standard}, {"folder2", latin}, {"folder3", standard}}) {
        // Dances and couples are edited for the selected competition, so each one is selected
        // before its tabs are raised.
        eval({"skating::gui:select", 1, folder});
        raise("dances");
        for (const auto& d : dances) eval({"skating::manage:dances:adjust", folder, "add", d});
        EXPECT_EQ(folderRecord(interp, folder).getList("dances"), dances);
        raise("couples");
        if (folder == "folder1") {
            press(tabFrame(interp, "couples") + ".bottom.input.f.all");
        } else {
            // Every other couple, one click each.
            auto shown = guiRecord(interp).getList("t:nav:all");
            // The list was read once before the clicks, so the indexes stay valid while couples
            // are toggled. folder2 starts at 0 and takes 101, 103 and so on; folder3 starts at 1
            // and takes 102, 104 and so on, 12 couples each.
            for (size_t i = folder == "folder2" ? 0 : 1; i < shown.size(); i += 2)
                eval({"skating::manage:couples:toggle", shown[i]});
        }
    }
    EXPECT_EQ(folderRecord(interp, "folder1").getList("couples:names").size(), 24u);
    EXPECT_EQ(folderRecord(interp, "folder2").getList("couples:names").size(), 12u);
    EXPECT_EQ(folderRecord(interp, "folder3").getList("couples:names").front(), "102");
    // 24 couples: quarter-final, semi-final, final.
    EXPECT_EQ(folderRecord(interp, "folder1").getList("levels"), (Words{"quarter", "semi", "finale"}));

    // Panels chosen in the event editor's lower table: Standard for 1 and 3, Latin for 2.
    eval({"skating::gui:event"});
    raise("panels");
    const std::string lower = guiRecord(interp).get("w:event:panels2");
    // Rows are panels counted from 1, columns are competitions counted from 0: {2, 1} is Latin for
    // folder2.
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {1, 2}}) {
        eval({"skating::Table::select", lower, std::to_string(row) + "," + std::to_string(col)});
        // The space key acts on the cell selected just before.
        eval({"skating::Table::key", lower, "space", " ", 0});
    }
    // Choosing a panel puts its adjudicators into the competition's rounds; a final and a
    // semi-final are looked at as samples.
    EXPECT_EQ(folderRecord(interp, "folder2").getList("judges:finale"), (Words{"C", "D", "E", "F", "G"}));
    EXPECT_EQ(folderRecord(interp, "folder3").getList("judges:semi"), (Words{"A", "B", "C", "D", "E"}));
    // The entry at index 1, the number of the chosen panel, reads "all"; the others stay empty.
    EXPECT_EQ(folderRecord(interp, "folder1").getList("panels"), (Words{"", "all", ""}));

    // Saved, reopened, saved again: the same file.
    std::string first = (dir / "autumn.ska").string(), second = (dir / "again.ska").string();
    fileAnswers = {first};
    eval({"skating::gui:save", 0});
    ASSERT_TRUE(fs::exists(first));
    // Starts an empty event first, so what is found after loading comes from the file and not from
    // what was still in memory.
    eval({"skating::gui:new", 0});
    eval({"skating::gui:load", first});
    pumpAll();
    EXPECT_EQ(folderRecord(interp, "folder2").getList("couples:names").size(), 12u);
    // A second name keeps the first file untouched for the comparison.
    fileAnswers = {second};
    eval({"skating::gui:save", 0});
    // Anything lost, reordered or added by loading and saving again would show as a difference
    // here.
    EXPECT_EQ(read(second), read(first));
    EXPECT_EQ(script("set ::bgerrors"), "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qz::ui::testing
