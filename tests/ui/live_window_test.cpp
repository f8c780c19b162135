// The live site from the window: the toolbar button turns it on and off, and the options page
// holds the upload's address and login but never its password.
#include "ui_fixture.hpp"

#include "output/html/html_live.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

// The class is empty and only groups the tests. The namespace block further down reopens the same
// unnamed namespace, so its test uses this class too.
class LiveWindow : public UiTest {};

TEST_F(LiveWindow, TheToolbarButtonWritesTheSiteAndShowsTheState) {
    // The process id in the name keeps two runs at the same time apart. An index.html left by a
    // former run with the same id would satisfy the check below, so the directory is cleared
    // first.
    const fs::path out = fs::temp_directory_path() / ("qz_live_window_" + std::to_string(::getpid()));
    fs::remove_all(out);
    openDemo();
    guiRecord(interp).set("pref:print:html:outputdir", out.string());
    const std::string button = guiRecord(interp).get("w:tb") + ".live";
    ASSERT_TRUE(tk::exists(interp, button));
    // Labels are compared with the message catalogue rather than with fixed words, so the test
    // does not depend on the interface language.
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:off"));
    clickButton(button);
    EXPECT_TRUE(output::html::liveState(interp).on);
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:on"));
    // The site is written in the background of the event loop, its state then shown.
    ASSERT_TRUE(pumpUntil([&] { return output::html::liveState(interp).generation > 0; }, 4000));
    EXPECT_TRUE(fs::exists(out / "index.html"));
    // Only the time of the last writing is looked for in the state text, so its other wording may
    // change freely.
    EXPECT_NE(guiRecord(interp).get("t:live:state").find(output::html::liveState(interp).lastTime), std::string::npos);
    // Pictures are taken only when QZ_SCREENSHOTS names a directory. They need the ImageMagick
    // import command and are no part of what the test checks.
    if (const char* dir = std::getenv("QZ_SCREENSHOTS")) {
        eval({"skating::gui:options", "live"});
        pumpAll();
        // A bare "after 300" blocks without serving events, so the second update draws what became
        // due during the pause.
        script("update; after 300; update");
        std::system(("import -window " + script("winfo id .options") + " " + dir + "/options-live.png").c_str());
        std::system(("import -window " + script("winfo id .top") + " " + dir + "/live-toolbar.png").c_str());
    }
    // The same button is a toggle: the second click must end the live state before the directory
    // is removed.
    clickButton(button);
    EXPECT_FALSE(output::html::liveState(interp).on);
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:off"));
    fs::remove_all(out);
}

TEST_F(LiveWindow, TheOptionsPageKeepsTheAddressAndLoginAndNoPassword) {
    eval({"skating::gui:options", "live"});
    pumpAll();
    // Each Tk widget has a command named after its path, so the address field is found by the end
    // of its name, wherever the page places it.
    const std::string page = script("set p {}; foreach w [winfo children .options] {}; return [lsearch -inline -all [info commands .options*live*] *.url]");
    ASSERT_FALSE(page.empty()) << "no address field on the page";
    const std::string url = tcl::splitList(page).at(0);
    // The old address is removed first, as an insertion at 0 would otherwise stand in front of it.
    // No button is pressed afterwards: the edit alone must change the preference.
    eval({url, "delete", "0", "end"});
    eval({url, "insert", "0", "sftp://web.example.org/open/"});
    EXPECT_EQ(guiRecord(interp).get("pref:live:upload:url"), "sftp://web.example.org/open/");
    // The password box is bound to no variable: typed text never reaches the preferences.
    const std::string password = url.substr(0, url.rfind('.')) + ".password.e";
    // The password path comes from the address path by changing its last part: a field x.url leads
    // to x.password.e.
    ASSERT_TRUE(tk::exists(interp, password));
    EXPECT_EQ(eval({password, "cget", "-textvariable"}), "");
    EXPECT_EQ(eval({password, "cget", "-show"}), "*");
}

}  // namespace
}  // namespace qz::ui::testing

