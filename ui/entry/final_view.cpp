// The per-dance view of a final: one place grid per adjudicator (places can be clicked in),
// the conflicts and taken places coloured, the dance's places by couple and by place, and the
// explanation of rules 5 to 8 (majority counts, sums in brackets). The places and explanation
// values are the engine's placing of the dance.
#include "ui/canvas.hpp"
#include "model/preference.hpp"
#include "ui/entry/entry.hpp"
#include "ui/entry/grid_layout.hpp"
#include "ui/shell/window.hpp"

#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "engine/final_dance.hpp"
#include "engine/marks_entry.hpp"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

namespace qz::ui {

using tcl::Obj;

namespace {

// What one adjudicator's grid colours are made of: his marks of the dance (as whole numbers),
// the excluded couples and the colours of the preferences.
struct GridInput {
    std::vector<int> mark;                  // [couple]
    std::vector<char> excluded;             // [couple]
    std::vector<std::string> excludedList;  // stored order
    std::vector<std::string> colours;       // placebad, place, exclusion, exclusion:text
    bool operator==(const GridInput&) const = default;
};

struct FinalView {
    Tcl_Interp* interp = nullptr;
    std::string canvas, folder, dance;
    std::vector<std::string> couples;
    std::vector<std::string> judges;     // shown order (adjudicator order)
    std::vector<int> position;           // shown judge -> position in judges:finale
    FinalLayout layout;
    std::vector<int> head;                                   // heading rect per shown judge
    std::vector<std::vector<int>> coupleCell;                // [judge][couple]
    std::vector<std::vector<std::vector<int>>> cell, num;    // [judge][couple][place-1]
    std::vector<int> placeBox;                               // "by place" boxes (fast entry)
    // The colours each place cell and number shows now: a change of marks configures only the
    // cells whose colour changes (a 30 x 30 final has 54,000 of them).
    std::vector<std::vector<std::vector<std::string>>> cellFill, numFill;  // [judge][couple][place-1]
    // The explanation table, kept while the view stands: hidden while the dance is incomplete,
    // its texts changed where they differ once it is complete again.
    struct Explanation {
        bool built = false, shown = false;
        bool boxDrawn = false;  // the places box drawn once since the grids were
        int window = 0;                                      // the window item showing its canvas
        std::pair<double, double> origin;                    // where that window stands when shown
        std::vector<std::vector<int>> mark, count;           // [couple][judge], [couple][column]
        std::vector<int> place;                              // [couple]
        std::vector<std::vector<std::string>> markText, countText;
        std::vector<std::string> placeText;
    } explanation;
    std::vector<int> placeText;                              // the place numbers drawn on them
    std::vector<std::vector<int>> boxLower;                  // [by couple, by place][i]: its place, its couple
    std::vector<std::vector<std::string>> boxLowerText;      // what they show
    int outlinedBox = -1;                                    // the "by place" box outlined in orange
    std::optional<std::vector<double>> restExtent;           // bbox of all but the explanation
    int boxTop = 0;
    int drawnWidth = -1;
    std::string pendingRedraw;
    std::vector<char> gridDrawn;   // per shown judge: its grid's items exist
    std::vector<GridInput> gridShown;  // per shown judge: what its colours were made of
    std::string gridTimer;         // drawing the grids out of view
    bool drawn = false;
};

std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<FinalView>>& views() {
    static std::map<std::pair<Tcl_Interp*, std::string>, std::unique_ptr<FinalView>> v;
    return v;
}
FinalView* viewAt(Tcl_Interp* interp, const std::string& canvas) {
    auto it = views().find({interp, canvas});
    return it == views().end() ? nullptr : it->second.get();
}
std::string viewKey(const std::string& folder, const std::string& dance) { return "w:notes:" + folder + ":" + dance; }
FinalView* viewFor(Tcl_Interp* interp, const std::string& folder, const std::string& dance) {
    std::string path = guiRecord(interp).get(viewKey(folder, dance));
    return path.empty() ? nullptr : viewAt(interp, path);
}

// The marks of the dance as the grids show them, read once for every adjudicator's grid.
struct DanceMarks {
    std::vector<std::vector<double>> places;  // [couple][position in judges:finale]
    std::vector<char> excluded;               // [couple]
    std::vector<std::string> excludedList;    // exclusion:finale:<dance>, stored order
};

DanceMarks readMarks(const FinalView& v) {
    Record folder = folderRecord(v.interp, v.folder);
    DanceMarks m;
    m.excludedList = engine::excludedCouples(folder, v.dance);
    for (const auto& c : v.couples) {
        m.places.push_back(engine::placesOf(folder, c, v.dance));
        m.excluded.push_back(std::find(m.excludedList.begin(), m.excludedList.end(), c) != m.excludedList.end());
    }
    return m;
}

// The colours of one adjudicator's grid (notes:display): conflicts in placebad, given places
// in darkseagreen2 with the same place greyed in the other rows, the excluded couples' rows
// and places in blue. [couple][place-1].
struct GridColours {
    std::vector<std::vector<std::string>> fill, text;
};

std::vector<std::string> gridColourPreferences(Tcl_Interp* interp) {
    return {guiColor(interp, "placebad"), guiColor(interp, "place"), guiColor(interp, "exclusion"),
            guiColor(interp, "exclusion:text")};
}

GridInput gridInput(const FinalView& v, int j, const DanceMarks& m, const std::vector<std::string>& colours) {
    const int n = static_cast<int>(v.couples.size());
    const int pos = v.position[j];
    GridInput in;
    in.mark.assign(n, 0);
    for (int c = 0; c < n; ++c) {
        const auto& places = m.places[c];
        in.mark[c] = pos >= 0 && pos < static_cast<int>(places.size()) ? static_cast<int>(places[pos]) : 0;
    }
    in.excluded = m.excluded;
    in.excludedList = m.excludedList;
    in.colours = colours;
    return in;
}

GridColours gridColours(const FinalView& v, const GridInput& in) {
    const int n = static_cast<int>(v.couples.size());
    const std::vector<int>& mark = in.mark;
    // A place given to two couples or more (excluded couples do not count) is a conflict.
    std::map<int, int> seen;
    for (int c = 0; c < n; ++c)
        if (!in.excluded[c] && mark[c] > 0) ++seen[mark[c]];
    const std::string &placebad = in.colours[0], &place = in.colours[1];
    const std::string &exclusion = in.colours[2], &exclusionText = in.colours[3];
    GridColours g;
    g.fill.assign(n, std::vector<std::string>(n, "gray95"));
    g.text.assign(n, std::vector<std::string>(n, "black"));
    std::vector<char> taken(n + 1, 0);
    for (int c = 0; c < n; ++c) {
        int mk = mark[c];
        if (mk <= 0 || mk > n || in.excluded[c]) continue;
        if (seen[mk] > 1) g.fill[c][mk - 1] = placebad;
        else {
            g.fill[c][mk - 1] = place;
            taken[mk] = 1;
        }
    }
    for (int c = 0; c < n; ++c)
        for (int p = 1; p <= n; ++p)
            if (taken[p] && mark[c] != p) g.text[c][p - 1] = "gray80";
    // Excluded couples: their rows, and one of the last E places each.
    int e = 0;
    for (const auto& x : in.excludedList) {
        auto it = std::find(v.couples.begin(), v.couples.end(), x);
        if (it == v.couples.end()) continue;
        int c = static_cast<int>(it - v.couples.begin());
        int column = n - static_cast<int>(in.excludedList.size()) + e++;
        for (int p = 0; p < n; ++p) {
            g.fill[c][p] = exclusion;
            g.text[c][p] = exclusionText;
        }
        for (int r = 0; r < n; ++r)
            if (column >= 0) {
                g.fill[r][column] = exclusion;
                g.text[r][column] = exclusionText;
            }
    }
    return g;
}

// notes:display for one adjudicator: only the cells whose colours change are configured. A
// grid whose marks, exclusions and colours are those it shows is left as it is (a place typed
// changes one adjudicator's marks).
void display(FinalView& v, int j, const DanceMarks& m, const std::vector<std::string>& colours) {
    if (!v.gridDrawn[j]) return;  // drawn later with the marks of then
    GridInput in = gridInput(v, j, m, colours);
    if (in == v.gridShown[j]) return;
    Canvas cv(v.interp, v.canvas);
    const int n = static_cast<int>(v.couples.size());
    GridColours g = gridColours(v, in);
    v.gridShown[j] = std::move(in);
    for (int c = 0; c < n; ++c)
        for (int p = 0; p < n; ++p) {
            if (v.cellFill[j][c][p] != g.fill[c][p]) {
                cv.configure(v.cell[j][c][p], {"-fill", g.fill[c][p]});
                v.cellFill[j][c][p] = std::move(g.fill[c][p]);
            }
            if (v.numFill[j][c][p] != g.text[c][p]) {
                cv.configure(v.num[j][c][p], {"-fill", g.text[c][p]});
                v.numFill[j][c][p] = std::move(g.text[c][p]);
            }
        }
}

void displayAll(FinalView& v) {
    const DanceMarks m = readMarks(v);
    const std::vector<std::string> colours = gridColourPreferences(v.interp);
    for (std::size_t j = 0; j < v.judges.size(); ++j) display(v, static_cast<int>(j), m, colours);
}

// The explanation's window shown where its table is, or hidden: a hidden window item keeps a
// box of one unit at its place, so it waits at the places box's corner, inside the drawing.
void showExplanation(FinalView& v, bool on) {
    Canvas cv(v.interp, v.canvas);
    FinalView::Explanation& ex = v.explanation;
    if (on) {
        cv.moveTo(ex.window, ex.origin.first, ex.origin.second);
        cv.configure(ex.window, {"-state", "normal"});
    } else {
        cv.configure(ex.window, {"-state", "hidden"});
        cv.moveTo(ex.window, 10, v.boxTop);
    }
}

// The scroll region: the drawing and a margin, at least the canvas's size. What is drawn
// besides the explanation (`rest`) is measured once per drawing of grids and places box, with
// the explanation's window hidden: a place typed changes only texts inside the box's cells and
// the explanation's state, and measuring the whole drawing (60,000 items in a 30 x 30 final)
// for each would cost more than the rest of the change.
void fitView(FinalView& v) {
    Canvas cv(v.interp, v.canvas);
    FinalView::Explanation& ex = v.explanation;
    if (!v.restExtent) {
        if (ex.shown) showExplanation(v, false);
        v.restExtent = cv.bbox();
        if (ex.shown) showExplanation(v, true);
    }
    std::vector<double> b = *v.restExtent;
    if (ex.shown) {
        // A hidden window has a box of one unit at its place: the explanation's is its size.
        const std::vector<double> e = cv.bbox(ex.window);
        b[2] = std::max(b[2], e[2]);
        b[3] = std::max(b[3], e[3]);
    }
    const double w = std::max<double>(b[2] + 10, cv.width()), h = std::max<double>(b[3] + 10, cv.height());
    tk::call(v.interp, {v.canvas, "configure", "-scrollregion", tcl::list({Obj(0), Obj(0), Obj(w), Obj(h)})});
}

// The places box and the explanation table (notes:result, notes:result:explain). Both are
// drawn once per drawing of the view; afterwards only their texts that change are set.
void drawResult(FinalView& v) {
    Tcl_Interp* interp = v.interp;
    Canvas cv(interp, v.canvas);
    Record folder = folderRecord(interp, v.folder);
    const int n = static_cast<int>(v.couples.size());
    const bool complete = engine::checkDance(folder, v.dance);
    scoring::DancePlacing placing;
    if (complete) placing = engine::classDance(folder, v.dance);
    const std::string yellow = guiColor(interp, "yellow"), ly = guiColor(interp, "lightyellow");
    const std::vector<std::string> tag = {"result", "box"};

    // Places box: by couple its place, by place its couple ("?" while incomplete).
    int top = v.boxTop, x0 = 10;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (complete) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return placing.places[a] < placing.places[b]; });
    std::vector<std::vector<std::string>> lower(2, std::vector<std::string>(n));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i) lower[row][i] = !complete ? "?" : row == 0 ? shownNumber(placing.places[i]) : v.couples[order[i]];
    FinalView::Explanation& ex = v.explanation;
    const bool extentChanges = !ex.boxDrawn;
    if (!ex.boxDrawn) {
        cv.rect(x0, top, x0 + 100 + 40 * n, top + 20, ly, "black", tag);
        cv.text(x0 + 5, top + 10, msg(interp, "ranking") + " <" + v.dance + ">", "canvas:label", "w", "black", tag);
        v.placeBox.assign(n, 0);
        v.placeText.assign(n, 0);
        v.boxLower.assign(2, std::vector<int>(n, 0));
        for (int row = 0; row < 2; ++row) {
            int y = top + 20 + row * 40;
            cv.rect(x0, y, x0 + 100, y + 40, yellow, "black", tag);
            cv.text(x0 + 5, y + 20, msg(interp, row == 0 ? "byCouple" : "byPlace"), "canvas:label", "w", "black", tag);
            for (int i = 0; i < n; ++i) {
                int x = x0 + 100 + 40 * i;
                std::string upper = row == 0 ? v.couples[i] : std::to_string(i + 1);
                int box = cv.rect(x, y, x + 40, y + 20, ly, "black", tag);
                int number = cv.text(x + 20, y + 10, upper, "canvas:label", "center", "black", tag);
                if (row == 1) {
                    v.placeBox[i] = box;
                    v.placeText[i] = number;
                }
                cv.rect(x, y + 20, x + 40, y + 40, "white", "black", tag);
                v.boxLower[row][i] = cv.text(x + 20, y + 30, lower[row][i], "canvas:place", "center", "black", tag);
            }
        }
        v.boxLowerText = lower;
        ex.boxDrawn = true;
    } else {
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < n; ++i)
                if (v.boxLowerText[row][i] != lower[row][i]) {
                    cv.configure(v.boxLower[row][i], {"-text", lower[row][i]});
                    v.boxLowerText[row][i] = lower[row][i];
                }
        // The box was drawn anew for each change of marks, the current place's outline black.
        if (v.outlinedBox >= 0 && v.outlinedBox < n) cv.configure(v.placeBox[v.outlinedBox], {"-outline", "black", "-width", 1});
    }
    v.outlinedBox = -1;

    // Explanation of rules 5 to 8: built the first time the dance is complete, then its texts
    // follow the marks; hidden while the dance is incomplete. It is a canvas of its own in a
    // window item of the view, so that hiding or showing it is one item, not the table's
    // thousands (30 x 30: 3,800 items, each to be configured).
    const bool explain = complete && preferenceInt(interp, "pref:explain:finale") == 1;
    const bool shownBefore = ex.shown;
    if (!explain) {
        if (ex.shown) showExplanation(v, false);
        ex.shown = false;
    } else {
        const int nj = static_cast<int>(v.judges.size());
        // The texts of every cell, as drawn.
        std::vector<std::vector<std::string>> markText(n, std::vector<std::string>(nj)), countText(n, std::vector<std::string>(n));
        std::vector<std::string> placeText(n);
        for (int c = 0; c < n; ++c) {
            const bool excl = engine::isExcluded(folder, v.dance, v.couples[c]);
            auto marks = engine::placesOf(folder, v.couples[c], v.dance);
            for (int j = 0; j < nj; ++j) {
                int pos = v.position[j];
                markText[c][j] = excl ? "-" : pos < static_cast<int>(marks.size()) ? shownNumber(marks[pos]) : "";
            }
            const auto& e = placing.explanations[c];
            for (int k = 0; k < n; ++k) {
                std::string t;
                if (excl) t = "-";
                else if (k < static_cast<int>(e.markPlus.size()) && e.markPlus[k] > 0) {
                    t = shownNumber(e.markPlus[k]);
                    if (k < static_cast<int>(e.markTotal.size()) && e.markTotal[k] >= 1) t += "(" + shownNumber(e.markTotal[k]) + ")";
                }
                countText[c][k] = t;
            }
            placeText[c] = shownNumber(placing.places[c]);
        }
        const std::string path = v.canvas + ".explain";
        if (!ex.built) {
            if (!tk::exists(interp, path)) {
                tk::call(interp, {"canvas", path, "-background", "gray95", "-highlightthickness", 0, "-borderwidth", 0,
                                  "-takefocus", 0});
                // A click on it gives the keyboard to the view, as a click on the view does.
                const std::string canvas = v.canvas;
                tk::bind(interp, path, "<Button-1>", [interp, canvas](const tk::Event&) {
                    tk::call(interp, {"focus", canvas});
                    return std::string(tk::kContinue);
                });
            } else {
                tk::call(interp, {path, "delete", "all"});
            }
            // Drawn at the coordinates of the view; the window shows exactly the part that
            // holds items, where the view's own items would have been.
            Canvas ec(interp, path);
            ex.mark.assign(n, std::vector<int>(nj, 0));
            ex.count.assign(n, std::vector<int>(n, 0));
            ex.place.assign(n, 0);
            int y = top + 20 + 80 + 30;
            int x = x0;
            ec.rect(x, y, x + 30, y + 20, ly, "black");
            int xj = x + 30;
            for (int j = 0; j < nj; ++j) {
                ec.rect(xj + 20 * j, y, xj + 20 * (j + 1), y + 20, ly, "black");
                ec.text(xj + 20 * j + 10, y + 10, v.judges[j], "canvas:label", "center", "black");
            }
            int xk = xj + 20 * nj;
            for (int k = 0; k < n; ++k) {
                ec.rect(xk + 40 * k, y, xk + 40 * (k + 1) + (k == n - 1 ? 13 : 0), y + 20, ly, "black");
                ec.text(xk + 40 * k + 20, y + 10, std::to_string(k + 1), "canvas:label", "center", "black");
            }
            int xp = xk + 40 * n + 13;
            ec.rect(xp, y, xp + 30, y + 20, ly, "black");
            ec.text(xp + 15, y + 10, msg(interp, "prt:placeAbbrev"), "canvas:label", "center", "black");
            for (int c = 0; c < n; ++c) {
                int yy = y + 20 * (c + 1);
                ec.rect(x, yy, x + 30, yy + 20, yellow, "black");
                ec.text(x + 15, yy + 10, v.couples[c], "canvas:label", "center", "black");
                for (int j = 0; j < nj; ++j) {
                    ec.rect(xj + 20 * j, yy, xj + 20 * (j + 1), yy + 20, "white", "black");
                    ex.mark[c][j] = ec.text(xj + 20 * j + 10, yy + 10, markText[c][j], "canvas:couple", "center", "black");
                }
                for (int k = 0; k < n; ++k) {
                    int cx = xk + 40 * k;
                    ec.rect(cx, yy, cx + 40 + (k == n - 1 ? 13 : 0), yy + 20, "white", "black");
                    ex.count[c][k] = ec.text(cx + 20, yy + 10, countText[c][k], "canvas:couple", "center", "black");
                }
                ec.rect(xp, yy, xp + 30, yy + 20, "darkseagreen2", "black");
                ex.place[c] = ec.text(xp + 15, yy + 10, placeText[c], "canvas:label", "center", "black");
            }
            const std::vector<double> b = ec.bbox();
            tk::call(interp, {path, "configure", "-width", b[2] - b[0], "-height", b[3] - b[1], "-scrollregion",
                              tcl::list({Obj(b[0]), Obj(b[1]), Obj(b[2]), Obj(b[3])})});
            tk::call(interp, {path, "xview", "moveto", 0});
            tk::call(interp, {path, "yview", "moveto", 0});
            ex.origin = {b[0], b[1]};
            ex.window = cv.window(b[0], b[1], path, b[2] - b[0], b[3] - b[1], {"result", "explain"});
            ex.built = ex.shown = true;
        } else {
            Canvas ec(interp, path);
            auto update = [&](int item, std::string& shown, const std::string& wanted) {
                if (shown == wanted) return;
                ec.configure(item, {"-text", wanted});
                shown = wanted;
            };
            for (int c = 0; c < n; ++c) {
                for (int j = 0; j < nj; ++j) update(ex.mark[c][j], ex.markText[c][j], markText[c][j]);
                for (int k = 0; k < n; ++k) update(ex.count[c][k], ex.countText[c][k], countText[c][k]);
                update(ex.place[c], ex.placeText[c], placeText[c]);
            }
            if (!ex.shown) showExplanation(v, true);
            ex.shown = true;
        }
        ex.markText = std::move(markText);
        ex.countText = std::move(countText);
        ex.placeText = std::move(placeText);
    }
    // The scroll region follows the drawing when its extent can change: the box's first
    // drawing, the explanation built, shown or hidden (the box itself keeps its size).
    if (extentChanges) v.restExtent.reset();
    if (extentChanges || ex.shown != shownBefore) fitView(v);
}

