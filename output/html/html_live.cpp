#include "output/html/html_live.hpp"

#include "engine/results_model.hpp"
#include "host/zip.hpp"
#include "model/command.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_competition.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_site.hpp"
#include "output/html/html_upload.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace qz::output::html {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A competition's first change waits this long before its pages are generated again, so that a
// burst of marks costs one run.
constexpr int kSettleMs = 1500;
// One turn of the event loop runs steps for at most this long.
constexpr auto kStepBudget = std::chrono::milliseconds(4);

bool workingKey(const char* key) {
    return key && (std::strncmp(key, "t:", 2) == 0 || std::strncmp(key, "prt:", 4) == 0 || std::strncmp(key, "v:", 2) == 0);
}

struct Live;

// The client data of one traced record: which record it is.
struct Trace {
    Live* live;
    std::string array;   // "::skating::folder3"
    std::string folder;  // "folder3" ("" for the event record)
};

struct ArchiveJob {
    std::string target, folder;
    std::vector<host::ArchiveFile> files;
    std::string error;
    std::atomic<bool> done{false};
};

struct Live {
    Tcl_Interp* interp = nullptr;
    LiveState state;
    std::vector<LiveListener> listeners;

    std::map<std::string, std::unique_ptr<Trace>> traces;  // by array name
    std::set<std::string> dirty;       // competitions changed since their last generation
    bool eventDirty = false;
    bool everything = false;
    Tcl_TimerToken settle = nullptr;
    Tcl_TimerToken stepTimer = nullptr;

    // The republish being written.
    std::deque<std::function<void()>> steps;
    std::unique_ptr<Site> site;
    NavCache nav;
    std::string navSignature;
    std::set<std::string> changedFolders;  // competitions whose pages changed in this run
    bool onDemand = false;
    bool writing = false;        // our own steps run: their writes (dates, dance lists) are no change
    bool eventGone = false;      // the event was closed: the live site stops

    // Newest results first on the home page: when each competition's pages last changed.
    std::map<std::string, long long> changedAt;
    long long tick = 0;

    std::shared_ptr<ArchiveJob> archive;
    std::thread archiveThread;
    Tcl_TimerToken archiveTimer = nullptr;  // looks whether the archive's thread is done
    std::vector<std::string> pendingFiles;  // written by the run whose archive is being made
    bool archiveAgain = false;

    ~Live() {
        if (archiveThread.joinable()) archiveThread.join();
    }
};

Live& liveOf(Tcl_Interp* interp);

void scheduleSteps(Live& live);

// --- watching the records --------------------------------------------------------------------

char* onWrite(ClientData data, Tcl_Interp*, const char*, const char* key, int flags);

void traceRecord(Live& live, const std::string& array, const std::string& folder) {
    if (live.traces.count(array)) return;
    auto t = std::make_unique<Trace>(Trace{&live, array, folder});
    if (Tcl_TraceVar2(live.interp, array.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS,
                      onWrite, t.get()) == TCL_OK)
        live.traces.emplace(array, std::move(t));
}

void untraceAll(Live& live) {
    for (auto& [array, t] : live.traces)
        Tcl_UntraceVar2(live.interp, array.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS,
                        onWrite, t.get());
    live.traces.clear();
}

// The event record and every competition (and dance of a ten-dance competition) are watched.
void traceRecords(Live& live) {
    traceRecord(live, "::skating::event", "");
    for (const std::string& f : eventRecord(live.interp).getList("folders")) {
        traceRecord(live, "::skating::" + f, f);
        Record rec = folderRecord(live.interp, f);
        if (rec.get("mode") == "ten")
            for (const std::string& d : rec.getList("dances")) traceRecord(live, "::skating::" + f + "." + d, f);
    }
}

void settleNow(ClientData data);

void noteChange(Live& live, const std::string& folder) {
    if (folder.empty()) live.eventDirty = true;
    else live.dirty.insert(folder);
    if (!live.settle) live.settle = Tcl_CreateTimerHandler(kSettleMs, settleNow, &live);
}