namespace qz::ui::testing {
namespace {

// A round validated by its button: within a few seconds the live site has rewritten that
// competition's pages, and no other's (the served pages are tests/html/live_test.cpp's).
TEST_F(LiveWindow, ARoundValidatedInTheWindowReachesTheSiteWithinSeconds) {
    const fs::path dir = fs::temp_directory_path() / ("qz_live_round_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "event.ska").string();
    // The test works on a copy, which leaves the fixture in the source tree as it is.
    fs::copy_file(fs::path(QZ_SOURCE_DIR) / "tests/server/fixtures/marking.ska", file);
    script("wm geometry .top 1000x700+0+0; update");
    eval({"skating::gui:load", file});
    pumpAll();
    Record gui = guiRecord(interp);
    gui.set("pref:print:html:outputdir", (dir / "web").string());
    gui.set("pref:server:port", 0);
    // The semi-final's sheets: five crosses each (the prequalified 22 makes the six asked).
    Record folder = folderRecord(interp, "folder1");
    // Couple 12 gets "1 1 1" in each dance and couple 17 gets "0 0 0", so nothing lies between
    // chosen and rejected couples. The numbers must be numeric for std::stoi.
    for (const std::string& dance : folder.getList("dances"))
        for (const std::string& c : folder.getList("couples:semi"))
            folder.set("notes:semi:" + c + ":" + dance, std::stoi(c) <= 15 || c == "22" ? "1 1 1" : "0 0 0");
    clickButton(gui.get("w:tb") + ".live");
    ASSERT_TRUE(pumpUntil([&] { return output::html::liveState(interp).generation >= 1; }, 4000));
    // Switching the site on has already raised the generation, so the validation is recognised by
    // a value above this one.
    const long long first = output::html::liveState(interp).generation;
    std::vector<std::string> written;
    // The listener is added after the first writing, whose files must not count. Each change
    // replaces the list, so it holds the files of the latest one.
    output::html::addLiveListener(interp, [&](const output::html::LiveChange& c) { written = c.files; });

    eval({"skating::gui:select", 1, "folder1.semi"});
    pumpAll();
    eval({gui.get("w:notebook"), "raise", "result"});
    pumpAll();
    const std::string validation = gui.get("w:resultPanel:folder1:semi") + ".validation";
    ASSERT_TRUE(tk::exists(interp, validation)) << validation << " tabs " << eval({gui.get("w:notebook"), "pages"})
                                                 << " raised " << eval({gui.get("w:notebook"), "raise"});
    clickButton(validation);
    // Couples in the final are the proof that the validation went through. Without this stop, a
    // refused validation would look like a slow site further down.
    ASSERT_FALSE(folder.getList("couples:finale").empty()) << "the round was not validated: " << eval({validation, "cget", "-state"}) << " boxes " << boxes.size()
        << " nb " << folder.get("round:semi:nb") << " " << (boxes.empty() ? "" : boxes[0].message);
    // The clock starts after the click has returned, so only the way from the validated round to
    // the site is timed.
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return output::html::liveState(interp).generation > first; }, 8000));
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(5));
    ASSERT_FALSE(written.empty());
    bool semi = false;
    for (const std::string& f : written) {
        // rfind with position 0 tests for a prefix: folder1.semi.html passes, folder2.html does
        // not.
        EXPECT_TRUE(f.rfind("folder1", 0) == 0 || f == "index.html" || f == "data.ska" || f.find(".zip") != std::string::npos)
            << f << " was rewritten though the round is folder1's";
        // The test above would also accept a list without the round's own page, so that page is
        // noted separately.
        semi = semi || f == "folder1.semi.html";
    }
    EXPECT_TRUE(semi);
    // The site is switched off before its directory goes away.
    clickButton(gui.get("w:tb") + ".live");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qz::ui::testing
