/*
 * Draws a composed page on a Tk canvas by turning its items, in page order, into canvas items, so
 * later ones lie over earlier ones. One zoom factor scales coordinates, line widths, wrap widths
 * and fonts together, which keeps text and lines in register. Fonts are named through a
 * per-interpreter list of installed faces that is filled on first use and then shared by later
 * drawings.
 */
#include "ui/print/print_canvas.hpp"

#include "ui/tk.hpp"

#include <cmath>
#include <map>

namespace qz::ui {

using tcl::Obj;

namespace {

// The installed face of each PostScript family, asked once per interpreter.
std::string installedFamily(Tcl_Interp* interp, int familyClass) {
    // Listing the font families is done once and the answer kept, so a face installed while the
    // program runs is not noticed. The three entries are indexed by the family class, which must
    // be 0, 1 or 2 because the access is unchecked.
    static std::map<Tcl_Interp*, std::vector<std::string>> cache;
    auto it = cache.find(interp);
    if (it == cache.end()) {
        std::vector<std::string> families = tcl::splitList(tk::call(interp, {"font", "families"}).str());
        auto pick = [&](const char* face, const char* fallback) {
            for (const std::string& f : families)
                if (f == face) return std::string(face);
            return std::string(fallback);
        };
        it = cache.emplace(interp, std::vector<std::string>{pick("Nimbus Sans", "Helvetica"),
                                                            pick("Nimbus Roman", "Times"),
                                                            pick("Nimbus Mono PS", "Courier")})
                 .first;
    }
    return it->second[static_cast<size_t>(familyClass)];
}

Obj objList(const std::vector<Obj>& words) { return tcl::list(words); }

Obj coords(const std::vector<double>& values, double zoom) {
    std::vector<Obj> out;
    for (double v : values) out.emplace_back(v * zoom);
    return objList(out);
}

}  // namespace

std::string canvasFont(Tcl_Interp* interp, const print::FontSpec& font, double zoom) {
    // Tk reads a negative font size as pixels and 0 as its default size, hence the minimum of 1. A
    // 12 pixel font at zoom 0.5 becomes -6; at zoom 0.01 it rounds to 0 and is raised to -1.
    int px = std::max(1, static_cast<int>(std::lround(font.pixelSize() * zoom)));
    return objList(std::vector<Obj>{Obj(installedFamily(interp, font.familyClass())), Obj(-px),
                                 Obj(font.bold ? "bold" : "normal"), Obj(font.italic ? "italic" : "roman")})
        .str();
}

void drawPageOnCanvas(Tcl_Interp* interp, const std::string& canvas, const print::Page& page, double zoom) {
    tk::call(interp, {canvas, "delete", "all"});
    for (const print::Item& it : page.items()) {
        std::vector<Obj> tags;
        for (const std::string& t : it.tags) tags.emplace_back(t);
        switch (it.kind) {
            case print::Item::Kind::Line:
                // Thin lines are kept at one pixel: width 0.5 at zoom 1 is drawn 1 wide.
                tk::call(interp, {canvas, "create", "line", coords(it.coords, zoom), "-fill", it.fill, "-width",
                                  std::max(1.0, it.width * zoom), "-tags", objList(tags)});
                break;
            case print::Item::Kind::Rectangle:
                tk::call(interp, {canvas, "create", "rectangle", coords(it.coords, zoom), "-fill", it.fill, "-outline",
                                  it.outline, "-width", std::max(1.0, it.width * zoom), "-tags", objList(tags)});
                break;
            case print::Item::Kind::Text:
                // A wrap width of 0 stays 0 at any zoom, which Tk takes as no wrapping.
                tk::call(interp, {canvas, "create", "text", coords(it.coords, zoom), "-text", it.text, "-font",
                                  canvasFont(interp, it.font, zoom), "-anchor", print::anchorName(it.anchor), "-width",
                                  it.wrapWidth * zoom, "-fill", it.fill, "-tags", objList(tags)});
                break;
        }
    }
    tk::call(interp, {canvas, "configure", "-scrollregion",
                      objList(std::vector<Obj>{Obj(0), Obj(0), Obj(page.width() * zoom), Obj(page.height() * zoom)})});
}

}  // namespace qz::ui
