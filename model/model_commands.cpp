// Thin interpreter wrappers over the model operations. Operations that the rules may refuse
// return the refusal text, or "" when they were done, so that the window can show the text.
#include "model/model_commands.hpp"

#include "model/command.hpp"
#include "model/couples.hpp"
#include "model/event_ops.hpp"
#include "model/folders.hpp"
#include "model/identifiers.hpp"
#include "model/judges.hpp"
#include "model/panels.hpp"
#include "model/templates.hpp"

#include <ctime>

namespace qz::model {

namespace {

// No refusal becomes the empty string, so a script tests the result against "". An empty refusal
// text would look like success.
tcl::Obj refusal(const Refusal& r) { return tcl::Obj(r ? *r : std::string()); }
// Yields 1 or 0. Commands that answer this way must be tested as booleans: their "no" is 0, not
// the empty string that means success for a refusal.
tcl::Obj flag(bool b) { return tcl::Obj(b ? 1 : 0); }

// A list of booleans, each refused with the command's name when it is not one.
std::vector<bool> flagsArg(const tcl::Args& a, size_t i) {
    std::vector<bool> out;
    for (const auto& e : tcl::elements(a.obj(i))) {
        int v = 0;
        // The null interpreter keeps Tcl from leaving its own message, so the error below can name
        // the command and the whole list. Tcl's boolean words such as yes, off and true are
        // accepted besides numbers.
        if (Tcl_GetBooleanFromObj(nullptr, e.get(), &v) != TCL_OK)
            throw tcl::Error(a.command() + ": expected boolean in " + a.str(i) + " but got \"" + e.str() + "\"");
        out.push_back(v != 0);
    }
    return out;
}

// The one point where this file hands commands to tcl::defineSkating; a change to how they are all
// defined belongs here.
void define(Tcl_Interp* interp, const std::string& name, tcl::ArgsCommand body) {
    tcl::defineSkating(interp, name, std::move(body));
}

// Each body in these register functions first states the lowest and highest argument count and the
// usage text with a.expect. Reads of optional arguments are guarded by a.size(), so a new optional
// argument needs both a higher limit and its own guard.
void registerIdentifiers(Tcl_Interp* interp) {
    define(interp, "event:judges:nextLetter", [](const tcl::Args& a) {
        a.expect(1, 1, "judge");
        // The empty id gives A. ZZ and Z9 come back unchanged, so a caller has to compare the
        // result with its input to notice the end of the sequence.
        return tcl::Obj(id::nextJudgeLetter(a.str(0)));
    });
    // With two ids the comparison (for lsort -command); with one list that list sorted.
    define(interp, "event:judges:sort", [](const tcl::Args& a) {
        a.expect(1, 2, "judge1 judge2 | judges");
        // One argument is taken as a list even if it holds a single id. The sorted list is the
        // result and the caller's variable is not touched: {AA B A} gives A B AA, and comparing B
        // with AA gives a negative number because the shorter id comes first.
        if (a.size() == 1) {
            auto judges = a.list(0);
            id::sortJudges(judges);
            return tcl::list(judges);
        }
        return tcl::Obj(id::compareJudges(a.str(0), a.str(1)));
    });
    define(interp, "names2number", [](const tcl::Args& a) {
        a.expect(1, 1, "couples");
        return tcl::list(names2number(a.list(0)));
    });
    define(interp, "firstLetters", [](const tcl::Args& a) {
        a.expect(1, 1, "dance");
        return tcl::Obj(firstLetters(a.interp(), a.str(0)));
    });
    define(interp, "couple:name", [](const tcl::Args& a) {
        a.expect(2, 2, "folder couple");
        return tcl::Obj(coupleName(a.interp(), a.str(0), a.str(1)));
    });
    define(interp, "couple:school", [](const tcl::Args& a) {
        a.expect(2, 2, "folder couple");
        return tcl::Obj(coupleSchool(a.interp(), a.str(0), a.str(1)));
    });
    define(interp, "isPrequalified", [](const tcl::Args& a) {
        a.expect(3, 3, "folder couple round");
        return flag(isPrequalified(a.interp(), a.str(0), a.str(1), a.str(2)));
    });
    define(interp, "syncAttributes", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        // Works on the interpreter's state and has no result of its own; the empty object keeps
        // the command's result empty.
        syncAttributes(a.interp());
        return tcl::Obj();
    });
    define(interp, "setAttributes", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        setAttributes(a.interp());
        return tcl::Obj();
    });
}