void bindView(Tcl_Interp* interp, const std::string& canvas);
void draw(FinalView& v);

// Draws the view once its canvas is laid out. Each level of the window lays its children out
// in its own idle pass, so the canvas is asked again for a few passes; a canvas still narrower
// than 100 after them (a tiny window) is drawn at that width. Drawn before it has its size, a
// large final would be drawn twice (54,000 items each time for 30 couples and adjudicators).
void drawWhenLaidOut(Tcl_Interp* interp, const std::string& canvas, int passes = 8) {
    tk::afterIdle(interp, [interp, canvas, passes] {
        FinalView* w = viewAt(interp, canvas);
        if (!w || w->drawn) return;
        if (passes > 0 && tk::integer(interp, {"winfo", "width", canvas}) < 100) drawWhenLaidOut(interp, canvas, passes - 1);
        else draw(*w);
    });
}

// notes:draw.
// One adjudicator's grid, each cell in its colours at once.
void drawGrid(FinalView& v, int j, const DanceMarks& marks) {
    Tcl_Interp* interp = v.interp;
    Canvas cv(interp, v.canvas);
    const FinalLayout& L = v.layout;
    const int n = static_cast<int>(v.couples.size());
    const bool names = preferenceInt(interp, "pref:names:finale") == 1;
    const std::string ly = guiColor(interp, "lightyellow"), yellow = guiColor(interp, "yellow");
    GridInput input = gridInput(v, j, marks, gridColourPreferences(interp));
    GridColours colours = gridColours(v, input);
    v.gridShown[j] = std::move(input);
    int gx = L.gridLeft(j), gy = L.gridTop(j);
    const std::vector<std::string> headTag = {"head", "judge" + std::to_string(j)};
    v.head[j] = cv.rect(gx, gy, gx + L.gridWidth(), gy + 20, ly, "black", headTag);
    cv.text(gx + 15, gy + 10, v.judges[j], "canvas:label", "center", "black", headTag);
    std::string name = eventRecord(interp).get(id::nameKey(v.judges[j]));
    if (names) cv.text(gx + 32, gy + 10, name, "canvas:label", "w", "black", headTag);
    else cv.tooltip(v.head[j], name);
    for (int c = 0; c < n; ++c) {
        int y = gy + 20 + 16 * c;
        v.coupleCell[j][c] = cv.rect(gx, y, gx + 30, y + 16, yellow);
        cv.text(gx + 15, y + 8, v.couples[c], "canvas:label");
        cv.tooltip(v.coupleCell[j][c], model::coupleName(interp, v.folder, v.couples[c]));
        for (int p = 0; p < n; ++p) {
            int x = gx + 30 + 20 * p;
            v.cell[j][c][p] = cv.rect(x, y, x + 20, y + 16, colours.fill[c][p], "black");
            v.num[j][c][p] = cv.text(x + 10, y + 8, std::to_string(p + 1), "canvas:place", "center", colours.text[c][p]);
        }
    }
    v.cellFill[j] = std::move(colours.fill);
    v.numFill[j] = std::move(colours.text);
    v.gridDrawn[j] = 1;
}

