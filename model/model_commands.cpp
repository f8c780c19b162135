// Thin interpreter wrappers over the model operations. Operations that the rules may refuse
// return the refusal text, or "" when they were done, so that the window can show the text.
#include "model/model_commands.hpp"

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

using Args = std::span<Tcl_Obj* const>;

std::string arg(Args objv, size_t i) { return tcl::Obj(objv[i]).str(); }

std::vector<std::string> listArg(Args objv, size_t i) {
    std::vector<std::string> out;
    for (const auto& e : tcl::elements(tcl::Obj(objv[i]))) out.push_back(e.str());
    return out;
}

int intArg(Tcl_Interp* interp, Args objv, size_t i) {
    int v = 0;
    if (Tcl_GetIntFromObj(interp, objv[i], &v) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(interp));
    return v;
}

bool boolArg(Tcl_Interp* interp, Args objv, size_t i) {
    int v = 0;
    if (Tcl_GetBooleanFromObj(interp, objv[i], &v) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(interp));
    return v != 0;
}

void arity(Tcl_Interp* interp, Args objv, size_t min, size_t max, const char* usage) {
    if (objv.size() < min + 1 || objv.size() > max + 1) tcl::wrongArgs(interp, objv, 1, usage);
}

tcl::Obj refusal(const Refusal& r) { return tcl::Obj(r ? *r : std::string()); }
tcl::Obj flag(bool b) { return tcl::Obj(b ? 1 : 0); }

std::vector<bool> flagsArg(Tcl_Interp* interp, Args objv, size_t i) {
    std::vector<bool> out;
    for (const auto& e : tcl::elements(tcl::Obj(objv[i]))) {
        int v = 0;
        if (Tcl_GetBooleanFromObj(interp, e.get(), &v) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(interp));
        out.push_back(v != 0);
    }
    return out;
}

void define(Tcl_Interp* interp, const std::string& name, tcl::Command body) {
    tcl::defineCommand(interp, "::skating::" + name, std::move(body));
}

void registerIdentifiers(Tcl_Interp* interp) {
    define(interp, "event:judges:nextLetter", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "judge");
        return tcl::Obj(id::nextJudgeLetter(arg(objv, 1)));
    });
    // With two ids the comparison (for lsort -command); with one list that list sorted.
    define(interp, "event:judges:sort", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 2, "judge1 judge2 | judges");
        if (objv.size() == 2) {
            auto judges = listArg(objv, 1);
            id::sortJudges(judges);
            return tcl::list(judges);
        }
        return tcl::Obj(id::compareJudges(arg(objv, 1), arg(objv, 2)));
    });
    define(interp, "names2number", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "couples");
        return tcl::list(names2number(listArg(objv, 1)));
    });
    define(interp, "firstLetters", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "dance");
        return tcl::Obj(firstLetters(in, arg(objv, 1)));
    });
    define(interp, "couple:name", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder couple");
        return tcl::Obj(coupleName(in, arg(objv, 1), arg(objv, 2)));
    });
    define(interp, "couple:school", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder couple");
        return tcl::Obj(coupleSchool(in, arg(objv, 1), arg(objv, 2)));
    });
    define(interp, "isPrequalified", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 3, 3, "folder couple round");
        return flag(isPrequalified(in, arg(objv, 1), arg(objv, 2), arg(objv, 3)));
    });
    define(interp, "syncAttributes", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        syncAttributes(in);
        return tcl::Obj();
    });
    define(interp, "setAttributes", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        setAttributes(in);
        return tcl::Obj();
    });
}