void registerCouples(Tcl_Interp* interp) {
    define(interp, "event:couples:validate", [](const tcl::Args& a) {
        a.expect(1, 1, "number");
        // The text comes back in the same form as from event:couples:add, so a window can treat
        // both results alike.
        return refusal(validateNewCouple(a.interp(), a.str(0)));
    });
    define(interp, "event:couples:propose", [](const tcl::Args& a) {
        a.expect(2, 2, "above below");
        Proposal p = proposeCoupleNumber(a.interp(), a.str(0), a.str(1));
        // A list of two elements, the proposed number and then 1 or 0 for the bells. Scripts
        // depend on this order, which event:judges:propose shares.
        return tcl::list({p.id, tcl::Obj(p.bells ? 1 : 0)});
    });
    define(interp, "event:couples:add", [](const tcl::Args& a) {
        a.expect(1, 3, "number ?name? ?school?");
        // Omitted texts are passed on as "", so leaving out the name or the school is the same as
        // giving it empty.
        return refusal(addCouple(a.interp(), a.str(0), a.size() > 1 ? a.str(1) : "",
                                 a.size() > 2 ? a.str(2) : ""));
    });
    // Shared by the two commands below: renumber and swap run exactly the same code, so any
    // difference between moving to a free number and exchanging two couples has to be decided in
    // renumberCouple.
    auto renumber = [](const tcl::Args& a) {
        a.expect(2, 2, "old new");
        return refusal(renumberCouple(a.interp(), a.str(0), a.str(1)));
    };
    define(interp, "event:couples:renumber", renumber);
    define(interp, "event:couples:swap", renumber);
    define(interp, "event:couples:isUsed", [](const tcl::Args& a) {
        a.expect(1, 1, "couple");
        // The result is a list, not a flag: scripts test whether it is empty.
        return tcl::list(coupleUses(a.interp(), a.str(0)));
    });
    define(interp, "event:couples:discard", [](const tcl::Args& a) {
        a.expect(1, 1, "couple");
        return refusal(removeCouple(a.interp(), a.str(0)));
    });
    define(interp, "event:couples:discardAll", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return refusal(removeAllCouples(a.interp()));
    });
    define(interp, "event:couples:clipboardText", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(couplesClipboardText(a.interp()));
    });
    define(interp, "event:couples:paste", [](const tcl::Args& a) {
        a.expect(1, 1, "text");
        return refusal(pasteCouples(a.interp(), a.str(0)));
    });
    define(interp, "event:couples:grouping:allowed", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        // The answer is the negation of anyAlias: a single alias in the event is enough to give 0.
        return flag(!anyAlias(a.interp()));
    });
    define(interp, "event:couples:grouping:group", [](const tcl::Args& a) {
        a.expect(1, 1, "couple");
        // The group follows from the number text alone, as no interpreter is passed on and so no
        // record can be consulted.
        return tcl::Obj(coupleGroup(a.str(0)));
    });
    // groups: alternating couple numbers and group indexes 0 to 9.
    define(interp, "event:couples:grouping:apply", [](const tcl::Args& a) {
        a.expect(1, 1, "groups");
        auto words = a.list(0);
        // The loop below reads words[i + 1] for each even i, which stays inside the list just
        // because odd lengths are turned away here. An empty list passes and yields no pairs.
        if (words.size() % 2) throw tcl::Error("groups must pair couples with group indexes");
        std::vector<std::pair<std::string, int>> groups;
        // {12 0 15 3} becomes the pairs (12, 0) and (15, 3). The whole list is converted before
        // regroupCouples runs, so a malformed index in the last pair stops the command with no
        // couple regrouped.
        for (size_t i = 0; i < words.size(); i += 2) {
            int g = 0;
            if (Tcl_GetInt(nullptr, words[i + 1].c_str(), &g) != TCL_OK)
                throw tcl::Error(a.command() + ": expected integer group index but got \"" + words[i + 1] + "\"");
            groups.emplace_back(words[i], g);
        }
        return refusal(regroupCouples(a.interp(), groups));
    });
    define(interp, "event:couples:create", [](const tcl::Args& a) {
        a.expect(2, 3, "from to ?force?");
        // The size test comes first, so a.boolean(2) is read just when a third argument exists;
        // without it force is false.
        return refusal(quickCreateCouples(a.interp(), a.integer(0), a.integer(1),
                                          a.size() > 2 && a.boolean(2)));
    });
}