bool showsSelection(const FinalView& v) {
    Record gui = guiRecord(v.interp);
    return gui.get("v:mode") == "finale" && gui.get("v:dance") == v.dance && gui.get("v:folder") == v.folder;
}

// The grids not drawn yet, a few at a time from a timer, so the window answers the scrutineer
// (and repaints) between them; the last one fits the scroll region to the whole drawing.
void drawRemainingGrids(Tcl_Interp* interp, const std::string& canvas) {
    FinalView* v = viewAt(interp, canvas);
    if (!v) return;
    v->gridTimer.clear();
    const DanceMarks marks = readMarks(*v);
    const auto start = std::chrono::steady_clock::now();
    const int nj = static_cast<int>(v->judges.size());
    int j = 0;
    for (; j < nj; ++j) {
        if (v->gridDrawn[j]) continue;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(12)) break;
        drawGrid(*v, j, marks);
    }
    if (j < nj) {
        v->gridTimer = tk::after(interp, 1, [interp, canvas] { drawRemainingGrids(interp, canvas); });
        return;
    }
    Canvas cv(interp, canvas);
    cv.erase("extent");
    v->restExtent.reset();
    fitView(*v);
    if (showsSelection(*v)) finalViewShowSelection(interp, v->folder, v->dance, true);
}