void registerCouples(Tcl_Interp* interp) {
    define(interp, "event:couples:validate", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "number");
        return refusal(validateNewCouple(in, arg(objv, 1)));
    });
    define(interp, "event:couples:propose", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "above below");
        Proposal p = proposeCoupleNumber(in, arg(objv, 1), arg(objv, 2));
        return tcl::list({p.id, tcl::Obj(p.bells ? 1 : 0)});
    });
    define(interp, "event:couples:add", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 3, "number ?name? ?school?");
        return refusal(addCouple(in, arg(objv, 1), objv.size() > 2 ? arg(objv, 2) : "",
                                 objv.size() > 3 ? arg(objv, 3) : ""));
    });
    auto renumber = [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "old new");
        return refusal(renumberCouple(in, arg(objv, 1), arg(objv, 2)));
    };
    define(interp, "event:couples:renumber", renumber);
    define(interp, "event:couples:swap", renumber);
    define(interp, "event:couples:isUsed", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "couple");
        return tcl::list(coupleUses(in, arg(objv, 1)));
    });
    define(interp, "event:couples:discard", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "couple");
        return refusal(removeCouple(in, arg(objv, 1)));
    });
    define(interp, "event:couples:discardAll", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return refusal(removeAllCouples(in));
    });
    define(interp, "event:couples:clipboardText", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(couplesClipboardText(in));
    });
    define(interp, "event:couples:paste", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "text");
        return refusal(pasteCouples(in, arg(objv, 1)));
    });
    define(interp, "event:couples:grouping:allowed", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return flag(!anyAlias(in));
    });
    define(interp, "event:couples:grouping:group", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "couple");
        return tcl::Obj(coupleGroup(arg(objv, 1)));
    });
    // groups: alternating couple numbers and group indexes 0 to 9.
    define(interp, "event:couples:grouping:apply", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "groups");
        auto words = listArg(objv, 1);
        if (words.size() % 2) throw tcl::Error("groups must pair couples with group indexes");
        std::vector<std::pair<std::string, int>> groups;
        for (size_t i = 0; i < words.size(); i += 2) {
            int g = 0;
            if (Tcl_GetInt(in, words[i + 1].c_str(), &g) != TCL_OK) throw tcl::Error(Tcl_GetStringResult(in));
            groups.emplace_back(words[i], g);
        }
        return refusal(regroupCouples(in, groups));
    });
    define(interp, "event:couples:create", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 3, "from to ?force?");
        return refusal(quickCreateCouples(in, intArg(in, objv, 1), intArg(in, objv, 2),
                                          objv.size() > 3 && boolArg(in, objv, 3)));
    });
}

void registerJudges(Tcl_Interp* interp) {
    define(interp, "event:judges:setMode", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        judgesSetMode(in);
        return tcl::Obj();
    });
    define(interp, "event:judges:propose", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "above below");
        Proposal p = proposeJudgeLetter(in, arg(objv, 1), arg(objv, 2));
        return tcl::list({p.id, tcl::Obj(p.bells ? 1 : 0)});
    });
    define(interp, "event:judges:add", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 2, "judge ?name?");
        return refusal(addJudge(in, arg(objv, 1), objv.size() > 2 ? arg(objv, 2) : ""));
    });
    define(interp, "event:judges:rename", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "old new");
        return refusal(renameJudge(in, arg(objv, 1), arg(objv, 2)));
    });
    define(interp, "event:judges:isUsed", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "judge");
        return tcl::list(judgeUses(in, arg(objv, 1)));
    });
    define(interp, "event:judges:discard", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "judge");
        return refusal(removeJudge(in, arg(objv, 1)));
    });
    define(interp, "event:judges:discardAll", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return refusal(removeAllJudges(in));
    });
    define(interp, "event:judges:clipboardText", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(judgesClipboardText(in));
    });
    define(interp, "event:judges:paste", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "text");
        return refusal(pasteJudges(in, arg(objv, 1)));
    });
    define(interp, "event:judges:create", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 2, "count ?force?");
        return refusal(quickCreateJudges(in, intArg(in, objv, 1), objv.size() > 2 && boolArg(in, objv, 2)));
    });
}