void registerJudges(Tcl_Interp* interp) {
    define(interp, "event:judges:setMode", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        // The judge operations call judgesSetMode themselves when they change the list. This
        // command is for scripts that have altered event(judges) by other means and need the order
        // and ::judgesLongMode brought up to date.
        judgesSetMode(a.interp());
        return tcl::Obj();
    });
    define(interp, "event:judges:propose", [](const tcl::Args& a) {
        a.expect(2, 2, "above below");
        // An empty `below` means a row is being appended. The bells element can be 1 in that case
        // alone, when the letter after `above` could not be used.
        Proposal p = proposeJudgeLetter(a.interp(), a.str(0), a.str(1));
        return tcl::list({p.id, tcl::Obj(p.bells ? 1 : 0)});
    });
    define(interp, "event:judges:add", [](const tcl::Args& a) {
        a.expect(1, 2, "judge ?name?");
        return refusal(addJudge(a.interp(), a.str(0), a.size() > 1 ? a.str(1) : ""));
    });
    define(interp, "event:judges:rename", [](const tcl::Args& a) {
        a.expect(2, 2, "old new");
        // Two ways of failing: an id that is taken or malformed comes back as refusal text, while
        // an unknown old id makes renameJudge throw tcl::Error.
        return refusal(renameJudge(a.interp(), a.str(0), a.str(1)));
    });
    define(interp, "event:judges:isUsed", [](const tcl::Args& a) {
        a.expect(1, 1, "judge");
        // Gives the labels of the competitions concerned, each once; an empty list means that the
        // judge can be discarded.
        return tcl::list(judgeUses(a.interp(), a.str(0)));
    });
    define(interp, "event:judges:discard", [](const tcl::Args& a) {
        a.expect(1, 1, "judge");
        // Discarding a judge who is not in the list also returns "", so the result does not tell
        // whether anything was removed.
        return refusal(removeJudge(a.interp(), a.str(0)));
    });
    define(interp, "event:judges:discardAll", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        // A refusal text does not mean that nothing happened: judges ahead of the refused one are
        // already gone, so a window has to redraw its table in either case.
        return refusal(removeAllJudges(a.interp()));
    });
    define(interp, "event:judges:clipboardText", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(judgesClipboardText(a.interp()));
    });
    define(interp, "event:judges:paste", [](const tcl::Args& a) {
        a.expect(1, 1, "text");
        return refusal(pasteJudges(a.interp(), a.str(0)));
    });
    define(interp, "event:judges:create", [](const tcl::Args& a) {
        a.expect(1, 2, "count ?force?");
        // Without force the current judges are removed one at a time and one in use stops the
        // command before any new judge is created. With force that test is skipped.
        return refusal(quickCreateJudges(a.interp(), a.integer(0), a.size() > 1 && a.boolean(1)));
    });
}