// notes:draw. The grids in view are drawn at once, with the places box and the explanation;
// the others follow from a timer (a final of 30 couples and 30 adjudicators has 54,000 items,
// more than the toolkit creates within a fifth of a second). Meanwhile an invisible rectangle
// over the grids' area keeps the scroll region whole.
void draw(FinalView& v) {
    Tcl_Interp* interp = v.interp;
    Canvas cv(interp, v.canvas);
    if (!v.gridTimer.empty()) tk::afterCancel(interp, v.gridTimer);
    v.gridTimer.clear();
    cv.clear();
    v.drawn = false;
    Record folder = folderRecord(interp, v.folder);
    v.couples = folder.getList(id::couplesKey("finale"));
    auto stored = folder.getList(id::judgesKey("finale"));
    v.judges = stored;
    id::sortJudges(v.judges);
    v.position.clear();
    for (const auto& j : v.judges)
        v.position.push_back(static_cast<int>(std::find(stored.begin(), stored.end(), j) - stored.begin()));
    const int n = static_cast<int>(v.couples.size()), nj = static_cast<int>(v.judges.size());
    // notes:setFromDance: a couple without marks gets zeros.
    for (const auto& c : v.couples) {
        std::string key = id::notesKey("finale", c, v.dance);
        if (!folder.has(key)) folder.setList(key, std::vector<std::string>(stored.size(), "0"));
    }
    const int width = cv.width();
    v.drawnWidth = width;
    v.layout = FinalLayout::make(std::max(width, 100), n, nj);
    const FinalLayout& L = v.layout;
    v.head.assign(nj, 0);
    v.coupleCell.assign(nj, std::vector<int>(n, 0));
    v.cell.assign(nj, std::vector<std::vector<int>>(n, std::vector<int>(n, 0)));
    v.num = v.cell;
    v.cellFill.assign(nj, {});
    v.numFill.assign(nj, {});
    v.gridDrawn.assign(nj, 0);
    v.gridShown.assign(nj, {});
    v.explanation = {};
    v.restExtent.reset();
    v.outlinedBox = -1;
    const DanceMarks marks = readMarks(v);
    // The part of the drawing in view.
    const double left = tk::real(interp, {v.canvas, "canvasx", 0}), top = tk::real(interp, {v.canvas, "canvasy", 0});
    const double right = left + std::max(width, 100), bottom = top + std::max(cv.height(), 100);
    int rightmost = 0;
    for (int j = 0; j < nj; ++j) {
        const int gx = L.gridLeft(j), gy = L.gridTop(j);
        rightmost = std::max(rightmost, gx + L.gridWidth());
        if (gx < right && gx + L.gridWidth() > left && gy < bottom && gy + L.gridHeight() > top) drawGrid(v, j, marks);
    }
    const bool remaining = std::find(v.gridDrawn.begin(), v.gridDrawn.end(), 0) != v.gridDrawn.end();
    if (remaining) cv.rect(L.kMargin + 1, L.kMargin + 1, rightmost - 1, L.bottom() - 1, "", "", {"extent"});
    v.boxTop = L.bottom() + 30;
    v.drawn = true;
    drawResult(v);
    if (remaining) {
        const std::string canvas = v.canvas;
        v.gridTimer = tk::after(interp, 1, [interp, canvas] { drawRemainingGrids(interp, canvas); });
    }
    if (showsSelection(v)) finalViewShowSelection(interp, v.folder, v.dance, true);
}

