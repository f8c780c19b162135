// A print plug-in composes its own sheet with the engine's interpreter commands.
#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/commands.hpp"
#include "output/print/jobs.hpp"

#include <gtest/gtest.h>

namespace p = qz::print;

namespace {

class PluginSheet : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_print", {});
        qz::tcl::eval(interp,
                      {"::skating::io:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
        p::registerCommands(interp);
        // The plug-in's own text: a page with a header, a boxed name fitted into 60 units, a
        // measured text and a mark with its raised total.
        qz::tcl::evalScript(interp, R"(
            proc ::myStartList {} {
                set page [skating::print:ps:newpage folder1 -landscape -header "Start list"]
                $page create rectangle 30 100 90 120 -fill gray90 -outline black
                skating::print:ps:textInBox $page "Carl Dunn & Dora Dunn" 30 90 110 print:normal
                set w [skating::print:ps:textWidth $page "Waltz" print:bold]
                $page create text [expr {30 + $w}] 150 -text "after" -font print:bold -anchor w -tags mine
                skating::print:ps:mark $page 1 3 7 200 200 20
                return [$page bbox mine]
            }
            lappend ::skating::plugins(print) "Start list" results startlist ::myStartList
        )");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

}  // namespace

TEST_F(PluginSheet, ComposesIntoTheJobWithTheEngineCommands) {
    p::Job job;
    ASSERT_TRUE(p::composeJob(interp, job, {"startlist", "folder1", ""}));
    ASSERT_EQ(job.pages.size(), 1u);
    EXPECT_EQ(job.label, "Start list");
    const p::Page& page = *job.pages[0];
    EXPECT_EQ(page.orientation(), p::Orientation::Landscape);
    std::vector<std::string> texts = page.texts();
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Start list"));
    EXPECT_TRUE(has("Page 1"));
    EXPECT_TRUE(has("3"));
    EXPECT_TRUE(has("7"));
    // The name lost characters from its end until it fitted the box.
    bool fitted = false;
    for (size_t i = 0; i < page.items().size(); ++i) {
        const p::Item& it = page.items()[i];
        if (it.kind == p::Item::Kind::Text && it.text.rfind("Carl", 0) == 0) {
            fitted = it.text != "Carl Dunn & Dora Dunn" && page.bbox(i).x2 <= 90;
        }
    }
    EXPECT_TRUE(fitted);
    // The text placed after a measured word starts where the word ends.
    for (const p::Item& it : page.items())
        if (it.text == "after") {
            EXPECT_DOUBLE_EQ(it.coords[0], 30 + p::textWidth(p::FontSpec::parse("Helvetica 12 bold"), "Waltz"));
            EXPECT_EQ(it.fontName, "print:bold");
        }
}

TEST_F(PluginSheet, UnknownKindsAndBadCallsComposeNothing) {
    p::Job job;
    EXPECT_FALSE(p::composeJob(interp, job, {"nosuchkind", "folder1", ""}));
    EXPECT_THROW(qz::tcl::eval(interp, {"skating::print:ps:textInBox", "printPage99", "x", 0, 10, 10, "print:normal"}),
                 qz::tcl::Error);
    EXPECT_THROW(qz::tcl::eval(interp, {"skating::print:ps:set:margins", "-sideways"}), std::exception);
}
