// The live site: what it writes, what it writes again after a change, and the site served by the
// event server with its stream of changes.
#include "output/html/html_data.hpp"
#include "output/html/html_live.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_site.hpp"

#include "../server/support.hpp"
#include "engine/results_model.hpp"
#include "host/zip.hpp"
#include "platform/platform.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "server/event_server.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace html = qz::output::html;
using qz::test::readFile;

std::map<std::string, std::string> files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            out[e.path().filename().string()] = readFile(e.path());
    return out;
}

class LiveSite : public qz::server::test::EventFixture {
protected:
    void SetUp() override {
        EventFixture::SetUp();
        html::registerCommands(interp);
        // The site's images are found beside the program: here, in the source tree.
        qz::tcl::setVar(interp, "pathExecutable", qz::tcl::Obj(std::string(QZ_SOURCE_DIR)));
        html::addLiveListener(interp, [this](const html::LiveChange& c) { changes.push_back(c); });
    }
    void TearDown() override {
        html::liveStop(interp);
        EventFixture::TearDown();
    }
    // A complete final (couples 31-36, adjudicators A B C) in the fixture's second competition.
    void completeFinal() {
        qz::Record f = folder("folder2");
        const std::vector<std::string> couples = {"31", "32", "33", "34", "35", "36"};
        for (const std::string& d : f.getList("dances"))
            for (size_t i = 0; i < couples.size(); ++i)
                f.set("notes:finale:" + couples[i] + ":" + d,
                      std::to_string(i + 1) + " " + std::to_string(i + 1) + " " + std::to_string((i + 1) % 6 + 1));
    }
    std::vector<html::LiveChange> changes;
};

TEST_F(LiveSite, WritesThePublishedSiteThenOnlyWhatAChangeAltered) {
    completeFinal();
    const fs::path live = dir / "live", published = dir / "published";
    ASSERT_EQ(html::liveStart(interp, live.string()), "");
    html::liveRunToEnd(interp);
    ASSERT_EQ(changes.size(), 1u);
    fs::create_directories(published);
    html::generateSite(interp, published.string(), {}, {QZ_SOURCE_DIR});
    html::writeArchive(interp, published.string());
    // The same files as a publish; the pages differ only by the live site's own lines.
    std::map<std::string, std::string> a = files(live), b = files(published);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : b) {
        ASSERT_TRUE(a.count(name)) << name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".zip") continue;
        if (a[name] != bytes) {
            EXPECT_NE(a[name].find("class=\"live\""), std::string::npos) << name;
        }
    }

    // A place changed in the final: that competition's pages (and the home page, the data file
    // and the archive) are written again, nothing else.
    changes.clear();
    folder("folder2").set("notes:finale:31:" + folder("folder2").getList("dances")[0], "2 1 2");
    folder("folder2").set("notes:finale:32:" + folder("folder2").getList("dances")[0], "1 2 3");
    html::liveRunToEnd(interp);
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_FALSE(changes[0].files.empty());
    const std::set<std::string> event = {"index.html", "data.ska", html::fileStem(html::htmlPref(interp, "archiveFilename"))};
    bool finalPage = false;
    for (const std::string& f : changes[0].files) {
        EXPECT_TRUE(event.count(f) || f.rfind("folder2", 0) == 0) << f << " was written though it did not change";
        finalPage = finalPage || f == "folder2.finale.html";
    }
    EXPECT_TRUE(finalPage);
    // The archive, whose unchanged entries were copied from the previous one, is the archive
    // written anew from the folder.
    const std::string zip = html::fileStem(html::htmlPref(interp, "archiveFilename"));
    std::vector<qz::host::ArchiveFile> entries;
    for (const auto& [name, bytes] : files(live)) {
        if (name == zip) continue;
        long long modified = 0;
        qz::platform::modificationTime((live / name).string(), modified);
        entries.push_back({name, modified});
    }
    ASSERT_EQ(qz::host::writeArchive((dir / "fresh.zip").string(), live.string(), entries, false), "");
    EXPECT_TRUE(readFile(dir / "fresh.zip") == readFile(live / zip));
    EXPECT_EQ(files(live)["folder2.finale.html"].find("31") != std::string::npos, true);

    // Working values of the engine change nothing: no republish at all.
    changes.clear();
    folder("folder1").set("t:place:11", "3");
    html::liveRunToEnd(interp);
    EXPECT_TRUE(changes.empty());
}