void registerPanels(Tcl_Interp* interp) {
    define(interp, "event:panels:nextId", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(nextPanelId(a.interp()));
    });
    define(interp, "event:panels:add", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(addPanel(a.interp()));
    });
    define(interp, "event:panels:pad", [](const tcl::Args& a) {
        a.expect(2, 2, "folder lastId");
        // padPanelUsage works on an open record rather than on a folder id, so the record is
        // opened here.
        Record rec = folderRecord(a.interp(), a.str(0));
        padPanelUsage(rec, a.integer(1));
        return tcl::Obj();
    });
    define(interp, "event:panels:using", [](const tcl::Args& a) {
        a.expect(1, 1, "panel");
        std::vector<std::string> ids;
        // Reduces each entry to its id; a script that needs the label has to look it up itself.
        for (const auto& e : panelUsers(a.interp(), a.str(0))) ids.push_back(e.id);
        return tcl::list(ids);
    });
    define(interp, "event:panels:isLocked", [](const tcl::Args& a) {
        a.expect(1, 1, "panel");
        return flag(panelIsLocked(a.interp(), a.str(0)));
    });
    define(interp, "event:panels:propagateChange", [](const tcl::Args& a) {
        a.expect(1, 1, "panel");
        propagatePanelChange(a.interp(), a.str(0));
        return tcl::Obj();
    });
    define(interp, "event:panels:toggleJudge", [](const tcl::Args& a) {
        a.expect(2, 2, "panel judge");
        // Adding or taking out a judge can be refused, unlike setting the panel's name below,
        // which returns nothing.
        return refusal(togglePanelJudge(a.interp(), a.str(0), a.str(1)));
    });
    define(interp, "event:panels:setName", [](const tcl::Args& a) {
        a.expect(2, 2, "panel name");
        setPanelName(a.interp(), a.str(0), a.str(1));
        return tcl::Obj();
    });
    define(interp, "event:panels:removeQuestion", [](const tcl::Args& a) {
        a.expect(1, 1, "panel");
        // Returns just the question text. Showing it and acting on the answer is left to the
        // script, which then calls event:panels:discard.
        return tcl::Obj(removePanelQuestion(a.interp(), a.str(0)));
    });
    define(interp, "event:panels:discard", [](const tcl::Args& a) {
        a.expect(1, 1, "panel");
        // Asks nothing and reports nothing: any confirmation has to be obtained before this call.
        removePanel(a.interp(), a.str(0));
        return tcl::Obj();
    });
    define(interp, "event:panels:move", [](const tcl::Args& a) {
        a.expect(2, 2, "panel delta");
        // The 1 or 0 is shiftPanel's own answer, passed through as a flag.
        return flag(shiftPanel(a.interp(), a.str(0), a.integer(1)));
    });
}

void registerFolders(Tcl_Interp* interp) {
    define(interp, "folder:getFreeID", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(folderGetFreeId(a.interp()));
    });
    define(interp, "folder:init:normal", [](const tcl::Args& a) {
        a.expect(2, 3, "folder label ?dances?");
        // A missing dance list and an empty one are the same to folderInitNormal; folder:init:ten
        // below follows the same rule.
        folderInitNormal(a.interp(), a.str(0), a.str(1), a.size() > 2 ? a.list(2) : std::vector<std::string>{});
        return tcl::Obj();
    });
    define(interp, "folder:init:ten", [](const tcl::Args& a) {
        a.expect(2, 3, "folder label ?dances?");
        folderInitTen(a.interp(), a.str(0), a.str(1), a.size() > 2 ? a.list(2) : std::vector<std::string>{});
        return tcl::Obj();
    });
    define(interp, "folder:setMode", [](const tcl::Args& a) {
        a.expect(2, 2, "folder mode");
        // The mode word is passed on as given; no set of valid modes is checked at this level.
        folderSetMode(a.interp(), a.str(0), a.str(1));
        return tcl::Obj();
    });
    define(interp, "folder:rename", [](const tcl::Args& a) {
        a.expect(2, 2, "folder label");
        folderRename(a.interp(), a.str(0), a.str(1));
        return tcl::Obj();
    });
    define(interp, "folder:new:records", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(folderNew(a.interp()));
    });
    define(interp, "folder:add:records", [](const tcl::Args& a) {
        a.expect(1, 1, "folder");
        folderAddRecords(a.interp(), a.str(0));
        return tcl::Obj();
    });
    define(interp, "folder:hasContent", [](const tcl::Args& a) {
        a.expect(1, 1, "folder");
        // Returns a flag and changes nothing by its own code, which lets a window decide on a
        // question before calling a delete command.
        return flag(folderHasContent(a.interp(), a.str(0)));
    });
    define(interp, "folder:delete:records", [](const tcl::Args& a) {
        a.expect(1, 1, "folder");
        return tcl::Obj(folderDelete(a.interp(), a.str(0)));
    });
    define(interp, "folder:remove:records", [](const tcl::Args& a) {
        a.expect(1, 1, "folders|all");
        // The argument is read as a Tcl list, so one folder id and several ids both work. The word
        // `all` arrives as a list with that single element and has to be recognised by
        // folderRemoveRecords.
        folderRemoveRecords(a.interp(), a.list(0));
        return tcl::Obj();
    });
    define(interp, "folder:move", [](const tcl::Args& a) {
        a.expect(2, 2, "folder delta");
        return flag(folderMove(a.interp(), a.str(0), a.integer(1)));
    });
}