char* onWrite(ClientData data, Tcl_Interp*, const char*, const char* key, int flags) {
    auto* t = static_cast<Trace*>(data);
    Live& live = *t->live;
    if (flags & TCL_TRACE_DESTROYED) {
        // The whole record went (another event was opened): its trace is gone with it, and the
        // site of another event is never written over this one's.
        if (t->folder.empty()) live.eventGone = true;
        live.everything = true;
        const std::string array = t->array;
        noteChange(live, t->folder);
        live.traces.erase(array);
        return nullptr;
    }
    // The engine's working values, values computed for printing and the view's state are no
    // part of any page.
    if (workingKey(key) || live.writing) return nullptr;
    noteChange(live, t->folder);
    return nullptr;
}

// --- one republish -----------------------------------------------------------------------------

// The home page's block of the newest results, and the line of a competition in progress.
std::string nowDancing(Tcl_Interp* interp, const CompetitionResults& r) {
    for (const RoundResults& round : r.rounds)
        if (round.selected && !round.complete() && !round.nextSelected) return round.name;
    if (!r.final && folderRecord(interp, r.id).has("couples:finale")) {
        auto it = r.roundNames.find("finale");
        return it == r.roundNames.end() ? std::string("finale") : it->second;
    }
    return {};
}

std::string nowDancingBlock(Tcl_Interp* interp, const std::string& round) {
    return "<p class=\"live\">" + escape(text(interp, "web:live:dancing")) + " " + escape(round) + "</p>\n";
}

std::string latestBlock(Live& live) {
    Tcl_Interp* interp = live.interp;
    std::vector<std::pair<long long, std::string>> order;
    for (const std::string& f : eventRecord(interp).getList("folders")) {
        auto it = live.changedAt.find(f);
        if (it != live.changedAt.end()) order.emplace_back(it->second, f);
    }
    if (order.empty()) return {};
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out = "<div class=\"live\"><p class=\"live\">" + escape(text(interp, "web:live:latest")) + "</p>\n<ul>\n";
    size_t shown = 0;
    for (const auto& [when, f] : order) {
        if (++shown > 10) break;
        out += "<li><a href=\"" + href(pageFile(f)) + "\">" + escape(folderRecord(interp, f).get("label")) + "</a></li>\n";
    }
    return out + "</ul></div>\n";
}

void finishRun(Live& live);
void queueDataFile(Live& live);

void queueCompetition(Live& live, const std::string& folder) {
    Tcl_Interp* interp = live.interp;
    if (folderRecord(interp, folder).get("mode") == "ten") {
        live.steps.push_back([&live, folder] { folderTen(*live.site, folder); });
        return;
    }
    auto results = std::make_shared<CompetitionResults>();
    live.steps.push_back([&live, folder, results] {
        *results = siteResults(live.interp, folder);
        std::string round = nowDancing(live.interp, *results);
        if (!round.empty()) live.site->prepend[pageFile(folder)] = nowDancingBlock(live.interp, round);
        else live.site->prepend.erase(pageFile(folder));
    });
    live.steps.push_back([&live, results] { summaries(*live.site, *results); });
    live.steps.push_back([&live, folder, results] {
        for (const auto& r : results->levels) {
            // One step per round page: a big round's page is the longest piece of work.
            live.steps.push_front([&live, results, r] { pageRound(*live.site, *results, r); });
        }
        // Run in plan order: the pushes above reversed it.
        std::reverse(live.steps.begin(), live.steps.begin() + static_cast<long>(results->levels.size()));
    });
    live.steps.push_back([&live, folder] { pageOverview(*live.site, folder); });
}

