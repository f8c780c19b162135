/*
 * Composes print jobs from the event's records and delivers them as PostScript, PDF or input for
 * lpr. composeJob() takes a request, chooses sheets by its kind and draws them through a
 * JobComposer, steering the sheet code by print preferences that it sets just before each sheet.
 * An EventGuard saves the event, the competitions and those preferences beforehand and puts them
 * back when composing ends, whether normally or by an exception. Finished pages go either to the
 * file and lpr functions, which take a complete job, or to a FileOutput, which takes them page by
 * page.
 */
#include "output/print/jobs.hpp"
#include "model/preference.hpp"

#include "model/file_writer.hpp"

#include "model/event_ops.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "output/print/commands.hpp"
#include "output/print/composer.hpp"
#include "output/print/federation_sheets.hpp"
#include "output/print/access_cards.hpp"
#include "output/print/lists.hpp"
#include "output/print/pdf.hpp"
#include "output/print/postscript.hpp"
#include "output/print/sheets.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifndef _WIN32
// POSIX leaves this declaration to the program; runProgram() passes it on so that the child gets
// the same environment.
extern char** environ;
#endif

namespace qz::print {

namespace {

// Searching backwards from position 0 can only match at the start, so the rest of the string is
// not scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Keys with these prefixes are neither saved nor put back by EventGuard, so values worked out
// while composing remain in the records afterwards.
bool isWorkingKey(const std::string& key) {
    return startsWith(key, "t:") || startsWith(key, "prt:") || startsWith(key, "v:");
}

// Printing leaves the event as it was: the engine may compute working values (t:, prt:, v:)
// while sheets are composed, but every other key of the event and of each competition record
// and the modified flag are put back when the job is composed.
class EventGuard {
public:
    // Takes the copies before any sheet is drawn. A competition that appears both in the folder
    // list and among the entries is simply saved twice with the same values. The print preferences
    // and the two print colours are saved too, because jobs overwrite preferences to steer the
    // sheets.
    explicit EventGuard(Tcl_Interp* interp) : interp_(interp) {
        modified_ = guiRecord(interp).get("v:modified", "0");
        remember(eventRecord(interp));
        for (const std::string& folder : eventRecord(interp).getList("folders")) remember(folderRecord(interp, folder));
        for (const model::CompetitionEntry& e : model::competitionEntries(interp)) remember(folderRecord(interp, e.id));
        Record gui = guiRecord(interp);
        for (const std::string& key : gui.keys("pref:print:*")) prefs_[key] = gui.get(key);
        for (const char* key : {"color:print:dark", "color:print:light"}) prefs_[key] = gui.get(key);
    }
    ~EventGuard() {
        // An exception leaving a destructor would end the program, so a failure here is swallowed
        // and whatever was not yet put back stays as it is.
        try {
            for (auto& [name, saved] : records_) {
                Record r = Record::global(interp_, name);
                // Keys that appeared while composing are removed first; then the saved ones are
                // written back.
                for (const std::string& key : r.keys())
                    if (!isWorkingKey(key) && !saved.count(key)) r.unset(key);
                // Only keys that changed or vanished are written, which avoids needless writes to
                // the records. The has() test catches a removed key even where get() would report
                // the saved value.
                for (const auto& [key, value] : saved)
                    if (r.get(key) != value || !r.has(key)) r.set(key, value);
            }
            Record gui = guiRecord(interp_);
            for (const auto& [key, value] : prefs_) gui.set(key, value);
            // Written after everything else, so that nothing done while restoring can leave the
            // flag changed.
            gui.set("v:modified", modified_);
        } catch (...) {
        }
    }

private:
    void remember(const Record& r) {
        // A record that does not exist yet gets no entry, so the destructor does not touch it
        // should it be created meanwhile.
        if (!r.exists()) return;
        auto& saved = records_[r.varName()];
        for (const std::string& key : r.keys())
            if (!isWorkingKey(key)) saved[key] = r.get(key);
    }
    Tcl_Interp* interp_;
    std::string modified_;
    std::map<std::string, std::map<std::string, std::string>> records_;
    std::map<std::string, std::string> prefs_;
};

// An id with a dot names one dance of a competition, which is never itself a ten-dance
// competition.
bool isTen(Tcl_Interp* interp, const std::string& folder) {
    return folder.find('.') == std::string::npos && folderRecord(interp, folder).get("mode") == "ten";
}

// Works out from the id alone what is printed: "12.Waltz" is a single dance with the header
// "Waltz", while "12" is a whole competition, whose record tells if it is a ten-dance one. ten and
// subten are never both set.
SheetContext contextOf(Tcl_Interp* interp, const std::string& folder) {
    SheetContext s;
    s.folder = folder;
    s.subten = folder.find('.') != std::string::npos;
    s.ten = !s.subten && isTen(interp, folder);
    if (s.subten) s.danceHeader = folder.substr(folder.find('.') + 1);
    return s;
}

class JobComposer {
public:
    // The progress object is kept by reference and must outlive the composer. The page callback is
    // set before setup(), so that a page begun there would be reported as well.
    JobComposer(Tcl_Interp* interp, Job& job, const JobProgress& progress)
        : interp_(interp), c_(interp, job), progress_(progress) {
        c_.onNewPage = progress.pages;
        c_.setup();
    }

