// A small typed layer over a Tk canvas for the entry grids and result views: items are created
// and changed through word lists (tk::call), never through script text, so a couple's name
// such as "[exit]" is only ever a text item.
#pragma once

#include "ui/tk.hpp"

#include <string>
#include <vector>

namespace qz::ui {

class Canvas {
public:
    Canvas(Tcl_Interp* interp, std::string path) : interp_(interp), path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    Tcl_Interp* interp() const { return interp_; }

    // A rectangle; empty fill or outline means none. Gives the item id.
    int rect(double x1, double y1, double x2, double y2, const std::string& fill, const std::string& outline = "black",
             const std::vector<std::string>& tags = {}, int width = 1);
    // A text anchored at (x, y).
    int text(double x, double y, const std::string& text, const std::string& font, const std::string& anchor = "center",
             const std::string& fill = "black", const std::vector<std::string>& tags = {});
    int line(double x1, double y1, double x2, double y2, const std::string& fill = "black",
             const std::vector<std::string>& tags = {}, int width = 1);
    // A window item showing the widget `window` with its top left corner at (x, y), of the
    // size given.
    int window(double x, double y, const std::string& window, double width, double height,
               const std::vector<std::string>& tags = {});
    // Moves an item's first point to (x, y).
    void moveTo(const tcl::Obj& item, double x, double y);
    // itemconfigure of one item or tag.
    void configure(const tcl::Obj& item, const std::vector<tcl::Obj>& optionsAndValues);
    void raise(const tcl::Obj& item);
    void erase(const tcl::Obj& tagOrItem);  // delete
    void clear() { erase("all"); }
    // The bounding box of everything drawn: x1 y1 x2 y2 (zeros when empty).
    std::vector<double> bbox(const tcl::Obj& tagOrItem = "all");
    // Scroll region: the drawing plus `margin` each way, at least the canvas size.
    void fitScrollRegion(int margin = 10);
    int width();
    int height();
    // A tooltip on an item (BWidget's balloon help).
    void tooltip(int item, const std::string& text);
    // One tooltip over several items (a cell and the text drawn on it): the items are given the
    // tag, and the balloon shows wherever the pointer rests on any of them.
    void tooltip(const std::string& tag, std::initializer_list<int> items, const std::string& text);

private:
    Tcl_Interp* interp_;
    std::string path_;
};

// The result canvases' keys: arrows, Page Up/Down and Home/End scroll the view.
void bindScrollKeys(Tcl_Interp* interp, const std::string& canvas);

// A real number as the grids show it: 2 for 2.0, 2.5 for 2.5.
std::string shownNumber(double value);

}  // namespace qz::ui
