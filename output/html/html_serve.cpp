// The published site on the event server, read-only, beside the adjudicators' pages:
//   /            the pages, images, data file and archive of the site's folder (the live site's
//                folder while it runs, else the web output folder)
//   /live.js     reloads an open page when the live site rewrote it (Server-Sent Events, a
//                minute's refresh where the browser has none)
//   /events      the stream of republishes: "event: site", its generation and the files written
//   /screen      the results screen for a projector: the newest final's ranking and the
//                qualified couples of the newest rounds, in turn, in large type
//   /screen.json what the screen shows, from the results model
// The adjudicators' routes come first and keep their tokens: nothing here reads one.
#include "output/html/html_serve.hpp"

#include "engine/results_model.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_live.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_upload.hpp"
#include "platform/platform.hpp"
#include "server/event_server.hpp"
#include "server/json.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace qz::output::html {

namespace {

using server::Request;
using server::Response;

// What the connections' threads know of the site: its folder and the last republish. Written
// on the interpreter's thread, read on the connections' threads.
struct Hub {
    std::mutex mutex;
    std::condition_variable changed;
    std::string folder;
    long long generation = 0;
    std::string lastFiles;  // JSON array of the last republish's files, or "null" for all
    bool stopped = false;
};

std::shared_ptr<Hub>& hubOf(Tcl_Interp* interp) {
    static std::map<Tcl_Interp*, std::shared_ptr<Hub>> hubs;
    auto& h = hubs[interp];
    if (!h) h = std::make_shared<Hub>();
    return h;
}

// The folder pages are served from: the live site's while it runs, else the web output folder.
std::string siteFolder(Tcl_Interp* interp) {
    const LiveState& s = liveState(interp);
    return tcl::toUtf8(s.on ? s.outDir : htmlPref(interp, "outputdir"));
}

std::string contentType(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e = ext;
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".css")) return "text/css; charset=utf-8";
    if (ends(".gif")) return "image/gif";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".zip")) return "application/zip";
    return "application/octet-stream";  // the data file: downloaded, never shown as a page
}

// A file name of the site from the rest of the path: percent escapes decoded; anything that
// could leave the folder (a separator, "..", a hidden name, a NUL) is no name.
std::optional<std::string> fileNameOf(const std::string& rest) {
    const std::string out = decodePercent(rest);
    if (out.empty()) return std::string("index.html");
    if (out[0] == '.' || out.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) return std::nullopt;
    return out;
}

const char* kLiveScript = R"JS((function () {
  var page = decodeURIComponent(location.pathname.split('/').pop() || 'index.html');
  if (!window.EventSource) { setTimeout(function () { location.reload(); }, 60000); return; }
  var source = new EventSource('/events');
  source.addEventListener('site', function (e) {
    var d = JSON.parse(e.data);
    if (d.files === null || d.files.indexOf(page) >= 0) location.reload();
  });
})();
)JS";

const char* kScreenPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Results</title><link rel="stylesheet" href="/screen.css"></head>
<body><h1 id="title"></h1><h2 id="heading"></h2><div id="slide"></div>
<script src="/screen.js"></script></body></html>
)HTML";