    Composer& composer() { return c_; }

    // print:event: the competition sheet; a ten-dance competition's sheet with results is its
    // overall ranking.
    void event(const SheetContext& s, bool withResult, const std::string& subtitle = {}) {
        // The folder is empty for the event's own sheet, which eventListsSheet() and the event
        // kinds of composeJob() ask for with a default context.
        c_.setFolder(s.folder);
        if (withResult && s.ten) printTenRanking(c_, s);
        else printEventSheet(c_, s, withResult, subtitle);
    }

    // print:round: the final sheet for the final, the round sheet otherwise.
    void round(const SheetContext& s, const std::string& round) {
        // The pseudo round "__result__" stands for no round sheet, so it draws nothing, as does an
        // empty name.
        if (round.empty() || round == "__result__") return;
        c_.setFolder(s.folder);
        c_.setRound(round);
        if (round == "finale") printFinaleSheet(c_, s);
        else printRoundSheet(c_, s, round);
    }

    // print:summary of a type.
    void summary(const SheetContext& s, const std::string& type) {
        c_.setFolder(s.folder);
        // The federation documents are drawn without the dance header that the other summaries
        // get; a type that is neither theirs nor "place" or "couple" draws nothing.
        if (type == "idsf:report" || type == "idsf:table") {
            if (type == "idsf:report") printIdsfReport(c_, s);
            else printIdsfTable(c_, s);
            return;
        }
        if (type != "place" && type != "couple") return;
        std::string header;
        if (s.subten) header = c_.text("prt:summaryFor") + " '" + s.danceHeader + "'";
        printSummarySheet(c_, s, type, header);
    }

    // print:folder: the whole competition.
    void folder(const SheetContext& s) {
        // A result sheet that fails, for instance because the ranking cannot be worked out, must
        // not keep the sheets of the rounds from being printed.
        try {
            event(s, true);
        } catch (const std::exception&) {
        }
        Record f = folderRecord(interp_, s.folder);
        if (!s.ten) {
            // Levels without couples are passed over, so rounds that have not been filled yet give
            // no sheets.
            for (const std::string& r : f.getList("levels"))
                if (!f.getList(id::couplesKey(r)).empty()) round(s, r);
            return;
        }
        const std::string mode = preference(interp_, "pref:print:mode");
        // The list worked out for the overall ranking comes first; if it is empty, the
        // competition's own dances are used.
        std::vector<std::string> dances = f.getList("v:overall:dances");
        if (dances.empty()) dances = f.getList("dances");
        // The mode decides what follows the overall ranking. "full" prints each dance like a
        // competition of its own, "summary:place" one summary of all dances together, and plain
        // "place" one summary for each dance. An unknown mode adds nothing.
        if (mode == "full") {
            for (const std::string& d : dances) {
                SheetContext sub = contextOf(interp_, subFolderId(s.folder, d));
                event(sub, true);
                Record df = folderRecord(interp_, sub.folder);
                for (const std::string& r : df.getList("levels"))
                    if (!df.getList(id::couplesKey(r)).empty()) round(sub, r);
            }
        } else if (mode == "summary:idsf:report" || mode == "summary:idsf:table") {
            // The federation documents exist for each dance, not for the competition as a whole.
            for (const std::string& d : dances) summary(contextOf(interp_, subFolderId(s.folder, d)), mode.substr(8));
        } else if (mode == "summary:place" || mode == "summary:couple") {
            // Drops the eight characters of "summary:", so "summary:couple" becomes "couple".
            printTenSummary(c_, s, mode.substr(8));
        } else if (mode == "place" || mode == "couple") {
            for (const std::string& d : dances) summary(contextOf(interp_, subFolderId(s.folder, d)), mode);
        }
    }