// notes:toggle: a click on place p of couple c of adjudicator j.
void clickPlace(FinalView& v, int j, int c, int place) {
    Record folder = folderRecord(v.interp, v.folder);
    auto out = engine::setPlace(folder, v.dance, v.couples[c], v.position[j], place);
    if (!out.changed) {
        if (!out.refusal.empty()) entryRefuse(v.interp, out.refusal);
        return;
    }
    (void)j;  // its grid and the places follow with every other view of the dance
    finalMarksChanged(v.interp, v.folder, v.dance);
}

void bindView(Tcl_Interp* interp, const std::string& canvas) {
    tk::bind(interp, canvas, "<Button-1>", [interp, canvas](const tk::Event& e) {
        tk::call(interp, {"focus", canvas});
        FinalView* v = viewAt(interp, canvas);
        if (!v || !v->drawn) return std::string(tk::kContinue);
        double x = tk::real(interp, {canvas, "canvasx", e.x});
        double y = tk::real(interp, {canvas, "canvasy", e.y});
        auto hit = v->layout.hit(x, y);
        if (hit.kind == FinalLayout::Hit::Place && hit.couple < static_cast<int>(v->couples.size()))
            clickPlace(*v, hit.judge, hit.couple, hit.place);
        else if (hit.kind == FinalLayout::Hit::Heading) {
            Record gui = guiRecord(interp);
            if (gui.get("v:mode") != "finale") fastEntry(interp).setMode("finale");
            gui.set("v:dance", v->dance);
            fastEntry(interp).selectJudgeByCode(v->judges[hit.judge]);
        }
        return std::string(tk::kContinue);
    });
    tk::bind(interp, canvas, "<Map>", [interp, canvas](const tk::Event&) {
        tk::call(interp, {"focus", canvas});
        return std::string(tk::kContinue);
    });
    // Redrawn on resizing, at most every 500 ms.
    tk::bind(interp, canvas, "<Configure>", [interp, canvas](const tk::Event&) {
        FinalView* v = viewAt(interp, canvas);
        if (!v || !v->pendingRedraw.empty()) return std::string(tk::kContinue);
        if (!v->drawn && tk::integer(interp, {"winfo", "width", canvas}) < 100) {
            drawWhenLaidOut(interp, canvas);
            return std::string(tk::kContinue);
        }
        if (!v->drawn || v->drawnWidth < 100) {
            draw(*v);
            return std::string(tk::kContinue);
        }
        v->pendingRedraw = tk::after(interp, 500, [interp, canvas] {
            FinalView* w = viewAt(interp, canvas);
            if (!w) return;
            w->pendingRedraw.clear();
            if (tk::integer(interp, {"winfo", "width", canvas}) != w->drawnWidth) draw(*w);
        });
        return std::string(tk::kContinue);
    });
    bindScrollKeys(interp, canvas);
    tk::bind(interp, canvas, "<Destroy>", [interp, canvas](const tk::Event& e) {
        if (e.W == canvas) {
            if (FinalView* v = viewAt(interp, canvas); v && !v->pendingRedraw.empty()) tk::afterCancel(interp, v->pendingRedraw);
            if (FinalView* v = viewAt(interp, canvas); v && !v->gridTimer.empty()) tk::afterCancel(interp, v->gridTimer);
            views().erase({interp, canvas});
        }
        return std::string(tk::kContinue);
    });
}

}  // namespace