void registerEvent(Tcl_Interp* interp) {
    define(interp, "gui:new:records", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        newEvent(a.interp());
        return tcl::Obj();
    });
    define(interp, "gui:newQuick:date", [](const tcl::Args& a) {
        a.expect(0, 1, "?seconds?");
        // The current time is the default; passing the seconds makes the proposed date independent
        // of the clock.
        std::time_t when = a.size() > 0 ? a.integer(0) : std::time(nullptr);
        return tcl::Obj(proposedDate(a.interp(), when));
    });
    define(interp, "gui:newQuick:fileName", [](const tcl::Args& a) {
        a.expect(1, 1, "title");
        return tcl::Obj(quickNewFileName(a.interp(), a.str(0)));
    });
    // Without arguments the dialog's global values are used.
    define(interp, "gui:newQuick:create", [](const tcl::Args& a) {
        // Either no argument or all three: one or two arguments fail here, so a partial call
        // cannot be mixed with the dialog's values.
        if (a.size() != 0) a.expect(3, 3, "?from to judges?");
        if (a.size() == 0)
            return flag(quickNew(a.interp(), tcl::getVar(a.interp(), "::quickCouplesFrom"),
                                 tcl::getVar(a.interp(), "::quickCouplesTo"), tcl::getVar(a.interp(), "::quickJudges")));
        // The numbers are not parsed in this command, so quickNew receives what the caller typed
        // and has to judge it.
        return flag(quickNew(a.interp(), a.str(0), a.str(1), a.str(2)));
    });
}