    // The optional first sheet of the all-competitions jobs.
    void eventListsSheet() {
        Record gui = guiRecord(interp_);
        // Nothing is printed unless at least one of the two lists is wanted.
        bool couples = preferenceInt(interp_, "pref:print:listCouples") != 0, judges = preferenceInt(interp_, "pref:print:listJudges") != 0;
        if (!couples && !judges) return;
        // These settings tell the event sheet what to show. They stay in force afterwards, so
        // composeJob() sets all three anew before the competitions; the EventGuard restores the
        // user's values at the end.
        gui.set("pref:print:comment", 1);
        gui.set("pref:print:names:judges", judges ? 1 : 0);
        gui.set("pref:print:names:couples", couples ? 1 : 0);
        event(SheetContext{}, false);
    }

    // done counts from 1. Pages are handed over before the callback runs, so a competition
    // reported as done has had its pages flushed, except for the last one.
    void competitionDone(int done, int total) {
        // A job written to a file hands its finished pages over competition by competition;
        // the last page stays, the next sheet may go on below it.
        c_.job().flush(true);
        if (progress_.competitions) progress_.competitions(done, total);
    }

private:
    Tcl_Interp* interp_;
    Composer c_;
    const JobProgress& progress_;
};

// Adjudicators in summaries as the dialog presets them for a competition.
int judgesInSummaryPreset(Tcl_Interp* interp, const std::string& folder, bool landscape) {
    Record f = folderRecord(interp, folder);
    // Hides the adjudicators in two cases: more than 40 couples on a landscape sheet, or more than
    // 6 adjudicators in the final. With 41 couples in portrait and 5 adjudicators they are shown.
    if (f.getList("couples:all").size() > 40 && landscape) return 0;
    if (f.getList("judges:finale").size() > 6) return 0;
    return 1;
}

}  // namespace

// Writes the presets into the preferences themselves, and without a guard, so they last; call it
// when a competition is chosen, not in the middle of composing. An empty folder leaves the
// preferences alone.
void presetOptions(Tcl_Interp* interp, const std::string& folder) {
    if (folder.empty()) return;
    Record gui = guiRecord(interp);
    SheetContext s = contextOf(interp, folder);
    // Ten-dance competitions and those with five or more dances get landscape; a single dance is
    // portrait whatever its record holds.
    bool landscape = !s.subten && (s.ten || folderRecord(interp, folder).getList("dances").size() > 4);
    gui.set("pref:print:orientation", landscape ? "-landscape" : "-portrait");
    gui.set("pref:print:judgesInSummary", judgesInSummaryPreset(interp, folder, landscape));
}

// composeJob() treats a kind that is missing here as a plug-in's, unless an earlier branch has
// taken it. A new built-in kind therefore needs an entry here as well as a branch there.
const std::vector<JobKind>& sheetJobKinds() {
    using N = JobKind::Needs;
    static const std::vector<JobKind> kinds = {
        {"all", N::Nothing, "every competition: its sheets and summaries, after the event's lists"},
        {"all:summary:place", N::Nothing, "the summary by place of every competition"},
        {"all:summary:couple", N::Nothing, "the summary by couple of every competition"},
        {"all:summary:idsf:report", N::Nothing, "the federation report of every competition"},
        {"all:summary:idsf:table", N::Nothing, "the federation table of every competition"},
        {"event:couples_judges", N::Nothing, "the event sheet with the couples and the adjudicators"},
        {"event:judges", N::Nothing, "the event sheet with the adjudicators"},
        {"event:competitions", N::Nothing, "the list of the competitions"},
        {"event:panels", N::Nothing, "the list of the panels"},
        {"event:enrollment:couples", N::Nothing, "the couples' enrollment (pref:print:enrollment order)"},
        {"event:enrollment:judges", N::Nothing, "the adjudicators' enrollment"},
        {"event:enrollment:competitions", N::Nothing, "the competitions' enrollment (--round: that round's)"},
        {"access", N::Nothing, "the adjudicators' access cards of the event server"},
        {"folder", N::Competition, "the competition's result sheets (pref:print:mode)"},
        {"result", N::Competition, "the competition's result list"},
        {"summary:place", N::Competition, "the summary by place"},
        {"summary:couple", N::Competition, "the summary by couple"},
        {"summary:idsf:report", N::Competition, "the federation report"},
        {"summary:idsf:table", N::Competition, "the federation table"},
        {"round", N::Round, "the round's result sheet"},
        {"enrollment:round", N::Round, "the round's enrollment: adjudicators, dances, couples to select"},
        {"sheets:round:portrait1", N::Round, "the adjudicators' marks sheets, 1 a page, portrait"},
        {"sheets:round:portrait2", N::Round, "marks sheets, 2 a page, portrait"},
        {"sheets:round:portrait4", N::Round, "marks sheets, 4 a page, portrait"},
        {"sheets:round:landscape1", N::Round, "marks sheets, 1 a page, landscape"},
        {"sheets:round:landscape2", N::Round, "marks sheets, 2 a page, landscape"},
        {"sheets:round:landscape4", N::Round, "marks sheets, 4 a page, landscape"},
    };
    return kinds;
}

bool jobKindAvailable(const std::string& kind) {
    // Counts as available although it is not in the table and composeJob() returns false for it.
    if (kind == "web") return true;  // the site, written by the web tab
    const std::vector<JobKind>& kinds = sheetJobKinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const JobKind& k) { return kind == k.kind; });
}