void registerPanels(Tcl_Interp* interp) {
    define(interp, "event:panels:nextId", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(nextPanelId(in));
    });
    define(interp, "event:panels:add", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(addPanel(in));
    });
    define(interp, "event:panels:pad", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder lastId");
        Record rec = folderRecord(in, arg(objv, 1));
        padPanelUsage(rec, intArg(in, objv, 2));
        return tcl::Obj();
    });
    define(interp, "event:panels:using", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "panel");
        std::vector<std::string> ids;
        for (const auto& e : panelUsers(in, arg(objv, 1))) ids.push_back(e.id);
        return tcl::list(ids);
    });
    define(interp, "event:panels:isLocked", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "panel");
        return flag(panelIsLocked(in, arg(objv, 1)));
    });
    define(interp, "event:panels:propagateChange", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "panel");
        propagatePanelChange(in, arg(objv, 1));
        return tcl::Obj();
    });
    define(interp, "event:panels:toggleJudge", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "panel judge");
        return refusal(togglePanelJudge(in, arg(objv, 1), arg(objv, 2)));
    });
    define(interp, "event:panels:setName", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "panel name");
        setPanelName(in, arg(objv, 1), arg(objv, 2));
        return tcl::Obj();
    });
    define(interp, "event:panels:removeQuestion", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "panel");
        return tcl::Obj(removePanelQuestion(in, arg(objv, 1)));
    });
    define(interp, "event:panels:discard", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "panel");
        removePanel(in, arg(objv, 1));
        return tcl::Obj();
    });
    define(interp, "event:panels:move", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "panel delta");
        return flag(shiftPanel(in, arg(objv, 1), intArg(in, objv, 2)));
    });
}

void registerFolders(Tcl_Interp* interp) {
    define(interp, "folder:getFreeID", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(folderGetFreeId(in));
    });
    define(interp, "folder:init:normal", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 3, "folder label ?dances?");
        folderInitNormal(in, arg(objv, 1), arg(objv, 2), objv.size() > 3 ? listArg(objv, 3) : std::vector<std::string>{});
        return tcl::Obj();
    });
    define(interp, "folder:init:ten", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 3, "folder label ?dances?");
        folderInitTen(in, arg(objv, 1), arg(objv, 2), objv.size() > 3 ? listArg(objv, 3) : std::vector<std::string>{});
        return tcl::Obj();
    });
    define(interp, "folder:setMode", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder mode");
        folderSetMode(in, arg(objv, 1), arg(objv, 2));
        return tcl::Obj();
    });
    define(interp, "folder:rename", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder label");
        folderRename(in, arg(objv, 1), arg(objv, 2));
        return tcl::Obj();
    });
    define(interp, "folder:new:records", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(folderNew(in));
    });
    define(interp, "folder:add:records", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "folder");
        folderAddRecords(in, arg(objv, 1));
        return tcl::Obj();
    });
    define(interp, "folder:hasContent", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "folder");
        return flag(folderHasContent(in, arg(objv, 1)));
    });
    define(interp, "folder:delete:records", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "folder");
        return tcl::Obj(folderDelete(in, arg(objv, 1)));
    });
    define(interp, "folder:remove:records", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "folders|all");
        folderRemoveRecords(in, listArg(objv, 1));
        return tcl::Obj();
    });
    define(interp, "folder:move", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "folder delta");
        return flag(folderMove(in, arg(objv, 1), intArg(in, objv, 2)));
    });
}

void registerEvent(Tcl_Interp* interp) {
    define(interp, "gui:new:records", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        newEvent(in);
        return tcl::Obj();
    });
    define(interp, "gui:newQuick:date", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 1, "?seconds?");
        std::time_t when = objv.size() > 1 ? intArg(in, objv, 1) : std::time(nullptr);
        return tcl::Obj(proposedDate(in, when));
    });
    define(interp, "gui:newQuick:fileName", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "title");
        return tcl::Obj(quickNewFileName(in, arg(objv, 1)));
    });
    // Without arguments the dialog's global values are used.
    define(interp, "gui:newQuick:create", [](Tcl_Interp* in, Args objv) {
        if (objv.size() != 1) arity(in, objv, 3, 3, "?from to judges?");
        if (objv.size() == 1)
            return flag(quickNew(in, tcl::getVar(in, "::quickCouplesFrom"), tcl::getVar(in, "::quickCouplesTo"),
                                 tcl::getVar(in, "::quickJudges")));
        return flag(quickNew(in, arg(objv, 1), arg(objv, 2), arg(objv, 3)));
    });
}