void finalViewsRedraw(Tcl_Interp* interp) {
    for (auto& [key, v] : views())
        if (key.first == interp && v->drawn && tk::exists(interp, v->canvas)) draw(*v);
}

void finalViewShowSelection(Tcl_Interp* interp, const std::string& folder, const std::string& dance, bool on) {
    FinalView* v = viewFor(interp, folder, dance);
    if (!v || !v->drawn) return;
    Canvas cv(interp, v->canvas);
    const std::string ly = guiColor(interp, "lightyellow"), yellow = guiColor(interp, "yellow");
    for (std::size_t j = 0; j < v->head.size(); ++j) {
        if (!v->gridDrawn[j]) continue;
        cv.configure(v->head[j], {"-fill", ly});
        for (int id : v->coupleCell[j]) cv.configure(id, {"-fill", yellow});
    }
    for (int id : v->placeBox) cv.configure(id, {"-outline", "black", "-width", 1});
    v->outlinedBox = -1;
    if (!on) return;
    Record gui = guiRecord(interp);
    int pos = gui.getInt("v:judge", -1);
    auto it = std::find(v->position.begin(), v->position.end(), pos);
    if (pos < 0 || it == v->position.end()) return;
    int j = static_cast<int>(it - v->position.begin());
    cv.configure(v->head[j], {"-fill", guiColor(interp, "lightorange")});
    int ranking = gui.getInt("v:ranking", 1);
    if (gui.getInt("v:byRank")) {
        if (ranking >= 1 && ranking <= static_cast<int>(v->placeBox.size())) {
            // The box comes to the front for its whole outline, and its place number over it.
            cv.configure(v->placeBox[ranking - 1], {"-outline", "orange", "-width", 2});
            v->outlinedBox = ranking - 1;
            cv.raise(v->placeBox[ranking - 1]);
            cv.raise(v->placeText[ranking - 1]);
        }
    } else if (ranking >= 1 && ranking <= static_cast<int>(v->couples.size())) {
        cv.configure(v->coupleCell[j][ranking - 1], {"-fill", guiColor(interp, "orange")});
    }
}

