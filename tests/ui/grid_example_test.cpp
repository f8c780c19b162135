// The grid example of docs/architecture.md is this file's couplesGrid, compiled against the real
// interface and driven through its table; the page must show the code between the two marker
// comments line for line.
#include "ui_fixture.hpp"

#include "model/couples.hpp"
#include "model/identifiers.hpp"
#include "engine/selection_edit.hpp"
#include "ui/kit/grid.hpp"

#include <fstream>
#include <sstream>

namespace qz::ui::testing {
namespace {

// A couples grid bound to the event's records: number and name, one button column per
// competition, new numbers proposed and checked by the model, edits applied through it.
kit::Grid couplesGrid(Tcl_Interp* interp, const std::string& tab) {
    // example begins
    kit::GridSpec spec;
    spec.path = tab + ".couples";
    spec.helpLine = tab + ".help";                        // refusals show here in red for 2 s
    spec.columns = {{.title = msg(interp, "number"), .width = 5, .pattern = R"(^\d{0,4}\.?\d?$)"},
                    {.title = msg(interp, "name"), .width = 46,
                     .completion = [=] { return Record(interp, "db").getList("couples"); }}};
    spec.expand = true;                                   // moving past the last row appends one
    spec.rows = [=] {
        std::vector<std::string> couples = eventRecord(interp).getList("couples");
        id::sortCouples(couples);
        return couples;
    };
    spec.cell = [=](const std::string& couple, int) { return eventRecord(interp).get(id::nameKey(couple)); };
    spec.proposeKey = [=](const kit::NewRow& r) {        // "0": no neighbour on that side
        auto key = [](const std::string& k) { return k == "0" ? std::string() : k; };
        return model::proposeCoupleNumber(interp, key(r.last.empty() ? r.above : r.last), key(r.below)).id;
    };
    const std::vector<std::string> folders = eventRecord(interp).getList("folders");
    for (const std::string& f : folders) spec.buttons.push_back({.title = folderRecord(interp, f).get("label")});
    spec.buttonState = [=](const std::string& couple, int b) {
        return engine::manageCouplesIsSelected(folderRecord(interp, folders[b]), couple) ? kit::ButtonState::On
                                                                                          : kit::ButtonState::Off;
    };
    spec.pressButton = [=](const std::string& couple, int b) {    // space or a double click
        Record folder = folderRecord(interp, folders[b]);
        engine::manageCouplesToggle(folder, couple);
    };
    spec.buttonTip = [=](const std::string&, int b) { return folderRecord(interp, folders[b]).get("label"); };
    spec.validateKey = [=](const std::string& number) { return model::validateNewCouple(interp, number); };
    spec.apply = [=](const kit::CellEdit& e) -> kit::Refusal {
        if (e.column == 0)
            return e.oldKey.empty() ? model::addCouple(interp, e.key) : model::renumberCouple(interp, e.oldKey, e.key);
        eventRecord(interp).set(id::nameKey(e.key), e.text);
        model::markModified(interp);
        return std::nullopt;
    };
    kit::Grid grid = kit::Grid::create(interp, spec);
    // example ends
    return grid;
}

class GridExampleTest : public UiTest {
protected:
    void key(const std::string& keysym, const std::string& ch = "") {
        eval({"skating::Table::key", ".ex.couples", keysym, ch, 0});
    }
    void type(const std::string& text) {
        for (char c : text) key(c == ' ' ? "space" : std::string(1, c), std::string(1, c));
    }
};

TEST_F(GridExampleTest, theDocumentedCouplesGridAddsTogglesAndRefusesThroughTheModel) {
    eval({"skating::gui:load", fixture("small.ska")});
    pumpAll();
    Record event = eventRecord(interp);
    const std::vector<std::string> couples = event.getList("couples");
    const std::string last = couples.back();
    script("toplevel .ex; label .ex.help -text {}");
    kit::Grid grid = couplesGrid(interp, ".ex");
    script("pack .ex.couples .ex.help; update");
    const int rows = static_cast<int>(couples.size());
    EXPECT_EQ(eval({".ex.couples", "get", std::to_string(rows) + ",1"}), event.get(id::nameKey(last)));
    // Past the last row a new row proposes the next number; the name typed after it lands in
    // the records.
    eval({"skating::Table::select", ".ex.couples", std::to_string(rows) + ",0"});
    key("Down");
    const std::string proposed = eval({".ex.couples", "curvalue"});
    EXPECT_EQ(proposed, model::proposeCoupleNumber(interp, last, "").id);
    key("Return");
    type("Cy Cole");
    key("Return");
    EXPECT_EQ(event.getList("couples").size(), couples.size() + 1);
    EXPECT_EQ(event.get(id::nameKey(proposed)), "Cy Cole");
    // Space on a button cell enters the couple in that competition and redraws the cell.
    const std::string folder = event.getList("folders").front();
    ASSERT_FALSE(engine::manageCouplesIsSelected(folderRecord(interp, folder), proposed));
    eval({"skating::Table::select", ".ex.couples", std::to_string(rows + 1) + ",2"});
    key("space", " ");
    EXPECT_TRUE(engine::manageCouplesIsSelected(folderRecord(interp, folder), proposed));
    EXPECT_EQ(eval({"skating::Table::buttons:getStyle", ".ex.couples", rows + 1, 0}), "ON");
    // A number already taken is refused with the model's text; the couple keeps its number.
    eval({"skating::Table::activate", ".ex.couples", "1,0"});
    eval({".ex.couples", "curvalue", last});
    key("Return");
    EXPECT_EQ(grid.lastRefusal(), msg(interp, "help:couples:error"));
    EXPECT_EQ(eval({".ex.help", "cget", "-text"}), msg(interp, "help:couples:error"));
    EXPECT_EQ(event.getList("couples").size(), couples.size() + 1);
}

TEST(GridExample, theArchitecturePageShowsThisCompiledCode) {
    auto read = [](const std::string& file) {
        std::ifstream in(std::string(QZ_SOURCE_DIR) + "/" + file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::string source = read("tests/ui/grid_example_test.cpp");
    size_t begin = source.find("// example begins\n"), end = source.find("    // example ends");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    begin = source.find('\n', begin) + 1;
    // The example as the page shows it: without the function body's indentation.
    std::istringstream lines(source.substr(begin, end - begin));
    std::string example, line;
    while (std::getline(lines, line)) example += (line.rfind("    ", 0) == 0 ? line.substr(4) : line) + "\n";
    EXPECT_NE(read("docs/architecture.md").find("```cpp\n" + example + "```\n"), std::string::npos)
        << "docs/architecture.md should show, as one code block:\n" << example;
}

}  // namespace
}  // namespace qz::ui::testing