// Starts a run over what changed (everything when `all`).
void beginRun(Live& live, bool all) {
    Tcl_Interp* interp = live.interp;
    traceRecords(live);
    live.site = std::make_unique<Site>();
    Site& site = *live.site;
    site.interp = interp;
    site.outDir = live.state.outDir;
    site.onlyChanged = true;
    live.nav = buildNavCache(interp);
    std::string signature;
    for (const auto& [f, entry] : live.nav.entries) signature += f + "\n" + entry + "\n";
    // A competition added, removed, moved or renamed changes every page's navigation.
    if (signature != live.navSignature) all = true;
    live.navSignature = signature;
    site.nav = &live.nav;
    live.state.busy = true;
    live.state.longestTurnMs = 0;

    std::vector<std::string> folders;
    const std::vector<std::string> existing = eventRecord(interp).getList("folders");
    if (all) folders = existing;
    else
        for (const std::string& f : existing)
            if (live.dirty.count(f)) folders.push_back(f);
    const bool eventPages = all || live.eventDirty;
    live.dirty.clear();
    live.eventDirty = false;
    live.everything = false;
    live.changedFolders.clear();

    if (all) {
        live.steps.push_back([&live] {
            // The style sheet and images: the same as a publish writes.
            writeSiteFile(*live.site, "skating.css", templateText("stylesheet") + "\n");
        });
    }
    if (eventPages) {
        live.steps.push_back([&live] {
            pageCouples(*live.site);
            pageJudges(*live.site);
            pagePanels(*live.site);
        });
    }
    for (const std::string& f : folders) {
        queueCompetition(live, f);
    }
    live.steps.push_back([&live] {
        // The competitions whose pages changed lead the home page.
        for (const std::string& written : live.site->written)
            for (const auto& [f, entry] : live.nav.entries)
                if (written == pageFile(f) || written.rfind(fileStem(f) + ".", 0) == 0) live.changedFolders.insert(f);
        // A competition leads the home page once it has a result to show.
        for (const std::string& f : live.changedFolders) {
            const CompetitionResults r = competitionResults(live.interp, f, {true});
            const bool result = r.final.has_value() ||
                                std::any_of(r.rounds.begin(), r.rounds.end(), [](const RoundResults& x) {
                                    return x.available() && x.nextSelected;
                                });
            if (result) live.changedAt[f] = ++live.tick;
        }
        live.site->prepend["index.html"] = latestBlock(live);
        pageIndex(*live.site);
    });
    queueDataFile(live);
    live.steps.push_back([&live] { finishRun(live); });
    scheduleSteps(live);
}

void runSteps(ClientData data) {
    Live& live = *static_cast<Live*>(data);
    live.stepTimer = nullptr;
    const auto start = Clock::now();
    do {
        if (live.steps.empty()) return;
        std::function<void()> step = std::move(live.steps.front());
        live.steps.pop_front();
        live.writing = true;
        try {
            step();
        } catch (const std::exception& e) {
            live.state.error = e.what();
        }
        live.writing = false;
    } while (Clock::now() - start < kStepBudget);
    const double turn = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    live.state.longestTurnMs = std::max(live.state.longestTurnMs, turn);
    scheduleSteps(live);
}

void scheduleSteps(Live& live) {
    if (!live.steps.empty() && !live.stepTimer) live.stepTimer = Tcl_CreateTimerHandler(0, runSteps, &live);
}

void notify(Live& live, std::vector<std::string> files) {
    LiveChange change{live.state.outDir, std::move(files), ++live.state.generation};
    live.state.lastTime = clockTime();
    live.state.lastWritten = static_cast<int>(change.files.size());
    for (const LiveListener& l : live.listeners) {
        try {
            l(change);
        } catch (const std::exception& e) {
            live.state.error = e.what();
        }
    }
}

void startArchive(Live& live);

void archiveDone(ClientData data) {
    Live& live = *static_cast<Live*>(data);
    live.archiveTimer = nullptr;
    if (!live.archive) return;
    if (!live.archive->done) {
        live.archiveTimer = Tcl_CreateTimerHandler(50, archiveDone, &live);
        return;
    }
    if (live.archiveThread.joinable()) live.archiveThread.join();
    std::shared_ptr<ArchiveJob> job = std::move(live.archive);
    std::vector<std::string> files = std::move(live.pendingFiles);
    live.pendingFiles.clear();
    if (!job->error.empty()) live.state.error = job->error;
    else files.push_back(platform::fileNameOf(job->target));
    if (live.archiveAgain) {
        // Files were written while this archive was being made: one more, with them.
        live.archiveAgain = false;
        startArchive(live);
    }
    live.state.busy = !live.steps.empty() || live.archive != nullptr;
    notify(live, std::move(files));
}