// A GET of the running server, made on another thread while this one runs the event loop.
struct Got {
    long status = 0;
    std::string body, type;
};
size_t collect(char* p, size_t s, size_t n, void* d) {
    static_cast<std::string*>(d)->append(p, s * n);
    return s * n;
}
Got get(const std::string& url) {
    Got g;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &g.body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    if (curl_easy_perform(c) == CURLE_OK) {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &g.status);
        char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        if (type) g.type = type;
    }
    curl_easy_cleanup(c);
    return g;
}

template <class Fn>
auto pumping(Tcl_Interp*, Fn fn) {
    auto f = std::async(std::launch::async, fn);
    while (f.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) Tcl_DoOneEvent(TCL_DONT_WAIT);
    return f.get();
}

TEST_F(LiveSite, TheEventServerServesTheSiteReadOnlyAndTellsOpenPagesOfChanges) {
    completeFinal();
    qz::server::registerServerCommands(interp);
    ASSERT_EQ(html::liveStart(interp, (dir / "live").string()), "");
    html::liveRunToEnd(interp);
    ASSERT_EQ(qz::server::startServer(interp, {.address = "127.0.0.1", .port = 0}), "");
    const std::string base = "http://127.0.0.1:" + std::to_string(qz::server::eventServer(interp)->http().port());

    Got index = pumping(interp, [&] { return get(base + "/"); });
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, [&] {
        std::string page = readFile(dir / "live" / "index.html");
        page.insert(page.rfind("</body>"), "<script src=\"/live.js\"></script>");
        return page;
    }());
    // Nothing outside the site's folder, no hidden file, and the adjudicators' routes stay theirs.
    // The site written into the event's own folder: the event, its access codes and its journal
    // beside the pages are no part of the site.
    for (const char* name : {"event.access", "event.journal", "event.ska", "notes.txt"})
        std::ofstream(dir / "live" / name) << "secret";
    for (const char* path : {"/../event.ska", "/..%2Fevent.ska", "/%2e%2e/event.ska", "/.event.ska.tmp", "/sub/x.html",
                             "/event.access", "/event.journal", "/event.ska", "/notes.txt"})
        EXPECT_EQ(pumping(interp, [&] { return get(base + path); }).status, 404) << path;
    EXPECT_EQ(pumping(interp, [&] { return get(base + "/api/judge"); }).status, 401);
    Got screen = pumping(interp, [&] { return get(base + "/screen.json"); });
    EXPECT_EQ(screen.status, 200);
    EXPECT_NE(screen.body.find("\"rows\""), std::string::npos) << screen.body;

    // An open page's stream hears the republish that rewrote the final's page.
    auto stream = std::async(std::launch::async, [&] {
        std::string body;
        CURL* c = curl_easy_init();
        curl_easy_setopt(c, CURLOPT_URL, (base + "/events").c_str());
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* d) -> size_t {
            auto* b = static_cast<std::string*>(d);
            b->append(p, s * n);
            // Enough once the event is in: end the transfer.
            return b->find("event: site") != std::string::npos && b->find("\n\n", b->find("event: site")) != std::string::npos
                       ? 0
                       : s * n;
        });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 15L);
        curl_easy_perform(c);
        curl_easy_cleanup(c);
        return body;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) Tcl_DoOneEvent(TCL_DONT_WAIT);
    const std::string dance = folder("folder2").getList("dances")[0];
    folder("folder2").set("notes:finale:31:" + dance, "2 1 2");
    folder("folder2").set("notes:finale:32:" + dance, "1 2 3");
    html::liveRunToEnd(interp);
    std::string events;
    while (stream.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) Tcl_DoOneEvent(TCL_DONT_WAIT);
    events = stream.get();
    EXPECT_NE(events.find("event: site"), std::string::npos) << events;
    EXPECT_NE(events.find("folder2.finale.html"), std::string::npos) << events;
    qz::server::stopServer(interp);
}

}  // namespace
