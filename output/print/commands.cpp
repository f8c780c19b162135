/*
 * Offers the print composer to Tcl scripts as skating::print:ps commands and lets C++ code reach
 * the same composer and pages. The commands work on the composer that a CurrentComposer has set
 * for the interpreter, or else on one made at first use. Starting a page also defines a Tcl
 * command named after its position, and that command finds its page again in the current job at
 * each call. Item numbers given to scripts start at 1, while the page counts from 0.
 */
#include "output/print/commands.hpp"
#include "output/print/sheets.hpp"
#include "output/print/lists.hpp"

#include "model/record.hpp"
#include "output/print/federation_sheets.hpp"
#include "model/tcl.hpp"

#include <map>
#include <memory>
#include <stdexcept>

namespace qz::print {

using tcl::Obj;
using Args = std::span<Tcl_Obj* const>;

namespace {

// Per interpreter: the composer the commands use, and the job print:ps:setup began outside a
// composed job.
struct State {
    // Borrowed, not owned: CurrentComposer sets it and puts the former value back.
    Composer* current = nullptr;
    // Declared before ownComposer, which is built on this job: members are destroyed in reverse
    // order, so the composer goes first.
    std::unique_ptr<Job> ownJob;
    std::unique_ptr<Composer> ownComposer;
};

// Entries of a std::map stay where they are when others are added, so a State reference remains
// valid until its own interpreter is erased.
std::map<Tcl_Interp*, State>& states() {
    static std::map<Tcl_Interp*, State> s;
    return s;
}

// A composer set from outside comes first. The fallback is set up as soon as it is made, so a
// command works even if the script did not call print:ps:setup before it.
Composer& composer(Tcl_Interp* interp) {
    State& s = states()[interp];
    if (s.current) return *s.current;
    if (!s.ownComposer) {
        s.ownJob = std::make_unique<Job>();
        s.ownComposer = std::make_unique<Composer>(interp, *s.ownJob);
        s.ownComposer->setup();
    }
    return *s.ownComposer;
}

// Index 0 is the command's own name. A missing argument gives the fallback, which is how the
// commands get their optional arguments.
std::string arg(Args objv, size_t i, const std::string& fallback = {}) {
    return i < objv.size() ? std::string(Tcl_GetString(objv[i])) : fallback;
}

// Throws for a word that is not a number and also for a missing argument, which the message then
// shows as an empty word.
double num(Tcl_Interp* interp, Args objv, size_t i) {
    double v = 0;
    if (i >= objv.size() || Tcl_GetDoubleFromObj(interp, objv[i], &v) != TCL_OK)
        throw tcl::Error("expected a number but got \"" + arg(objv, i) + "\"");
    return v;
}

// Page names are commands of their own: ::skating::printPage<N>, N the page's position in the job.
std::string pageName(size_t index) { return "::skating::printPage" + std::to_string(index + 1); }

// Takes the name with or without its namespace: "printPage3" becomes "::skating::printPage3", and
// 3 leads to pages[2]. The page is looked up in the job of the moment, so the same name can mean
// another page once another composer is current.
Page& pageOf(Tcl_Interp* interp, const std::string& name) {
    Job& job = composer(interp).job();
    const std::string prefix = "::skating::printPage";
    std::string n = name.rfind("::", 0) == 0 ? name : "::skating::" + name;
    if (n.rfind(prefix, 0) == 0) {
        // stoul throws when no digits follow the prefix or the number is too large. Both end in
        // the same error as an unknown page.
        try {
            size_t k = std::stoul(n.substr(prefix.size()));
            if (k >= 1 && k <= job.pages.size() && job.pages[k - 1]) return *job.pages[k - 1];
        } catch (const std::exception&) {
        }
    }
    throw tcl::Error("no page \"" + name + "\" in the print job");
}

Obj boxObj(const Box& b) { return tcl::list(std::vector<Obj>{Obj(b.x1), Obj(b.y1), Obj(b.x2), Obj(b.y2)}); }

// <page> create|bbox|coords ...: the canvas subcommands a sheet needs.
Obj pageCommand(Tcl_Interp* interp, const std::string& name, Args objv) {
    Page& page = pageOf(interp, name);
    Composer& c = composer(interp);
    const std::string sub = arg(objv, 1);
    if (sub == "create") {
        const std::string kind = arg(objv, 2);
        std::vector<double> coords;
        size_t i = 3;
        for (; i < objv.size(); ++i) {
            double v;
            // Coordinates are separate words and end at the first that is not a number, normally
            // an option name. The null interpreter keeps that expected failure from leaving an
            // error message in Tcl.
            if (Tcl_GetDoubleFromObj(nullptr, objv[i], &v) != TCL_OK) break;
            coords.push_back(v);
        }
        std::map<std::string, std::string> opt;
        // Options are read in pairs, and a repeated one takes its last value. A single word left
        // at the end is not looked at.
        for (; i + 1 < objv.size(); i += 2) opt[arg(objv, i)] = arg(objv, i + 1);
        // Reading an absent option this way gives an empty string, here no tags. Where the default
        // is something else, count is asked first.
        std::vector<std::string> tags = tcl::splitList(opt["-tags"]);
        auto width = [&] { return opt.count("-width") ? std::atof(opt["-width"].c_str()) : 1.0; };
        size_t item;
        // A line takes two points or more, a rectangle exactly two corners and a text exactly one
        // point. Other kinds or counts end in the error below.
        if (kind == "line" && coords.size() >= 4) {
            item = page.line(coords, opt.count("-fill") ? opt["-fill"] : "black", width(), tags);
        } else if (kind == "rectangle" && coords.size() == 4) {
            item = page.rectangle(coords[0], coords[1], coords[2], coords[3], opt["-fill"],
                                  opt.count("-outline") ? opt["-outline"] : "black", width(), tags);
        } else if (kind == "text" && coords.size() == 2) {
            std::string font = opt.count("-font") ? opt["-font"] : "print:normal";
            // For a text, -width is passed on with a default of 0, not the 1.0 that lines and
            // outlines use.
            item = c.drawText(page, coords[0], coords[1], opt["-text"], font,
                              parseAnchor(opt.count("-anchor") ? opt["-anchor"] : "center"), tags,
                              opt.count("-width") ? std::atof(opt["-width"].c_str()) : 0);
        } else {
            throw tcl::Error("cannot create \"" + kind + "\" with these coordinates on a printed page");
        }
        // The first item of a page has index 0 and is known to the script as 1; bbox and coords
        // take the one off again.
        return Obj(static_cast<int>(item + 1));
    }
    if (sub == "bbox" || sub == "coords") {
        const std::string what = arg(objv, 2);
        int id = 0;
        // A whole number from 1 to the item count is taken as an item number, any other word as a
        // tag.
        if (Tcl_GetIntFromObj(nullptr, objv[2], &id) == TCL_OK && id >= 1 &&
            static_cast<size_t>(id) <= page.items().size()) {
            if (sub == "coords") {
                std::vector<Obj> out;
                for (double v : page.items()[static_cast<size_t>(id - 1)].coords) out.emplace_back(v);
                return tcl::list(out);
            }
            return boxObj(page.bbox(static_cast<size_t>(id - 1)));
        }
        return boxObj(page.bboxOfTag(what));
    }
    throw tcl::Error("bad option \"" + sub + "\": must be create, bbox or coords");
}

Obj newPage(Tcl_Interp* interp, Args objv) {
    if (objv.size() < 4) tcl::wrongArgs(interp, objv, 1, "folder orientation mode ?subtitle? ?subtitle2?");
    Composer& c = composer(interp);
    const std::string mode = arg(objv, 3);
    HeaderMode m = mode == "-header" ? HeaderMode::Header : mode == "-blockheader" ? HeaderMode::BlockHeader
                                                                                 : HeaderMode::None;
    c.newPage(arg(objv, 1), parseOrientation(arg(objv, 2)), m, arg(objv, 4), arg(objv, 5));
    // The new page is the last of the job, so its index can be read only after c.newPage has run.
    const size_t index = c.job().pages.size() - 1;
    const std::string name = pageName(index);
    // The lambda keeps its own copy of the name, because the command lives on after this function
    // returns. It holds no pointer to the page.
    tcl::defineCommand(interp, name, [name](Tcl_Interp* ip, Args a) -> Obj { return pageCommand(ip, name, a); });
    return Obj(name);
}

}  // namespace

Composer& currentComposer(Tcl_Interp* interp) { return composer(interp); }

Page& printPage(Tcl_Interp* interp, const std::string& name) { return pageOf(interp, name); }

// Remembers the composer that was current, so these objects can be nested. They must end in
// reverse order of creation, as local variables do.
CurrentComposer::CurrentComposer(Tcl_Interp* interp, Composer& composer) : interp_(interp) {
    State& s = states()[interp];
    previous_ = s.current;
    s.current = &composer;
}

CurrentComposer::~CurrentComposer() { states()[interp_].current = previous_; }

void registerCommands(Tcl_Interp* interp) {
    auto define = [&](const std::string& name, tcl::Command body) {
        tcl::defineCommand(interp, "skating::" + name, std::move(body));
    };
    // Frees the interpreter's own job and composer with it. Without this the entry would stay
    // under a dead pointer, and a later interpreter at the same address would inherit it.
    Tcl_CallWhenDeleted(interp, [](ClientData, Tcl_Interp* ip) { states().erase(ip); }, nullptr);
    define("print:ps:setup", [](Tcl_Interp* ip, Args) -> Obj {
        composer(ip).setup();
        return Obj();
    });
    define("print:ps:set:margins", [](Tcl_Interp* ip, Args objv) -> Obj {
        composer(ip).setMargins(parseOrientation(arg(objv, 1)));
        return Obj();
    });
    define("print:ps:newpage", newPage);
    registerFederationCommands(interp);
    registerListCommands(interp);
    registerMarksSheetsCommands(interp);
    define("print:ps:header", [](Tcl_Interp* ip, Args objv) -> Obj {
        // folder page style boxed
        return Obj(composer(ip).header(arg(objv, 1), pageOf(ip, arg(objv, 2)), arg(objv, 3, "header"),
                                       arg(objv, 4, "1") != "0"));
    });
    define("print:ps:footer", [](Tcl_Interp* ip, Args objv) -> Obj {
        // folder page number
        return Obj(composer(ip).footer(pageOf(ip, arg(objv, 2)), static_cast<int>(num(ip, objv, 3))));
    });
    define("print:ps:textWidth", [](Tcl_Interp* ip, Args objv) -> Obj {
        // page text font
        return Obj(composer(ip).textWidth(arg(objv, 2), arg(objv, 3, "print:normal")));
    });
    // Both names share one body and differ only in the trim flag, which is copied into the lambda
    // because the loop variable is gone when the command runs.
    for (const char* name : {"print:ps:textInBox", "print:ps:fullTextInBox"}) {
        const bool trim = std::string(name) == "print:ps:textInBox";
        define(name, [trim](Tcl_Interp* ip, Args objv) -> Obj {
            // page text x1 x2 y font ?anchor?
            if (objv.size() < 7) tcl::wrongArgs(ip, objv, 1, "page text x1 x2 y font ?anchor?");
            size_t item = composer(ip).textInBox(pageOf(ip, arg(objv, 1)), arg(objv, 2), num(ip, objv, 3),
                                                 num(ip, objv, 4), num(ip, objv, 5), arg(objv, 6),
                                                 arg(objv, 7, "left"), trim);
            return Obj(static_cast<int>(item + 1));
        });
    }
    define("print:ps:mark", [](Tcl_Interp* ip, Args objv) -> Obj {
        // page skipZeros mark total x y h
        if (objv.size() != 8) tcl::wrongArgs(ip, objv, 1, "page skipZeros mark total x y h");
        composer(ip).mark(pageOf(ip, arg(objv, 1)), arg(objv, 2) != "0", num(ip, objv, 3), num(ip, objv, 4),
                          num(ip, objv, 5), num(ip, objv, 6), num(ip, objv, 7));
        return Obj();
    });
    define("print:ps:attributesBlock", [](Tcl_Interp* ip, Args objv) -> Obj {
        // folder page y block: gives the y below the block
        Cursor at{&pageOf(ip, arg(objv, 2)), num(ip, objv, 3)};
        composer(ip).attributesBlock(arg(objv, 1), at, arg(objv, 4));
        return Obj(at.y);
    });
    define("print:ps:signatures", [](Tcl_Interp* ip, Args objv) -> Obj {
        // folder orientation page y: gives {page y} where the boxes end
        Cursor at{&pageOf(ip, arg(objv, 3)), num(ip, objv, 4)};
        Composer& c = composer(ip);
        c.signatures(arg(objv, 1), parseOrientation(arg(objv, 2)), at);
        // at may point to another page than the one passed in, so its position is searched by
        // address to get the name the script needs.
        size_t index = 0;
        for (size_t k = 0; k < c.job().pages.size(); ++k)
            if (c.job().pages[k].get() == at.page) index = k;
        const std::string name = pageName(index);
        // A page begun inside signatures did not pass through print:ps:newpage and has no command
        // yet. For a page that already has one, this defines the same behaviour again.
        tcl::defineCommand(ip, name, [name](Tcl_Interp* i, Args a) -> Obj { return pageCommand(i, name, a); });
        return tcl::list(std::vector<Obj>{Obj(name), Obj(at.y)});
    });
}

}  // namespace qz::print