// The archive of every visible file of the folder, written on a thread of its own (it reads
// files, never records); its end is seen on the interpreter's thread.
void startArchive(Live& live) {
    Tcl_Interp* interp = live.interp;
    auto job = std::make_shared<ArchiveJob>();
    const std::string folder = tcl::toUtf8(live.state.outDir);
    const std::string name = tcl::toUtf8(fileStem(htmlPref(interp, "archiveFilename")));
    job->target = folder + "/" + name;
    job->folder = folder;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(platform::toPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = platform::fromPath(it->path().filename());
        if (n == name || !isPublishedFile(n) || !it->is_regular_file(ec)) continue;
        names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        long long modified = 0;
        job->files.push_back({n, platform::modificationTime(folder + "/" + n, modified) ? modified : 0});
    }
    live.archive = job;
    live.archiveThread = std::thread([job] {
        job->error = host::writeArchive(job->target, job->folder, job->files, true);
        job->done = true;
    });
    live.archiveTimer = Tcl_CreateTimerHandler(20, archiveDone, &live);
}

void finishRun(Live& live) {
    Site& site = *live.site;
    std::vector<std::string> written = site.written;
    live.onDemand = false;
    live.site.reset();
    if (written.empty()) {
        live.state.busy = live.archive != nullptr;
        return;
    }
    live.state.error.clear();
    live.pendingFiles.insert(live.pendingFiles.end(), written.begin(), written.end());
    if (live.archive) live.archiveAgain = true;
    else startArchive(live);
}

// The copy of the event file, as publishing writes it, composed a record per step (a big event
// takes longer than a frame to write out at once).
void queueDataFile(Live& live) {
    auto text = std::make_shared<std::string>();
    live.steps.push_back([&live, text] {
        // Nothing changed: the data file and the archive stay as they are.
        if (live.site->written.empty() && !live.onDemand) return;
        if (tcl::hasCommand(live.interp, "::skating::syncAttributes")) tcl::eval(live.interp, {"skating::syncAttributes"});
        for (const std::string& piece : file::normalPieces(live.interp)) {
            live.steps.insert(live.steps.end() - 1, [&live, text, piece] { file::composeNormalPiece(live.interp, *text, piece); });
        }
        live.steps.insert(live.steps.end() - 1, [&live, text] {
            writeSiteFile(*live.site, fileStem(htmlPref(live.interp, "dataFilename")), tcl::toUtf8(*text));
        });
    });
}

void settleNow(ClientData data) {
    Live& live = *static_cast<Live*>(data);
    live.settle = nullptr;
    if (!live.state.on) return;
    if (live.eventGone) {
        liveStop(live.interp);
        return;
    }
    if (live.site) {
        // A run is being written: the changes wait for its end.
        live.settle = Tcl_CreateTimerHandler(kSettleMs, settleNow, &live);
        return;
    }
    beginRun(live, live.everything);
}

void deleteLive(ClientData data, Tcl_Interp*) {
    auto* live = static_cast<Live*>(data);
    untraceAll(*live);
    if (live->settle) Tcl_DeleteTimerHandler(live->settle);
    if (live->stepTimer) Tcl_DeleteTimerHandler(live->stepTimer);
    if (live->archiveTimer) Tcl_DeleteTimerHandler(live->archiveTimer);
    delete live;
}

Live& liveOf(Tcl_Interp* interp) {
    auto* live = static_cast<Live*>(Tcl_GetAssocData(interp, "qz::live", nullptr));
    if (!live) {
        live = new Live;
        live->interp = interp;
        Tcl_SetAssocData(interp, "qz::live", deleteLive, live);
    }
    return *live;
}

}  // namespace

std::string liveStart(Tcl_Interp* interp, const std::string& outDir) {
    Live& live = liveOf(interp);
    bool unwritable = false;
    std::string problem = checkOutputDir(outDir, unwritable);
    if (!problem.empty()) return problem;
    if (live.state.on && live.state.outDir == outDir) return {};
    liveStop(interp);
    live.state = LiveState{};
    live.state.on = true;
    live.state.outDir = outDir;
    live.navSignature.clear();
    live.changedAt.clear();
    // The first run copies the images and writes every page, as a publish does.
    Site images;
    images.interp = interp;
    images.outDir = outDir;
    live.onDemand = true;
    live.eventGone = false;
    try {
        copySiteImages(images);
    } catch (const std::exception& e) {
        live.state.error = e.what();
    }
    beginRun(live, true);
    return {};
}