// Gives a choice only for marks sheets of a real round before the final, when heats are set to be
// made automatically and the round is among the competition's levels. Otherwise there is nothing
// to store. It only reads; storeHeatChoice() does the writing.
std::optional<HeatChoice> heatChoiceOf(Tcl_Interp* interp, const JobRequest& request) {
    if (!startsWith(request.kind, "sheets:round:") || request.folder.empty() || request.round.empty() ||
        request.round == "finale" || request.round == "__result__" || preference(interp, "pref:print:heats:mode") != "auto")
        return std::nullopt;
    const std::vector<std::string> levels = folderRecord(interp, request.folder).getList("levels");
    if (std::find(levels.begin(), levels.end(), request.round) == levels.end()) return std::nullopt;
    // A size of zero or less becomes 1, so a heat holds at least one couple.
    return HeatChoice{request.folder, request.round, std::max(1, preferenceInt(interp, "pref:print:heats:size")),
                      preference(interp, "pref:print:heats:type")};
}

// This is a lasting change to the competition, hence the modified flag. Call it outside
// composeJob(), whose guard would put the flag back when the job ends.
void storeHeatChoice(Tcl_Interp* interp, const HeatChoice& choice) {
    Record f = folderRecord(interp, choice.folder);
    if (!f.exists()) return;
    f.set(id::heatsKey(choice.round, "size"), choice.size);
    f.set(id::heatsKey(choice.round, "type"), choice.type);
    guiRecord(interp).set("v:modified", 1);
}

