// Attribute placeholders as the headings of the federation pages use them.
#include "host/interp.hpp"
#include "model/attributes.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"

#include <gtest/gtest.h>

namespace {

// Checks how placeholders in a heading format are replaced by values from records held in a Tcl
// interpreter. The fixture builds an event, the ten-dance competition folder2 and its dance
// folder2.Slow Foxtrot; the tests then expand formats against one of the two folders. Values come
// from the event, the competition, the dance or the call's own round and dance arguments. The last
// checks go through the Tcl commands.
class Attributes : public ::testing::Test {
protected:
    void SetUp() override {
        interp = qz::host::createInterpreter("test_html", {});
        qz::Record event = qz::eventRecord(interp);
        event.set("general:title", "Gala");
        event.set("general:date", "1 May");
        event.set("attributes:_place", "Vienna");
        event.set("attributes:_chairman", "Mr <X>");
        // The order matters: folder2 is second, so its %index is 2, while the dance is not in this
        // list and gets 0.
        event.setList("folders", {"folder1", "folder2"});
        qz::Record ten = qz::folderRecord(interp, "folder2");
        ten.set("label", "Ten");
        ten.set("mode", "ten");
        ten.set("attributes:type", "TEN");
        // No maximum age is stored, so "%agemin-%agemax" ends after the dash, as "19-".
        ten.set("attributes:age:min", "19");
        qz::Record sub = qz::folderRecord(interp, "folder2.Slow Foxtrot");
        sub.set("label", "Ten");
        sub.setList("couples:all", {"1", "2", "3"});
        sub.set("round:semi:name", "Semi-final");
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Tcl_Interp* interp = nullptr;
};

}  // namespace

TEST_F(Attributes, ValuesOfEveryKindOfPlaceholder) {
    struct Case { const char* format; const char* value; };
    const Case cases[] = {
        {"%date %title", "1 May Gala"},
        {"%PLACE/%chairman", "Vienna/Mr <X>"},
        // A dance of a ten-dance competition takes the competition's attributes.
        {"%type %agemin-%agemax", "TEN 19-"},
        {"%nbcouples couples", "3 couples"},
        {"%label", "Ten"},
        {"%round", "Semi-final"},
        {"%dance", "Slow Foxtrot"},
        {"%index", "0"},
        {"%organizer|", "|"},
        {"100% %", "100% %"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qz::model::attributesParseFormat(interp, "folder2.Slow Foxtrot", c.format, "semi", "Slow Foxtrot"), c.value)
            << c.format;
    EXPECT_EQ(qz::model::attributesParseFormat(interp, "folder2", "%index"), "2");
}

TEST_F(Attributes, LabelsComeFromTheCatalogue) {
    // A name without a catalogue label, here %header, stays in the text unchanged.
    EXPECT_EQ(qz::model::attributesGetLabel(interp, "%date %level %nbcouples %header"),
              "Date Level Number of couples in competition %header");
    // The interpreter commands are the same functions.
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::manage:attributes:parseFormat", "folder2", "%type %title"}).str(), "TEN Gala");
    EXPECT_EQ(qz::tcl::eval(interp, {"::skating::manage:attributes:getLabel", "folder2", "%chairman"}).str(), "Chairman");
}