void liveStop(Tcl_Interp* interp) {
    Live& live = liveOf(interp);
    untraceAll(live);
    if (live.settle) Tcl_DeleteTimerHandler(live.settle);
    if (live.stepTimer) Tcl_DeleteTimerHandler(live.stepTimer);
    if (live.archiveTimer) Tcl_DeleteTimerHandler(live.archiveTimer);
    live.settle = live.stepTimer = live.archiveTimer = nullptr;
    live.steps.clear();
    live.site.reset();
    live.dirty.clear();
    if (live.archiveThread.joinable()) live.archiveThread.join();
    live.archive.reset();
    live.pendingFiles.clear();
    live.state.on = false;
    live.state.busy = false;
}

void liveRepublish(Tcl_Interp* interp) {
    Live& live = liveOf(interp);
    if (!live.state.on) return;
    live.onDemand = true;
    if (live.site) {
        live.everything = true;
        if (!live.settle) live.settle = Tcl_CreateTimerHandler(kSettleMs, settleNow, &live);
        return;
    }
    if (live.settle) {
        Tcl_DeleteTimerHandler(live.settle);
        live.settle = nullptr;
    }
    beginRun(live, true);
}

const LiveState& liveState(Tcl_Interp* interp) { return liveOf(interp).state; }

std::vector<std::string> liveLatest(Tcl_Interp* interp) {
    Live& live = liveOf(interp);
    std::vector<std::pair<long long, std::string>> order;
    for (const auto& [f, when] : live.changedAt) order.emplace_back(when, f);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (const auto& [when, f] : order) out.push_back(f);
    return out;
}

void addLiveListener(Tcl_Interp* interp, LiveListener listener) { liveOf(interp).listeners.push_back(std::move(listener)); }

void liveRunToEnd(Tcl_Interp* interp) {
    Live& live = liveOf(interp);
    if (live.settle && !live.site) {
        Tcl_DeleteTimerHandler(live.settle);
        live.settle = nullptr;
        beginRun(live, live.everything);
    }
    while (!live.steps.empty()) {
        if (live.stepTimer) {
            Tcl_DeleteTimerHandler(live.stepTimer);
            live.stepTimer = nullptr;
        }
        runSteps(&live);
    }
    if (live.stepTimer) {
        Tcl_DeleteTimerHandler(live.stepTimer);
        live.stepTimer = nullptr;
    }
    while (live.archive) {
        if (live.archiveThread.joinable()) live.archiveThread.join();
        if (live.archiveTimer) Tcl_DeleteTimerHandler(live.archiveTimer);
        live.archiveTimer = nullptr;
        archiveDone(&live);
    }
}

void registerLiveCommands(Tcl_Interp* interp) {
    tcl::defineSkating(interp, "live:start", [](const tcl::Args& a) {
        a.expect(1, 1, "folder");
        std::string problem = liveStart(a.interp(), a.str(0));
        if (!problem.empty()) throw tcl::Error(problem);
        return tcl::Obj("");
    });
    tcl::defineSkating(interp, "live:stop", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        liveStop(a.interp());
        return tcl::Obj("");
    });
    tcl::defineSkating(interp, "live:republish", [](const tcl::Args& a) {
        a.expect(0, 1, "?wait?");
        liveRepublish(a.interp());
        if (a.size() == 1 && a.boolean(0, "wait")) liveRunToEnd(a.interp());
        return tcl::Obj("");
    });
    tcl::defineSkating(interp, "live:status", [](const tcl::Args& a) {
        a.expect(0, 0, "");
        const LiveState& s = liveState(a.interp());
        return tcl::list({tcl::Obj(s.on ? 1 : 0), tcl::Obj(s.outDir), tcl::Obj(s.busy ? 1 : 0),
                          tcl::Obj(static_cast<int>(s.generation)), tcl::Obj(s.lastTime),
                          tcl::Obj(s.lastWritten), tcl::Obj(s.error)});
    });
}

}  // namespace qz::output::html