// Replaces path separators and the wildcards * and ? by blanks, so "Latin 10/B" becomes "Latin 10
// B" and does not name a folder.
std::string fileNameOf(const std::string& label) {
    std::string out = label;
    for (char& ch : out)
        if (ch == '\\' || ch == '/' || ch == '*' || ch == '?') ch = ' ';
    return out;
}

std::optional<PrintPlugin> printPlugin(Tcl_Interp* interp, const std::string& item) {
    std::vector<std::string> hooks;
    try {
        // The hooks form a flat list with four elements for each plug-in; the second is the
        // category and the third the item. If the variable cannot be read, there are no plug-ins.
        hooks = tcl::splitList(tcl::getVar(interp, "::skating::plugins(print)"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // An incomplete group at the end of the list is skipped, and the first entry with this item
    // wins.
    for (size_t i = 0; i + 3 < hooks.size(); i += 4)
        if (hooks[i + 2] == item) return PrintPlugin{hooks[i], hooks[i + 1], hooks[i + 2], hooks[i + 3]};
    return std::nullopt;
}

std::vector<PrintPlugin> printPlugins(Tcl_Interp* interp, const std::string& category) {
    std::vector<PrintPlugin> out;
    std::vector<std::string> hooks;
    try {
        hooks = tcl::splitList(tcl::getVar(interp, "::skating::plugins(print)"));
    } catch (const std::exception&) {
        return out;
    }
    // Walks the same groups of four as printPlugin(), but keeps every match, in the order of the
    // list.
    for (size_t i = 0; i + 3 < hooks.size(); i += 4)
        if (hooks[i + 1] == category) out.push_back({hooks[i], hooks[i + 1], hooks[i + 2], hooks[i + 3]});
    return out;
}

// Returns false when the kind is unknown, its competition is missing or a list or marks sheet
// cannot be composed; pages drawn until then stay in the job. Exceptions from the sheets pass
// through to the caller, except where JobComposer::folder() catches them.
bool composeJob(Tcl_Interp* interp, Job& job, const JobRequest& request, const JobProgress& progress) {
    // Declared first so that it is destroyed last: the records are put back only after the
    // composers below are gone.
    EventGuard guard(interp);
    Record gui = guiRecord(interp);
    Record event = eventRecord(interp);
    JobComposer jc(interp, job, progress);
    // Plug-ins draw with the engine's commands into this job.
    Tcl_CmdInfo info;
    // The commands are registered only once for an interpreter; one of them serves as the test for
    // all.
    if (!Tcl_GetCommandInfo(interp, "::skating::print:ps:newpage", &info)) registerCommands(interp);
    // Makes this job the target of the drawing commands. It is declared after jc, so it ends
    // before the composer it refers to.
    CurrentComposer current(interp, jc.composer());
    const std::string& kind = request.kind;
    SheetContext s = request.folder.empty() ? SheetContext{} : contextOf(interp, request.folder);
    std::string label = request.folder.empty() ? std::string() : folderRecord(interp, request.folder).get("label");
    // A dance takes the label of its competition: for "12.Waltz" the record of "12" is read.
    if (s.subten) label = folderRecord(interp, request.folder.substr(0, request.folder.find('.'))).get("label");
    // Jobs that cover the whole event, and competitions without a label, are named after the
    // event; if that has no title either, a translated placeholder is used.
    if (label.empty() || startsWith(kind, "all") || startsWith(kind, "event:")) label = event.get("general:title");
    if (label.empty()) label = jc.composer().text("noName");
    job.label = label;
    const std::vector<std::string> folders = event.getList("folders");

    const bool federation = kind == "all:summary:idsf:report" || kind == "all:summary:idsf:table";
    if (kind == "all" || kind == "all:summary:place" || kind == "all:summary:couple" || federation) {
        // The lists come before the settings below because they set the same three preferences to
        // values of their own.
        if (!federation) jc.eventListsSheet();
        gui.set("pref:print:comment", 0);
        gui.set("pref:print:names:judges", 1);
        gui.set("pref:print:names:couples", 0);
        int done = 0;
        for (const std::string& folder : folders) {
            SheetContext fs = contextOf(interp, folder);
            if (kind == "all") {
                gui.set("pref:print:mode", "full");
                jc.folder(fs);
            } else {
                // Drops the twelve characters of "all:summary:", leaving "place", "couple",
                // "idsf:report" or "idsf:table".
                std::string type = kind.substr(12);
                bool landscape = fs.ten || folderRecord(interp, folder).getList("dances").size() > 4;
                // Worked out with the competition's natural orientation, before the report is
                // forced to portrait, so the adjudicator setting does not depend on that.
                gui.set("pref:print:judgesInSummary", judgesInSummaryPreset(interp, folder, landscape));
                if (type == "idsf:report") landscape = false;  // the federation report is portrait
                if (fs.ten) {
                    if (type == "idsf:report") gui.set("pref:print:orientation", "-portrait");
                    // folder() reads the mode back from the preferences, so it must be set before
                    // the call.
                    gui.set("pref:print:mode", "summary:" + type);
                    jc.folder(fs);
                } else {
                    gui.set("pref:print:orientation", landscape ? "-landscape" : "-portrait");
                    jc.summary(fs, type);
                }
            }
            jc.competitionDone(++done, static_cast<int>(folders.size()));
        }
        return true;
    }
    if (kind == "event:couples_judges" || kind == "event:judges") {
        gui.set("pref:print:comment", 1);
        gui.set("pref:print:names:judges", 1);
        gui.set("pref:print:names:couples", kind == "event:couples_judges" ? 1 : 0);
        jc.event(SheetContext{}, false);
        return true;
    }
    // List kinds also appear in sheetJobKinds(), so they must be taken here, before the built-in
    // kinds further down, where no branch handles them.
    if (isListJob(kind)) return composeListJob(jc.composer(), kind, request.folder, request.round);
    if (kind == "access") {
        printAccessCards(jc.composer());
        job.label = jc.composer().text("prt:access");
        return true;
    }
    if (!jobKindAvailable(kind)) {
        // A plug-in's job kind: its command composes the pages with the engine's commands.
        std::optional<PrintPlugin> plugin = printPlugin(interp, kind);
        if (!plugin || plugin->command.empty()) return false;
        // The command is split as a list and handed over element by element, so an element with
        // blanks stays one argument.
        std::vector<tcl::Obj> words;
        for (const std::string& w : tcl::splitList(plugin->command)) words.emplace_back(w);
        tcl::eval(interp, words);
        // Replaces the label set above with the plug-in's own, as the access cards do with theirs.
        job.label = plugin->label;
        return true;
    }
    // From here on the kinds work on one competition and cannot do without it.
    if (request.folder.empty()) return false;
    if (kind == "folder") {
        jc.folder(s);
    } else if (kind == "round") {
        jc.round(s, request.round);
    } else if (kind == "result") {
        jc.event(s, true);
    } else if (startsWith(kind, "sheets:round:")) {
        // Drops "sheets:round:", so "sheets:round:portrait2" passes the layout "portrait2".
        if (!printMarksSheets(jc.composer(), s, request.round, kind.substr(13))) return false;
    } else if (kind == "summary:place" || kind == "summary:couple" || kind == "summary:idsf:report" ||
               kind == "summary:idsf:table") {
        if (s.ten) {
            // For a ten-dance competition the kind has the same spelling as the mode that folder()
            // understands, so it is passed on unchanged and the overall ranking comes first.
            gui.set("pref:print:mode", kind);
            jc.folder(s);
        } else {
            jc.summary(s, kind.substr(8));
        }
    } else {
        // Reached by kinds that count as available but have no branch here, such as "web".
        return false;
    }
    // A single competition counts as one of one, which also flushes its finished pages.
    jc.competitionDone(1, 1);
    return true;
}

namespace {

// Writes to a temporary file and puts it in place of the target only when it is complete, so a
// failed write leaves an existing file as it was. Returns an empty string on success, else the
// reason.
std::string writeTo(const std::string& path, const std::function<void(std::ostream&)>& write) {
    namespace fs = std::filesystem;
    fs::path target = platform::toPath(path);
    // The temporary file lies in the target's own folder, so replacing the target does not have to
    // cross file systems.
    fs::path tmp = target.parent_path() / platform::toPath(".~" + platform::fileNameOf(path) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return std::strerror(errno);
        write(out);
        // Forces buffered data out, so that a write error shows up in the test below. The block
        // then closes the stream before the file is moved.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return kWriteFailed;  // most likely a full disk
        }
    }
    std::error_code ec;
    if (int err = platform::replaceFile(platform::fromPath(tmp), path)) {
        fs::remove(tmp, ec);
        return std::strerror(err);
    }
    return {};
}

#ifdef _WIN32
// Windows has neither lpr nor ps2pdf on its path: printing goes through the system's printer
// device, and a PDF is made by the system's own "print to PDF" printer.
int runProgram(const std::vector<std::string>& argv, const std::string&, std::string& errors) {
    // The result -1 means "could not be started", which printWithLpr() reports as a missing
    // program.
    errors = "\"" + argv[0] + "\" is not available on this system";
    return -1;
}
#else
// Runs a program (found on PATH) with the given arguments, feeding `input` to its standard
// input; gives its exit status, or -1 with the reason when it cannot be started. Its standard
// error is collected into `errors`.
int runProgram(const std::vector<std::string>& argv, const std::string& input, std::string& errors) {
    // In each pipe, element 0 is the reading end and element 1 the writing end: in carries the
    // input to the child, err brings its errors back.
    int in[2], err[2];
    if (pipe(in) != 0) {
        errors = std::strerror(errno);
        return -1;
    }
    if (pipe(err) != 0) {
        errors = std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child must not keep the parent's ends: with its own copy of the writing end open, it
    // would never see the end of its standard input.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> args;
    // The pointers lead into the strings of argv, which live until the call returns.
    // posix_spawnp() wants an array of non-const pointers closed by a null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends; as long as it held err[1] itself, the read loop below
    // would never reach the end.
    close(in[0]);
    close(err[1]);
    // posix_spawnp() returns the error code instead of setting errno. The child's ends are already
    // closed here, so only the parent's two remain.
    if (rc != 0) {
        close(in[1]);
        close(err[0]);
        errors = std::strerror(rc);
        return -1;
    }
    // Write the input and read the errors without blocking each other: the errors of a program
    // that stops reading are small, so write first with SIGPIPE ignored, then read.
    signal(SIGPIPE, SIG_IGN);
    size_t off = 0;
    while (off < input.size()) {
        // A pipe may take only part of the data, so the loop goes on from the offset. A signal
        // just repeats the write; any other failure, such as a child that has stopped reading,
        // ends the feeding, and the exit status then tells how it went.
        ssize_t n = write(in[1], input.data() + off, input.size() - off);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        off += static_cast<size_t>(n);
    }
    // Closing is what tells the child that the input is complete; many programs finish only then,
    // so it has to come before reading the errors and waiting.
    close(in[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(err[0], buf, sizeof buf)) > 0) errors.append(buf, static_cast<size_t>(n));
    close(err[0]);
    int status = 0;
    // Repeated if a signal interrupts it; collecting the status also keeps the child from
    // remaining as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        // posix_spawnp reports a missing program through the child's exit status 127.
        if (WEXITSTATUS(status) == 127 && errors.empty()) errors = "command not found";
        return WEXITSTATUS(status);
    }
    // A child ended by a signal gives 128 plus the signal number, as shells do: signal 9 gives
    // 137. It is thus never negative or taken for success.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
#endif

}  // namespace

std::string writePostScriptFile(const Job& job, const std::string& path, int from, int to) {
    return writeTo(path, [&](std::ostream& out) { writePostScript(out, job, from, to); });
}

// Pages are numbered from 1 and both limits are included. With three pages, from 0 and to -1 cover
// pages 1 to 3.
std::string writePdfFile(const Job& job, const std::string& path, int from, int to) {
    PdfWriter writer(from, to);
    int n = static_cast<int>(job.pages.size());
    // A negative or too large end means the last page.
    if (to < 0 || to > n) to = n;
    // Entries of the page list can be null; they are passed over.
    for (int p = std::max(from, 1); p <= to; ++p)
        if (job.pages[p - 1]) writer.page(job, p, *job.pages[p - 1]);
    return writer.finish(job, path);
}

// The ending of the path chooses the format: PDF for a name that ends in ".pdf" and has something
// before it, PostScript for everything else.
std::unique_ptr<FileOutput> fileOutput(const std::string& path, int from, int to) {
    const bool pdf = path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0;
    if (pdf) {
        struct Pdf : FileOutput {
            PdfWriter writer;
            Pdf(int f, int t) : writer(f, t) {}
            void page(const Job& job, int number, const Page& page) override { writer.page(job, number, page); }
            std::string finish(const Job& job, const std::string& path) override { return writer.finish(job, path); }
        };
        return std::make_unique<Pdf>(from, to);
    }
    // The pages go to a hidden file beside the target while the job is composed; the document
    // is its header, then that file.
    struct PostScript : FileOutput {
        // The order of these three members matters, as they are initialised in this order: the
        // stream opens spoolPath, and the writer gets a pointer to the stream, or null if it could
        // not be opened.
        std::filesystem::path spoolPath;
        std::ofstream spool;
        PostScriptWriter writer;
        PostScript(const std::string& path, int f, int t)
            : spoolPath(platform::toPath(path).parent_path() /
                        platform::toPath(".~" + platform::fileNameOf(path) + ".pages.tmp")),
              spool(spoolPath, std::ios::binary | std::ios::trunc),
              writer(f, t, spool ? &spool : nullptr) {}
        ~PostScript() override {
            // Closed before it is removed, because Windows does not delete an open file. The spool
            // file goes away even if finish() was never called.
            spool.close();
            std::error_code ec;
            std::filesystem::remove(spoolPath, ec);
        }
        void page(const Job& job, int number, const Page& page) override { writer.page(job, number, page); }
        std::string finish(const Job& job, const std::string& path) override {
            // Without a spool file the writer was given no stream, so it supplies the whole
            // document itself. finish() closes the spool, so it is meant to be called only once.
            if (!spool.is_open()) return writeTo(path, [&](std::ostream& out) { writer.finish(out, job); });
            // Closing writes out what is still buffered; fail() afterwards covers this and every
            // earlier write, so an incomplete spool never becomes a document.
            spool.close();
            if (spool.fail()) return kWriteFailed;
            std::ifstream pages(spoolPath, std::ios::binary);
            if (!pages) return std::strerror(errno);
            return writeTo(path, [&](std::ostream& out) { writer.finish(out, job, &pages); });
        }
    };
    return std::make_unique<PostScript>(path, from, to);
}

PrinterOutcome printWithLpr(const Job& job, int from, int to, int copies) {
    PrinterOutcome out;
    // Refused before anything is composed or started; ok stays unset and the message gives the
    // range.
    if (copies < 1 || copies > 500) {
        out.message = "copies must be 1 to 500";
        return out;
    }
    std::ostringstream ps;
    // The whole document is built in memory first, because runProgram() feeds its input from one
    // string.
    writePostScript(ps, job, from, to);
    std::string errors;
    int status = runProgram({"lpr", "-#", std::to_string(copies)}, ps.str(), errors);
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    if (status == 0) {
        out.ok = true;
        return out;
    }
    // Separates a program that could not be started from one that ran and failed, so the caller
    // can react differently.
    out.missing = status < 0;
    // The program's own words come first; if it failed silently, the text is for example "lpr
    // ended with status 1".
    out.message = !errors.empty() ? errors : "lpr ended with status " + std::to_string(status);
    return out;
}

}  // namespace qz::print
