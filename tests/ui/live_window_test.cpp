// The live site from the window: the toolbar button turns it on and off, and the options page
// holds the upload's address and login but never its password.
#include "ui_fixture.hpp"

#include "output/html/html_live.hpp"

#include <cstdlib>
#include <filesystem>

namespace qz::ui::testing {
namespace {

namespace fs = std::filesystem;

class LiveWindow : public UiTest {};

TEST_F(LiveWindow, TheToolbarButtonWritesTheSiteAndShowsTheState) {
    const fs::path out = fs::temp_directory_path() / ("qz_live_window_" + std::to_string(::getpid()));
    fs::remove_all(out);
    script("wm geometry .top 800x600+0+0; update");
    eval({"skating::gui:load", std::string(QZ_SOURCE_DIR) + "/examples/demo.ska"});
    pumpAll();
    guiRecord(interp).set("pref:print:html:outputdir", out.string());
    const std::string button = guiRecord(interp).get("w:tb") + ".live";
    ASSERT_TRUE(tk::exists(interp, button));
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:off"));
    clickButton(button);
    EXPECT_TRUE(output::html::liveState(interp).on);
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:on"));
    // The site is written in the background of the event loop, its state then shown.
    ASSERT_TRUE(pumpUntil([&] { return output::html::liveState(interp).generation > 0; }, 4000));
    EXPECT_TRUE(fs::exists(out / "index.html"));
    EXPECT_NE(guiRecord(interp).get("t:live:state").find(output::html::liveState(interp).lastTime), std::string::npos);
    if (const char* dir = std::getenv("QZ_SCREENSHOTS")) {
        eval({"skating::gui:options", "live"});
        pumpAll();
        script("update; after 300; update");
        std::system(("import -window " + script("winfo id .options") + " " + dir + "/options-live.png").c_str());
        std::system(("import -window " + script("winfo id .top") + " " + dir + "/live-toolbar.png").c_str());
    }
    clickButton(button);
    EXPECT_FALSE(output::html::liveState(interp).on);
    EXPECT_EQ(eval({button, "cget", "-text"}), msg(interp, "live:button:off"));
    fs::remove_all(out);
}

TEST_F(LiveWindow, TheOptionsPageKeepsTheAddressAndLoginAndNoPassword) {
    eval({"skating::gui:options", "live"});
    pumpAll();
    const std::string page = script("set p {}; foreach w [winfo children .options] {}; return [lsearch -inline -all [info commands .options*live*] *.url]");
    ASSERT_FALSE(page.empty()) << "no address field on the page";
    const std::string url = tcl::splitList(page).at(0);
    eval({url, "delete", "0", "end"});
    eval({url, "insert", "0", "sftp://web.example.org/open/"});
    EXPECT_EQ(guiRecord(interp).get("pref:live:upload:url"), "sftp://web.example.org/open/");
    // The password box is bound to no variable: typed text never reaches the preferences.
    const std::string password = url.substr(0, url.rfind('.')) + ".password.e";
    ASSERT_TRUE(tk::exists(interp, password));
    EXPECT_EQ(eval({password, "cget", "-textvariable"}), "");
    EXPECT_EQ(eval({password, "cget", "-show"}), "*");
}

}  // namespace
}  // namespace qz::ui::testing
