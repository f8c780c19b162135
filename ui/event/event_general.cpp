// The event editor's general tab: date, title, comments, the event attributes, the counts and
// the overview of the competitions (a click selects one in the tree).
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "ui/dialogs.hpp"
#include "ui/event/editor.hpp"
#include "ui/shell/window.hpp"

#include <algorithm>

namespace qz::ui {

using tcl::Obj;

namespace {

// Builds the general tab as one frame of Tk widgets and keeps its figures up to date. init creates
// the widgets, stores the frame's path in the gui record and ends by calling refresh, which finds
// the frame again through that path, so a refresh before the tab exists does nothing. Date and
// title are tied to fields of the event record by Tcl variables, while the attribute entries are
// filled by init and refresh and written back on each key release. The overview canvas is cleared
// and redrawn in full on every refresh.
std::string underscored(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

// A text longer than 50 characters shows its first 51 followed by "...".
std::string cut(Tcl_Interp* interp, const std::string& text) {
    // Tcl counts characters where std::string counts bytes, so an accented letter in UTF-8 counts
    // once and the cut cannot fall in the middle of one. The bounds of string range are inclusive,
    // which is why 0 to 50 gives 51 characters.
    int length = tk::integer(interp, {"string", "length", text});
    if (length <= 50) return text;
    return tk::str(interp, {"string", "range", text, 0, 50}) + "...";
}

std::string attributeValue(Tcl_Interp* interp, size_t index) {
    auto values = guiRecord(interp).getList("t:attributes");
    return index < values.size() ? values[index] : std::string();
}

void attributeStore(Tcl_Interp* interp, size_t index, const std::string& value) {
    model::storeAttribute(interp, index, value);
}

std::string frameOf(Tcl_Interp* interp) { return guiRecord(interp).get("w:event:general"); }

// event:general:refresh: the counts and the competitions overview.
void refresh(Tcl_Interp* interp) {
    const std::string f = frameOf(interp);
    if (f.empty() || !tk::exists(interp, f)) return;
    Record event = eventRecord(interp);
    auto folders = event.getList("folders");
    tk::configure(interp, f + ".counts.couplesN", {"-text", static_cast<int>(event.getList("couples").size())});
    tk::configure(interp, f + ".counts.judgesN", {"-text", static_cast<int>(event.getList("judges").size())});
    tk::configure(interp, f + ".counts.foldersN", {"-text", static_cast<int>(folders.size())});
    // Attribute entries follow the table (a load replaces it).
    for (size_t i = 0; i < model::attributesList().size(); ++i) {
        std::string e = f + ".attr.e" + std::to_string(i);
        if (!tk::exists(interp, e)) continue;
        // Filling an entry from code raises no KeyRelease, so these writes do not run the binding
        // that stores the value back into the model.
        tk::call(interp, {e, "delete", 0, "end"});
        tk::call(interp, {e, "insert", 0, attributeValue(interp, i)});
    }

    const std::string c = f + ".list.c";
    tk::call(interp, {c, "delete", "all"});
    int lineSpacing = tk::integer(interp, {"font", "metrics", "event:data", "-linespace"});
    // A row is a tenth higher than the font's line, in whole pixels: a line of 15 gives 165 / 10 =
    // 16. The lower bound of 1 matters because y is divided by step to number the rows.
    int step = std::max(1, lineSpacing * 11 / 10);
    int y = 0;
    auto line = [&](const std::string& node, const std::string& text, const std::string& font, const Record* rec) {
        // y is always a multiple of step, so the division gives the row's number: with a step of
        // 16, y = 32 gives line2. Everything drawn for the row carries this tag.
        std::string tag = "line" + std::to_string(y / step);
        // The filled rectangle goes in first, so the texts lie above it. Canvas bindings fire on
        // items, so without it a click on the blank part of a row would select nothing.
        tk::call(interp, {c, "create", "rectangle", 0, y, 458, y + step, "-outline", "", "-fill", "gray95", "-tags",
                          tcl::list({tag, "bg"})});
        tk::call(interp, {c, "create", "text", 2, y, "-anchor", "nw", "-text", cut(interp, text), "-font", font, "-tags", tag});
        if (rec) {
            auto put = [&](int x, const std::string& anchor, const std::string& value) {
                tk::call(interp, {c, "create", "text", x, y, "-anchor", anchor, "-text", value, "-font", "event:data", "-tags", tag});
            };
            put(330, "ne", std::to_string(rec->getList(id::couplesKey("names")).size()));
            put(348, "n", "/");
            put(390, "ne", std::to_string(rec->getList(id::judgesKey("finale")).size()));
            put(420, "n", "/");
            put(445, "ne", std::to_string(rec->getList("levels").size()));
        }
        // Built as a Tcl list, so a node with a space or bracket in it stays one argument. Binding
        // the same tag again on a later refresh replaces the earlier script instead of adding to
        // it.
        tk::call(interp, {c, "bind", tag, "<Button-1>", tcl::list({"skating::gui:select", 0, node}).str()});
        y += step;
    };
    for (const auto& folder : folders) {
        Record rec = folderRecord(interp, folder);
        // A ten-dance competition gets a bold row without counts, then one indented row for each
        // of its dances. A dance's node is the folder, a dot and the dance with its spaces as
        // underscores: folder 3 and Slow Waltz give 3.Slow_Waltz.
        const bool ten = rec.get("mode", "normal") == "ten";
        line(folder, rec.get("label"), ten ? "bold" : "normal", ten ? nullptr : &rec);
        if (!ten) continue;
        for (const auto& dance : rec.getList("dances"))
            line(folder + "." + underscored(dance), "    " + rec.get("label") + " - " + dance, "normal", nullptr);
    }
    // After the last row y is the height of the list. The scroll increment of one step makes the
    // view move by whole rows.
    tk::call(interp, {c, "configure", "-scrollregion", tcl::list({0, 0, 458, y}), "-yscrollincrement", step});
}

void init(Tcl_Interp* interp, const std::string& frame) {
    Record gui = guiRecord(interp);
    const std::string f = frame + ".g";
    // Tk refuses to create a window whose path exists, so the frame of an earlier build goes
    // first, with its children.
    tk::destroy(interp, f);
    tk::call(interp, {"frame", f});
    tk::call(interp, {"pack", f, "-fill", "both", "-expand", 1, "-padx", 10, "-pady", 10});
    gui.set("w:event:general", f);
    const std::string selection = guiColor(interp, "selection");
    auto label = [&](const std::string& path, const std::string& key) {
        tk::call(interp, {"label", path, "-text", msg(interp, key), "-width", 15, "-anchor", "w"});
    };
    auto entry = [&](const std::string& path, const std::string& key) {
        tk::call(interp, {"entry", path, "-bd", 1, "-background", "gray95", "-selectbackground", selection,
                          "-textvariable", tk::recordVar("event", key)});
        bindEntry(interp, path);
    };
    label(f + ".dateL", "date");
    entry(f + ".date", "general:date");
    label(f + ".titleL", "title");
    entry(f + ".title", "general:title");
    label(f + ".commentL", "comment");
    tk::call(interp, {"ScrolledWindow", f + ".sw", "-auto", "vertical"});
    tk::call(interp, {"text", f + ".sw.t", "-height", 1, "-wrap", "word", "-bd", 1, "-background", "gray95",
                      "-selectbackground", selection});
    tk::call(interp, {f + ".sw", "setwidget", f + ".sw.t"});
    // A text widget has no -textvariable option, so its content is inserted by hand and the
    // record's variable is passed to bindEntry instead.
    tk::call(interp, {f + ".sw.t", "insert", "1.0", eventRecord(interp).get("general:comment")});
    bindEntry(interp, f + ".sw.t", tk::recordVar("event", "general:comment"));

    // The attributes: one row per attribute, its label as the row's title, one value column.
    label(f + ".attrL", "attributes");
    const std::string attr = f + ".attr";
    tk::call(interp, {"frame", attr, "-bd", 1, "-relief", "sunken"});
    const auto& names = model::attributesList();
    int widest = 0;
    for (const auto& name : names) widest = std::max(widest, tk::integer(interp, {"string", "length", msg(interp, "attributes:" + name)}));
    for (size_t i = 0; i < names.size(); ++i) {
        std::string l = attr + ".l" + std::to_string(i), e = attr + ".e" + std::to_string(i);
        tk::call(interp, {"label", l, "-text", msg(interp, "attributes:" + names[i]), "-width", widest, "-anchor", "w",
                          "-relief", "raised", "-bd", 1});
        tk::call(interp, {"entry", e, "-bd", 1, "-relief", "flat", "-background", "gray95", "-selectbackground", selection});
        tk::call(interp, {e, "insert", 0, attributeValue(interp, i)});
        bindEntry(interp, e, {}, true);
        // The key press inserts the character, so by the release the entry holds the new text. The
        // path and index are captured by value because the binding outlives this loop.
        tk::bind(interp, e, "<KeyRelease>", [interp, i, e](const tk::Event&) {
            attributeStore(interp, i, tk::str(interp, {e, "get"}));
            return std::string();
        });
        // Tab and Return go down a row, Shift+Tab up.
        std::string next = attr + ".e" + std::to_string((i + 1) % names.size());
        std::string previous = attr + ".e" + std::to_string((i + names.size() - 1) % names.size());
        // break stops the bindings that follow, such as Tk's own Tab traversal, which would move
        // the focus a second time.
        tk::bindScript(interp, e, "<Return>", tcl::list({"focus", next}).str() + "; break");
        tk::bindScript(interp, e, "<Tab>", tcl::list({"focus", next}).str() + "; break");
        tk::bindScript(interp, e, "<ISO_Left_Tab>", tcl::list({"focus", previous}).str() + "; break");
        tk::bindScript(interp, e, "<Shift-Tab>", tcl::list({"focus", previous}).str() + "; break");
        tk::call(interp, {"grid", l, "-row", static_cast<int>(i), "-column", 0, "-sticky", "nsew"});
        tk::call(interp, {"grid", e, "-row", static_cast<int>(i), "-column", 1, "-sticky", "nsew"});
    }
    tk::call(interp, {"grid", "columnconfigure", attr, 1, "-weight", 1});

    tk::call(interp, {"frame", f + ".sep", "-height", 2, "-bd", 1, "-relief", "raised"});
    const std::string counts = f + ".counts";
    tk::call(interp, {"frame", counts});
    std::string font = tk::cget(interp, f + ".title", "-font");
    int column = 0;
    // The first name of a pair makes the widget paths that refresh writes to, the second is the
    // message key. Each pair takes two grid columns, so the numbers land in columns 1, 3 and 5.
    for (const auto& [name, key] : std::vector<std::pair<std::string, std::string>>{
             {"couples", "couples"}, {"judges", "judges"}, {"folders", "competitions"}}) {
        tk::call(interp, {"label", counts + "." + name + "L", "-text", msg(interp, key), "-font", font});
        tk::call(interp, {"label", counts + "." + name + "N", "-text", "0", "-font", font, "-width", 5, "-anchor", "w"});
        tk::call(interp, {"grid", counts + "." + name + "L", "-row", 0, "-column", column++, "-sticky", "w"});
        tk::call(interp, {"grid", counts + "." + name + "N", "-row", 0, "-column", column++, "-sticky", "w", "-padx", Obj("5 20")});
    }

    // The competitions overview: a heading line and a scrolled list drawn on a canvas.
    const std::string head = f + ".head";
    // The headings are centred on their columns; the last one, centred near the right end, widens
    // the heading and the list so that a long text ("Rounds", "Tour(s)") is never cut.
    const int roundsHalf = tk::integer(interp, {"font", "measure", "event:data:bold", msg(interp, "rounds")}) / 2;
    // 450 is the centre of the last heading: one 60 pixels wide needs 450 + 30 + 4 = 484, while
    // one of 8 pixels just fits the 458.
    const int width = std::max(458, 450 + roundsHalf + 4);
    tk::call(interp, {"canvas", head, "-height", tk::integer(interp, {"font", "metrics", "event:data:bold", "-linespace"}) + 2,
                      "-width", width, "-highlightthickness", 0});
    tk::call(interp, {head, "create", "text", 2, 1, "-anchor", "nw", "-text", msg(interp, "label"), "-font", "event:data:bold"});
    tk::call(interp, {head, "create", "text", 320, 1, "-anchor", "n", "-text", msg(interp, "couples"), "-font", "event:data:bold"});
    tk::call(interp, {head, "create", "text", 385, 1, "-anchor", "n", "-text", msg(interp, "judges"), "-font", "event:data:bold"});
    tk::call(interp, {head, "create", "text", 450, 1, "-anchor", "n", "-text", msg(interp, "rounds"), "-font", "event:data:bold"});
    tk::call(interp, {"ScrolledWindow", f + ".list", "-auto", "both"});
    tk::call(interp, {"canvas", f + ".list.c", "-background", "gray95", "-highlightthickness", 0, "-height", 80, "-width", width,
                      "-bd", 1, "-relief", "sunken"});
    tk::call(interp, {f + ".list", "setwidget", f + ".list.c"});

    int row = 0;
    auto put = [&](const std::string& l, const std::string& w, const std::string& labelSticky, const Obj& pady) {
        tk::call(interp, {"grid", l, "-row", row, "-column", 0, "-sticky", labelSticky, "-pady", pady});
        tk::call(interp, {"grid", w, "-row", row, "-column", 1, "-sticky", "nsew", "-pady", pady});
        ++row;
    };
    put(f + ".dateL", f + ".date", "w", Obj(0));
    put(f + ".titleL", f + ".title", "w", Obj(10));
    put(f + ".commentL", f + ".sw", "nw", Obj(0));
    put(f + ".attrL", attr, "nw", Obj("10 0"));
    tk::call(interp, {"grid", f + ".sep", "-row", row++, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-pady", 8});
    tk::call(interp, {"grid", counts, "-row", row++, "-column", 0, "-columnspan", 2, "-sticky", "w"});
    tk::call(interp, {"grid", head, "-row", row++, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady", Obj("8 0")});
    tk::call(interp, {"grid", f + ".list", "-row", row, "-column", 0, "-columnspan", 2, "-sticky", "nsw"});
    // Row 2 holds the comment text, and row is still the list's, 7, since it was not advanced
    // after placing it. Spare height is shared one to two: of 90 extra pixels the comment gets 30
    // and the list 60.
    tk::call(interp, {"grid", "rowconfigure", f, 2, "-weight", 1});
    tk::call(interp, {"grid", "rowconfigure", f, row, "-weight", 2});
    tk::call(interp, {"grid", "columnconfigure", f, 1, "-weight", 1});
    refresh(interp);
}

}  // namespace

void registerEventGeneralCommands(Tcl_Interp* interp) {
    defineUi(interp, "event:general:init", [interp](const tcl::Args& a) {
        init(interp, a.empty() ? tabFrame(interp, "general") : a[0]);
        return Obj();
    });
    defineUi(interp, "event:general:refresh", [interp](const auto&) {
        refresh(interp);
        return Obj();
    });
}

}  // namespace qz::ui
