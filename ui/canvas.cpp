/*
 * Turns typed drawing calls into Tk canvas commands, each built as a word list and run on the
 * stored interpreter and widget path. The drawing methods return the item number Tk answers with,
 * which a caller can pass on to moveTo, configure or tooltip. Positions, sizes and tags live in
 * the widget alone, so bbox, width and height ask Tk each time. fitScrollRegion rests on those
 * three and therefore belongs after the drawing is finished.
 */
#include "ui/canvas.hpp"

#include <cmath>
#include <cstdio>

namespace qz::ui {

using tcl::Obj;

namespace {
// A result that is no integer gives 0, with no error message because the interpreter passed is
// null. Canvas item numbers start at 1, so 0 never names an item.
int idOf(const Obj& o) {
    int v = 0;
    Tcl_GetIntFromObj(nullptr, o.get(), &v);
    return v;
}
// The tags travel as one list object, so a tag containing a space stays a single tag.
Obj tagList(const std::vector<std::string>& tags) {
    std::vector<Obj> words(tags.begin(), tags.end());
    return tcl::list(words);
}
}  // namespace

int Canvas::rect(double x1, double y1, double x2, double y2, const std::string& fill, const std::string& outline,
                 const std::vector<std::string>& tags, int width) {
    return idOf(tk::call(interp_, {path_, "create", "rectangle", x1, y1, x2, y2, "-fill", fill, "-outline", outline,
                              "-width", width, "-tags", tagList(tags)}));
}

int Canvas::text(double x, double y, const std::string& text, const std::string& font, const std::string& anchor,
                 const std::string& fill, const std::vector<std::string>& tags) {
    return idOf(tk::call(interp_, {path_, "create", "text", x, y, "-text", text, "-font", font, "-anchor", anchor, "-fill",
                              fill, "-tags", tagList(tags)}));
}

int Canvas::line(double x1, double y1, double x2, double y2, const std::string& fill,
                 const std::vector<std::string>& tags, int width) {
    return idOf(tk::call(interp_, {path_, "create", "line", x1, y1, x2, y2, "-fill", fill, "-width", width, "-tags",
                              tagList(tags)}));
}

int Canvas::window(double x, double y, const std::string& window, double width, double height,
                   const std::vector<std::string>& tags) {
    return idOf(tk::call(interp_, {path_, "create", "window", x, y, "-window", window, "-anchor", "nw", "-width", width,
                              "-height", height, "-tags", tagList(tags)}));
}

void Canvas::moveTo(const Obj& item, double x, double y) { tk::call(interp_, {path_, "coords", item, x, y}); }

void Canvas::configure(const Obj& item, const std::vector<Obj>& optionsAndValues) {
    std::vector<Obj> words = {path_, "itemconfigure", item};
    words.insert(words.end(), optionsAndValues.begin(), optionsAndValues.end());
    tk::call(interp_, words);
}

void Canvas::raise(const Obj& item) { tk::call(interp_, {path_, "raise", item}); }
void Canvas::erase(const Obj& tagOrItem) { tk::call(interp_, {path_, "delete", tagOrItem}); }

std::vector<double> Canvas::bbox(const Obj& tagOrItem) {
    // Tk answers with an empty string when nothing matches; the loop then copies nothing and the
    // four zeros remain.
    auto words = tcl::splitList(tk::str(interp_, {path_, "bbox", tagOrItem}));
    std::vector<double> out(4, 0.0);
    for (std::size_t i = 0; i < 4 && i < words.size(); ++i) out[i] = tk::toReal(words[i]);
    return out;
}

// The region starts at 0,0 and only grows right and down. With a drawing ending at x 300 and
// margin 10, a canvas 200 wide gets 310, and one 400 wide gets 400.
void Canvas::fitScrollRegion(int margin) {
    auto b = bbox();
    double w = std::max<double>(b[2] + margin, width());
    double h = std::max<double>(b[3] + margin, height());
    tk::call(interp_, {path_, "configure", "-scrollregion", tcl::list({Obj(0), Obj(0), Obj(w), Obj(h)})});
}

int Canvas::width() { return tk::integer(interp_, {"winfo", "width", path_}); }
int Canvas::height() { return tk::integer(interp_, {"winfo", "height", path_}); }

void Canvas::tooltip(int item, const std::string& text) {
    if (text.empty()) return;
    tk::call(interp_, {"DynamicHelp::add", path_, "-item", item, "-text", text});
}

void Canvas::tooltip(const std::string& tag, std::initializer_list<int> items, const std::string& text) {
    if (text.empty()) return;
    // The items must carry the tag, because the balloon is attached to the tag and not to their
    // numbers.
    for (int item : items) tk::call(interp_, {path_, "addtag", tag, "withtag", item});
    tk::call(interp_, {"DynamicHelp::add", path_, "-item", tag, "-text", text});
}

void bindScrollKeys(Tcl_Interp* interp, const std::string& canvas) {
    const std::vector<std::pair<std::string, std::vector<Obj>>> keys = {
        {"<Up>", {"yview", "scroll", "-1", "units"}}, {"<Down>", {"yview", "scroll", "1", "units"}},
        {"<Prior>", {"yview", "scroll", "-1", "pages"}}, {"<Next>", {"yview", "scroll", "1", "pages"}},
        {"<Left>", {"xview", "scroll", "-1", "units"}}, {"<Right>", {"xview", "scroll", "1", "units"}},
        {"<Home>", {"yview", "moveto", "0"}}, {"<End>", {"yview", "moveto", "1"}}};
    for (const auto& [seq, words] : keys) {
        std::vector<Obj> command = {canvas};
        command.insert(command.end(), words.begin(), words.end());
        // The command is captured by value, since the handler runs long after this loop's
        // variables are gone.
        tk::bind(interp, canvas, seq, [interp, command](const tk::Event&) {
            tk::call(interp, command);
            return std::string(tk::kBreak);
        });
    }
}

std::string shownNumber(double value) {
    // The tolerance absorbs rounding noise, so 2.0000000001 shows as 2. Other values go through %g
    // with six significant digits: 1234.567 shows as 1234.57.
    if (std::fabs(value - std::round(value)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(value)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

}  // namespace qz::ui