void registerTemplates(Tcl_Interp* interp) {
    define(interp, "folder:template:load", [](const tcl::Args& a) {
        a.expect(0, 1, "?file?");
        // Without a file the path comes from templatesFilePath, looked up at each call.
        return refusal(loadTemplates(a.interp(), a.size() > 0 ? a.str(0) : templatesFilePath(a.interp())));
    });
    define(interp, "folder:template:read", [](const tcl::Args& a) {
        a.expect(1, 1, "file");
        auto text = readTemplatesText(a.str(0));
        // The result is the file's text itself, so "" has to remain a possible content; a failed
        // read is therefore raised as an error and not returned as text.
        if (!text) throw tcl::Error(msg(a.interp(), "dlg:templatesFailed") + " (" + a.str(0) + ")");
        return tcl::Obj(*text);
    });
    define(interp, "folder:template:write", [](const tcl::Args& a) {
        a.expect(3, 3, "file text backup");
        return refusal(saveTemplates(a.interp(), a.str(0), a.str(1), a.boolean(2)));
    });
    // One row per template: label, dances text, attributes text, ten-dance flag.
    define(interp, "folder:template:rows", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        std::vector<tcl::Obj> rows;
        // ::templates is a Tcl list with one element per template. One row is produced per
        // element, in list order, so a row's index is also its template's index.
        for (const auto& line : tcl::splitList(tcl::getVar(a.interp(), "::templates"))) {
            TemplateRow row;
            // The try block sits inside the loop so that one malformed template costs its own
            // row's details and not the whole table.
            try {
                row = templateRow(parseTemplate(line));
            } catch (const tcl::Error&) {
                row.label = line;  // shown as it stands; applying it reports the error
            }
            rows.push_back(tcl::list({row.label, row.dances, row.attributes, tcl::Obj(row.ten ? 1 : 0)}));
        }
        return tcl::list(rows);
    });
    define(interp, "folder:template:preselection", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        std::vector<tcl::Obj> rows;
        // Two levels of list: the outer elements keep the order of templatePreselection, and each
        // holds its own ids.
        for (const auto& ids : templatePreselection(a.interp())) rows.push_back(tcl::list(ids));
        return tcl::list(rows);
    });
    define(interp, "folder:template:selectionText", [](const tcl::Args& a) {
        a.expect(1, 1, "selected");
        return tcl::Obj(templateSelectionText(a.interp(), a.integer(0)));
    });
    define(interp, "folder:template:deletes", [](const tcl::Args& a) {
        a.expect(1, 1, "flags");
        // Takes the same flag list as folder:template:apply, so a window can ask for this answer
        // first and then pass the identical list on.
        return flag(templateChoiceDeletes(a.interp(), flagsArg(a, 0)));
    });
    define(interp, "folder:template:apply", [](const tcl::Args& a) {
        a.expect(1, 1, "flags");
        // flagsArg converts the complete list before applyTemplateChoice is entered, so a word
        // that is no boolean raises an error with nothing applied. The result is a list, not a
        // refusal text.
        return tcl::list(applyTemplateChoice(a.interp(), flagsArg(a, 0)));
    });
    define(interp, "options:templates:add", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        return tcl::Obj(danceSetAdd(a.interp()));
    });
    define(interp, "options:templates:removeQuestion", [](const tcl::Args& a) {
        a.expect(1, 1, "set");
        // Like the panel commands, this pair splits the question from the removal:
        // options:templates:remove acts at once.
        return tcl::Obj(danceSetRemoveQuestion(a.interp(), a.str(0)));
    });
    define(interp, "options:templates:remove", [](const tcl::Args& a) {
        a.expect(1, 1, "set");
        danceSetRemove(a.interp(), a.str(0));
        return tcl::Obj();
    });
    define(interp, "options:templates:rename", [](const tcl::Args& a) {
        a.expect(2, 2, "set name");
        danceSetRename(a.interp(), a.str(0), a.str(1));
        return tcl::Obj();
    });
    define(interp, "options:templates:editCell", [](const tcl::Args& a) {
        a.expect(3, 3, "set row text");
        // Row has to be an integer, while the text is passed on as typed; the flag is
        // danceSetEditCell's answer.
        return flag(danceSetEditCell(a.interp(), a.str(0), a.integer(1), a.str(2)));
    });
    define(interp, "options:templates:move", [](const tcl::Args& a) {
        a.expect(2, 2, "set delta");
        return flag(danceSetMove(a.interp(), a.str(0), a.integer(1)));
    });
    define(interp, "options:templates:moveDance", [](const tcl::Args& a) {
        a.expect(3, 3, "set row delta");
        // The second argument selects the dance's row within the set and the third is the distance
        // to move it; swapping them would still parse, as both are integers.
        return flag(danceSetMoveDance(a.interp(), a.str(0), a.integer(1), a.integer(2)));
    });
}

}  // namespace

// Defines the commands group by group, then provides the global variables they read. Variables
// that may already hold the user's values are set just when absent, so calling this on an
// interpreter with loaded templates or filled dialog fields keeps them.
void registerCommands(Tcl_Interp* interp) {
    registerIdentifiers(interp);
    registerCouples(interp);
    registerJudges(interp);
    registerPanels(interp);
    registerFolders(interp);
    registerEvent(interp);
    registerTemplates(interp);
    // Set without a test, unlike the variables below: the list comes from the program, and a value
    // left by a script is replaced.
    tcl::setVar(interp, "::attributesList", tcl::list(attributesList()));
    // TCL_GLOBAL_ONLY makes the lookup ignore local variables of a running procedure.
    // folder:template:rows reads this variable even if no template file was loaded, so it has to
    // exist, if only as an empty list.
    if (!Tcl_GetVar2Ex(interp, "::templates", nullptr, TCL_GLOBAL_ONLY))
        tcl::setVar(interp, "::templates", tcl::list(std::vector<std::string>{}));
    // The quick-new dialog's start values.
    for (auto [name, value] : {std::pair{"::quickCouplesFrom", 1}, {"::quickCouplesTo", 20}, {"::quickJudges", 5}})
        if (!Tcl_GetVar2Ex(interp, name, nullptr, TCL_GLOBAL_ONLY)) tcl::setVar(interp, name, tcl::Obj(value));
    // Gives the variable a value until judgesSetMode first runs and computes it from the real ids;
    // 0 matches an event without two-character ids.
    if (!Tcl_GetVar2Ex(interp, "::judgesLongMode", nullptr, TCL_GLOBAL_ONLY))
        tcl::setVar(interp, "::judgesLongMode", tcl::Obj(0));
}

}  // namespace qz::model