const char* kScreenStyle = R"CSS(html, body { margin: 0; background: #101820; color: #f4f4f4; font-family: sans-serif; }
body { padding: 2vh 4vw; }
h1 { font-size: 4vh; margin: 0 0 1vh; color: #9fc3e6; }
h2 { font-size: 6vh; margin: 0 0 2vh; }
table { border-collapse: collapse; width: 100%; font-size: 4.5vh; }
td { padding: 0.6vh 1.2vw; border-bottom: 1px solid #33414f; }
td.place { width: 10vw; text-align: right; color: #ffd166; }
td.number { width: 12vw; text-align: right; font-weight: bold; }
.couples { display: flex; flex-wrap: wrap; gap: 1.5vh 2vw; font-size: 7vh; font-weight: bold; }
.couples span { background: #22384d; border-radius: 1vh; padding: 0.5vh 2vw; }
.empty { font-size: 4vh; color: #9fc3e6; }
)CSS";

// The screen takes the slides from /screen.json and shows each for 12 seconds; every text is
// put in with textContent, never as mark-up.
const char* kScreenScript = R"JS((function () {
  var slides = [], at = 0;
  function el(tag, cls, text) { var e = document.createElement(tag); if (cls) e.className = cls; if (text !== undefined) e.textContent = text; return e; }
  function show() {
    var box = document.getElementById('slide');
    while (box.firstChild) box.removeChild(box.firstChild);
    if (!slides.length) { document.getElementById('heading').textContent = ''; box.appendChild(el('p', 'empty', '…')); return; }
    var s = slides[at % slides.length]; at++;
    document.getElementById('heading').textContent = s.heading;
    if (s.rows) {
      var t = el('table');
      s.rows.forEach(function (r) { var tr = el('tr'); tr.appendChild(el('td', 'place', r[0])); tr.appendChild(el('td', 'number', r[1])); tr.appendChild(el('td', '', r[2])); t.appendChild(tr); });
      box.appendChild(t);
    } else {
      var c = el('div', 'couples');
      s.couples.forEach(function (n) { c.appendChild(el('span', '', n)); });
      box.appendChild(c);
    }
  }
  function load() {
    var x = new XMLHttpRequest();
    x.open('GET', '/screen.json');
    x.onload = function () {
      if (x.status !== 200) return;
      var d = JSON.parse(x.responseText), first = !slides.length;
      document.getElementById('title').textContent = d.title;
      slides = d.slides;
      if (first) show();
    };
    x.send();
  }
  load(); show();
  setInterval(load, 10000);
  setInterval(show, 12000);
})();
)JS";

Response asset(const char* body, const char* type) {
    Response r = Response::text(200, body);
    r.contentType = type;
    return r;
}

// The slides of the screen: the newest final's ranking first, then the qualified couples of
// each competition's newest decided round, newest competitions first (at most six slides).
std::string screenJson(Tcl_Interp* interp) {
    std::vector<std::string> order = liveLatest(interp);
    for (const std::string& f : eventRecord(interp).getList("folders"))
        if (std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
    server::JsonWriter w;
    w.beginObject().key("title").value(eventRecord(interp).get("general:title")).key("slides").beginArray();
    int slides = 0;
    for (const std::string& folder : order) {
        if (slides >= 6) break;
        Record rec = folderRecord(interp, folder);
        if (rec.get("mode") == "ten") continue;
        CompetitionResults r = competitionResults(interp, folder, {true});
        const std::string label = rec.get("label");
        if (r.final && !r.ranking.empty()) {
            w.beginObject().key("heading").value(label).key("rows").beginArray();
            for (const auto& item : r.ranking) {
                if (item.round != "finale") continue;
                w.beginArray().value(formatPlace(interp, item)).value(item.couple)
                    .value(coupleName(interp, folder, item.couple)).endArray();
            }
            w.endArray().endObject();
            ++slides;
            continue;
        }
        for (auto it = r.rounds.rbegin(); it != r.rounds.rend(); ++it) {
            if (!it->available() || !it->nextSelected) continue;
            w.beginObject().key("heading").value(label + " - " + it->name).key("couples").beginArray();
            for (const auto& row : it->rows)
                if (row.qualified == Qualified::Yes) w.value(row.couple);
            w.endArray().endObject();
            ++slides;
            break;
        }
    }
    w.endArray().endObject();
    return w.str();
}

void installSiteRoutes(server::EventServer& s) {
    Tcl_Interp* interp = s.interp();
    std::shared_ptr<Hub> hub = hubOf(interp);
    {
        std::lock_guard<std::mutex> lock(hub->mutex);
        hub->folder = siteFolder(interp);
        hub->stopped = false;
    }
    s.http().addStopListener([hub] {
        std::lock_guard<std::mutex> lock(hub->mutex);
        hub->stopped = true;
        hub->changed.notify_all();
    });
    server::HttpServer& http = s.http();
    http.route({.method = "GET", .path = "/live.js", .onInterpreter = false,
                .handler = [](const Request&) { return asset(kLiveScript, "text/javascript; charset=utf-8"); }});
    http.route({.method = "GET", .path = "/screen", .onInterpreter = false,
                .handler = [](const Request&) { return Response::html(kScreenPage); }});
    http.route({.method = "GET", .path = "/screen.css", .onInterpreter = false,
                .handler = [](const Request&) { return asset(kScreenStyle, "text/css; charset=utf-8"); }});
    http.route({.method = "GET", .path = "/screen.js", .onInterpreter = false,
                .handler = [](const Request&) { return asset(kScreenScript, "text/javascript; charset=utf-8"); }});
    http.route({.method = "GET", .path = "/screen.json", .handler = [interp](const Request&) {
        return Response::json(200, screenJson(interp));
    }});
    http.route({.method = "GET", .path = "/events", .onInterpreter = false, .handler = [hub](const Request& r) {
        // The stream starts after the republish the page already shows: the generation the
        // browser names when it reconnects, else the current one.
        struct State {
            bool started = false;
            long long seen = 0;
            std::chrono::steady_clock::time_point until;
        };
        auto st = std::make_shared<State>();
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            st->seen = hub->generation;
        }
        const std::string last = r.header("last-event-id");
        if (!last.empty() && std::all_of(last.begin(), last.end(), ::isdigit) && last.size() < 18)
            st->seen = std::stoll(last);
        // A stream lasts a minute; the browser reconnects (and says what it saw).
        st->until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        Response out;
        out.contentType = "text/event-stream; charset=utf-8";
        out.stream = [hub, st](char* buf, std::size_t max) -> long {
            std::string chunk;
            if (!st->started) {
                st->started = true;
                chunk = "retry: 3000\n\n";
            } else {
                std::unique_lock<std::mutex> lock(hub->mutex);
                hub->changed.wait_until(lock, std::min(st->until, std::chrono::steady_clock::now() + std::chrono::seconds(20)),
                                        [&] { return hub->stopped || hub->generation > st->seen; });
                if (hub->stopped) return -1;
                if (hub->generation > st->seen) {
                    st->seen = hub->generation;
                    chunk = "id: " + std::to_string(hub->generation) + "\nevent: site\ndata: {\"generation\":" +
                            std::to_string(hub->generation) + ",\"files\":" + hub->lastFiles + "}\n\n";
                    if (chunk.size() > max)
                        chunk = "id: " + std::to_string(hub->generation) + "\nevent: site\ndata: {\"generation\":" +
                                std::to_string(hub->generation) + ",\"files\":null}\n\n";
                } else if (std::chrono::steady_clock::now() >= st->until) {
                    return -1;
                } else {
                    chunk = ": ping\n\n";  // keeps proxies and phones from closing a quiet stream
                }
            }
            std::copy(chunk.begin(), chunk.end(), buf);
            return static_cast<long>(chunk.size());
        };
        return out;
    }});
    // Last: every other path is a file of the site.
    const std::string dataFile = tcl::toUtf8(fileStem(htmlPref(interp, "dataFilename")));
    http.route({.method = "GET", .path = "/", .prefix = true, .onInterpreter = false, .handler = [hub, dataFile](const Request& r) {
        std::optional<std::string> name = fileNameOf(r.rest);
        std::string folder;
        {
            std::lock_guard<std::mutex> lock(hub->mutex);
            folder = hub->folder;
        }
        if (!name || folder.empty() || !isSiteFile(*name, dataFile)) return Response::json(404, "{\"error\":\"no such page\"}");
        std::ifstream in(platform::toPath(folder + "/" + *name), std::ios::binary);
        if (!in) return Response::json(404, "{\"error\":\"no such page\"}");
        std::ostringstream data;
        data << in.rdbuf();
        Response out;
        out.contentType = contentType(*name);
        out.body = data.str();
        if (out.contentType.rfind("text/html", 0) == 0) {
            // Open pages follow the live site.
            const std::string tag = "<script src=\"/live.js\"></script>";
            size_t at = out.body.rfind("</body>");
            out.body.insert(at == std::string::npos ? out.body.size() : at, tag);
            out.headers.emplace_back("Content-Security-Policy",
                                     "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
                                     "frame-ancestors 'none'; form-action 'self'");
        }
        if (*name == dataFile || contentType(*name) == "application/zip")
            out.headers.emplace_back("Content-Disposition", "attachment");
        return out;
    }});
}

}  // namespace

void registerSiteRoutes() {
    static bool done = false;
    if (done) return;
    done = true;
    server::addRouteInstaller(installSiteRoutes);
}

void siteChanged(Tcl_Interp* interp, const LiveChange& change) {
    std::shared_ptr<Hub> hub = hubOf(interp);
    server::JsonWriter files;
    files.beginArray();
    for (const std::string& f : change.files) files.value(f);
    files.endArray();
    std::lock_guard<std::mutex> lock(hub->mutex);
    hub->folder = tcl::toUtf8(change.outDir);
    hub->generation = change.generation;
    hub->lastFiles = files.str();
    hub->changed.notify_all();
}

void siteFolderChanged(Tcl_Interp* interp) {
    std::shared_ptr<Hub> hub = hubOf(interp);
    std::string folder = siteFolder(interp);
    std::lock_guard<std::mutex> lock(hub->mutex);
    hub->folder = folder;
}

}  // namespace qz::output::html