void finalMarksChanged(Tcl_Interp* interp, const std::string& folder, const std::string& dance) {
    Record gui = guiRecord(interp);
    if (FinalView* v = viewFor(interp, folder, dance); v && v->drawn) {
        displayAll(*v);
        drawResult(*v);
    }
    gui.set("v:redraw:" + dance, 1);
    rankingCheck(interp, folder);
    callIfExists(interp, {"skating::finale:refreshAll", folder});
}

void registerFinalViewCommands(Tcl_Interp* interp) {
    auto def = [interp](const std::string& name, tcl::ArgsCommand fn) { tcl::defineSkating(interp, name, std::move(fn)); };
    // gui:notes frame competition dance
    def("gui:notes", [interp](const tcl::Args& a) {
        if (a.size() != 3) throw tcl::Error("wrong # args: should be \"gui:notes frame folder dance\"");
        const std::string canvas = a[0] + ".c";
        tk::call(interp, {"canvas", canvas, "-background", "gray95", "-highlightthickness", 0, "-takefocus", 1});
        try {
            tk::call(interp, {a[0], "setwidget", canvas});  // a ScrolledWindow
        } catch (const tcl::Error&) {
            tk::call(interp, {"pack", canvas, "-fill", "both", "-expand", 1});
        }
        auto v = std::make_unique<FinalView>();
        v->interp = interp;
        v->canvas = canvas;
        v->folder = a[1];
        v->dance = a[2];
        guiRecord(interp).set(viewKey(a[1], a[2]), canvas);
        forgetWithInterp(interp, views());
        views()[{interp, canvas}] = std::move(v);
        bindView(interp, canvas);
        return Obj(canvas);
    });
    def("notes:draw", [interp](const tcl::Args& a) {
        if (FinalView* v = viewFor(interp, a.at(0), a.at(1))) draw(*v);
        return Obj();
    });
    def("notes:refresh", [interp](const tcl::Args& a) {
        Record gui = guiRecord(interp);
        const std::string key = "v:redraw:" + a.at(1);
        FinalView* v = viewFor(interp, a.at(0), a.at(1));
        if (v && (gui.getInt(key) == 1 || !v->drawn)) {
            // A canvas not laid out yet is drawn once it has its size.
            if (!v->drawn && tk::integer(interp, {"winfo", "width", v->canvas}) < 100) {
                drawWhenLaidOut(interp, v->canvas);
            } else {
                draw(*v);
            }
        }
        gui.set(key, 0);
        return Obj();
    });
    def("notes:toggle", [interp](const tcl::Args& a) {
        // notes:toggle competition canvas adjudicator couple-row place
        if (a.size() != 5) throw tcl::Error("wrong # args: should be \"notes:toggle folder canvas judge row place\"");
        if (FinalView* v = viewAt(interp, a[1])) {
            auto it = std::find(v->judges.begin(), v->judges.end(), a[2]);
            int row = a.integer(3);
            if (it != v->judges.end() && row >= 0 && row < static_cast<int>(v->couples.size()))
                clickPlace(*v, static_cast<int>(it - v->judges.begin()), row, a.integer(4));
        }
        return Obj();
    });
    def("check:duplicate", [](const tcl::Args& a) {
        auto list = tcl::splitList(a.at(1));
        return Obj(std::count(list.begin(), list.end(), a.at(0)) > 1 ? 1 : 0);
    });
    // The exclusion of a couple from a dance, from the buttons under the dance's view: the
    // marks it changes are on screen, and the view and the result follow at once.
    def("finale:exclusion:display", [interp](const tcl::Args& a) {
        const std::string folderId = a.at(0), dance = a.at(1);
        Record folder = folderRecord(interp, folderId);
        std::string id = dance;
        std::replace(id.begin(), id.end(), ' ', '_');
        if (!mainWindowExists(interp)) return Obj();
        auto pages = tcl::splitList(tk::str(interp, {notebookPath(interp), "pages"}));
        if (std::find(pages.begin(), pages.end(), id) == pages.end()) return Obj();
        std::string frame = tabFrame(interp, id) + ".bottom.excl";
        if (!tk::exists(interp, frame)) return Obj();
        std::string inner = tk::str(interp, {frame, "getframe"});
        auto finalists = folder.getList(id::couplesKey("finale"));
        for (std::size_t i = 0; i < finalists.size(); ++i) {
            std::string b = inner + ".c" + std::to_string(i);
            if (!tk::exists(interp, b)) continue;
            bool on = engine::isExcluded(folder, dance, finalists[i]);
            tk::configure(interp, b, {"-relief", on ? "sunken" : "raised", "-state", "normal", "-background",
                                      guiColor(interp, on ? "exclusion:on:bg" : "exclusion:off:bg"),
                                      "-activebackground", guiColor(interp, on ? "exclusion:on:abg" : "exclusion:off:abg")});
        }
        return Obj();
    });
    // After the engine's toggle (select.cpp calls it, then display): the view shows the new marks.
    def("finale:exclusion:changed", [interp](const tcl::Args& a) {
        if (FinalView* v = viewFor(interp, a.at(0), a.at(1))) draw(*v);
        finalMarksChanged(interp, a[0], a[1]);
        return Obj();
    });
}

}  // namespace qz::ui