void registerTemplates(Tcl_Interp* interp) {
    define(interp, "folder:template:load", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 1, "?file?");
        return refusal(loadTemplates(in, objv.size() > 1 ? arg(objv, 1) : templatesFilePath(in)));
    });
    define(interp, "folder:template:read", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "file");
        auto text = readTemplatesText(arg(objv, 1));
        if (!text) throw tcl::Error(msg(in, "dlg:templatesFailed") + " (" + arg(objv, 1) + ")");
        return tcl::Obj(*text);
    });
    define(interp, "folder:template:write", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 3, 3, "file text backup");
        return refusal(saveTemplates(in, arg(objv, 1), arg(objv, 2), boolArg(in, objv, 3)));
    });
    // One row per template: label, dances text, attributes text, ten-dance flag.
    define(interp, "folder:template:rows", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        std::vector<tcl::Obj> rows;
        for (const auto& line : tcl::splitList(tcl::getVar(in, "::templates"))) {
            TemplateRow row;
            try {
                row = templateRow(parseTemplate(line));
            } catch (const tcl::Error&) {
                row.label = line;  // shown as it stands; applying it reports the error
            }
            rows.push_back(tcl::list({row.label, row.dances, row.attributes, tcl::Obj(row.ten ? 1 : 0)}));
        }
        return tcl::list(rows);
    });
    define(interp, "folder:template:preselection", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        std::vector<tcl::Obj> rows;
        for (const auto& ids : templatePreselection(in)) rows.push_back(tcl::list(ids));
        return tcl::list(rows);
    });
    define(interp, "folder:template:selectionText", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "selected");
        return tcl::Obj(templateSelectionText(in, intArg(in, objv, 1)));
    });
    define(interp, "folder:template:deletes", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "flags");
        return flag(templateChoiceDeletes(in, flagsArg(in, objv, 1)));
    });
    define(interp, "folder:template:apply", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "flags");
        return tcl::list(applyTemplateChoice(in, flagsArg(in, objv, 1)));
    });
    define(interp, "options:templates:add", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 0, 0, "");
        return tcl::Obj(danceSetAdd(in));
    });
    define(interp, "options:templates:removeQuestion", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "set");
        return tcl::Obj(danceSetRemoveQuestion(in, arg(objv, 1)));
    });
    define(interp, "options:templates:remove", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 1, 1, "set");
        danceSetRemove(in, arg(objv, 1));
        return tcl::Obj();
    });
    define(interp, "options:templates:rename", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "set name");
        danceSetRename(in, arg(objv, 1), arg(objv, 2));
        return tcl::Obj();
    });
    define(interp, "options:templates:editCell", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 3, 3, "set row text");
        return flag(danceSetEditCell(in, arg(objv, 1), intArg(in, objv, 2), arg(objv, 3)));
    });
    define(interp, "options:templates:move", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 2, 2, "set delta");
        return flag(danceSetMove(in, arg(objv, 1), intArg(in, objv, 2)));
    });
    define(interp, "options:templates:moveDance", [](Tcl_Interp* in, Args objv) {
        arity(in, objv, 3, 3, "set row delta");
        return flag(danceSetMoveDance(in, arg(objv, 1), intArg(in, objv, 2), intArg(in, objv, 3)));
    });
}

}  // namespace

void registerCommands(Tcl_Interp* interp) {
    registerIdentifiers(interp);
    registerCouples(interp);
    registerJudges(interp);
    registerPanels(interp);
    registerFolders(interp);
    registerEvent(interp);
    registerTemplates(interp);
    tcl::setVar(interp, "::attributesList", tcl::list(attributesList()));
    if (!Tcl_GetVar2Ex(interp, "::templates", nullptr, TCL_GLOBAL_ONLY))
        tcl::setVar(interp, "::templates", tcl::list(std::vector<std::string>{}));
    // The quick-new dialog's start values.
    for (auto [name, value] : {std::pair{"::quickCouplesFrom", 1}, {"::quickCouplesTo", 20}, {"::quickJudges", 5}})
        if (!Tcl_GetVar2Ex(interp, name, nullptr, TCL_GLOBAL_ONLY)) tcl::setVar(interp, name, tcl::Obj(value));
    if (!Tcl_GetVar2Ex(interp, "::judgesLongMode", nullptr, TCL_GLOBAL_ONLY))
        tcl::setVar(interp, "::judgesLongMode", tcl::Obj(0));
}

}  // namespace qz::model
