// The boxes the start-up raises for a broken settings, language or templates file and for a
// plug-in that fails or never returns: the program's real message box, dismissed with Return,
// Escape or the window manager's close request, after which the start goes on and the main
// window comes up as it does after a start without any box.
#include "host/interp.hpp"
#include "host/startup.hpp"
#include "model/record.hpp"
#include "ui/app.hpp"
#include "ui/tk.hpp"

#include <gtest/gtest.h>
#include <tk.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace qz::ui::testing {
namespace {

std::string pluginFile(const std::string& text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    stream.resize(size);
    std::string out;
    for (std::uint32_t v : {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(text.size())})
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    return out + stream;
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class StartupBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = fs::temp_directory_path() / ("qz-startup-boxes-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        fs::copy_file(fs::path(QZ_SOURCE_DIR) / "data" / "IDSF.skt", folder / "data" / "IDSF.skt");
        host::setPluginTimeLimit(std::chrono::milliseconds(300));
    }
    void TearDown() override {
        host::setPluginTimeLimit(host::kPluginTimeLimit);
        host::setMainWindowBuilder(nullptr);
        if (interp) {
            tcl::evalScript(interp, "foreach id [after info] { after cancel $id }");
            Tcl_DeleteInterp(interp);
        }
        fs::remove_all(folder);
    }

    // The start-up as the program runs it, with no recorder in place of the message box. While
    // it runs, every box that comes up has its text noted and is dismissed the way `how` says:
    // Return or Escape typed into the window that has the focus, or the window manager's close
    // request.
    void start(const std::string& how) {
        interp = host::createInterpreter("test", {});
        ASSERT_EQ(Tk_Init(interp), TCL_OK) << Tcl_GetStringResult(interp);
        registerCommands(interp);
        tcl::setVar(interp, "pathExecutable", tcl::Obj(folder.generic_string()));
        tcl::evalScript(interp, R"(
            set ::seen {}
            set ::boxes {}
            array set ::waited {}
            proc ::dismiss {how} {
                after 20 [list ::dismiss $how]
                foreach w [winfo children .] {
                    if {![string match .qzMessageBox* $w] || ![winfo viewable $w]} continue
                    # The box has the focus once it is ready for keys. Another program on the
                    # test display (the executable's tests run beside this one) may take the
                    # display's focus away: after a second the box is given it back.
                    if {![string match $w.* [focus]]} {
                        if {[incr ::waited($w)] < 50} break
                        focus -force [expr {[focus -lastfor $w] ne "" ? [focus -lastfor $w] : $w}]
                        if {![string match $w* [focus]]} break
                    }
                    if {$w ni $::boxes} {
                        lappend ::boxes $w
                        lappend ::seen [$w.top.msg cget -text]
                    }
                    if {$how eq "close"} {
                        uplevel #0 [wm protocol $w WM_DELETE_WINDOW]
                    } else {
                        event generate [focus] <Key-$how>
                    }
                    break
                }
            })");
        tcl::eval(interp, {"after", 20, tcl::list({"::dismiss", how})});
        host::setMainWindowBuilder(buildMainWindow);
        host::startApplication(interp);
        tcl::evalScript(interp, "update; foreach id [after info] { after cancel $id }");
    }
    std::vector<std::string> seen() { return tcl::splitList(tcl::evalScript(interp, "set ::seen").str()); }
    std::string script(const std::string& s) { return tcl::evalScript(interp, s).str(); }
    // What the main window's fonts and sizes look like, to compare with a start without boxes.
    std::string looks() {
        return script("list [font actual TkDefaultFont] [font actual normal] "
                      "[winfo reqheight [lindex [winfo children .top] 0]] [tk scaling]");
    }

    fs::path folder;
    Tcl_Interp* interp = nullptr;
};

struct Fault {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string text;  // the box's text; %s is the catalogue's text of the key below
    const char* key;
};

TEST_F(StartupBoxes, EveryStartUpBoxClosesAndTheStartGoesOn) {
    start("Return");
    const std::string plain = looks();
    Tcl_DeleteInterp(interp);
    interp = nullptr;

    const std::vector<Fault> faults = {
        {"bad settings", [](const fs::path& f) { writeFile(f / "qz.pref", "pref:print:paper {letter\n"); },
         "", "dlg:prefFailed"},
        {"unreadable language file", [](const fs::path& f) { fs::create_directory(f / "qz.lang"); }, "",
         "dlg:langFailed"},
        {"bad templates", [](const fs::path& f) { writeFile(f / "data" / "IDSF.skt", "only three words\n"); },
         "", nullptr},
        {"failing plug-in", [](const fs::path& f) { writeFile(f / "data" / "fails.qzp", pluginFile("error boom")); },
         "ERROR while loading plugin 'fails.qzp'", nullptr},
        {"plug-in that never returns",
         [](const fs::path& f) { writeFile(f / "data" / "loops.qzp", pluginFile("while 1 {}")); },
         "ERROR while loading plugin 'loops.qzp'", nullptr},
        {"plug-in that waits for ever",
         [](const fs::path& f) { writeFile(f / "data" / "waits.qzp", pluginFile("vwait ::forever")); },
         "ERROR while loading plugin 'waits.qzp'", nullptr},
    };
    for (const Fault& fault : faults) {
        for (const char* how : {"Return", "Escape", "close"}) {
            SCOPED_TRACE(std::string(fault.name) + ", dismissed with " + how);
            fs::remove_all(folder / "qz.pref");
            fs::remove_all(folder / "qz.lang");
            for (const auto& entry : fs::directory_iterator(folder / "data")) fs::remove_all(entry.path());
            fs::copy_file(fs::path(QZ_SOURCE_DIR) / "data" / "IDSF.skt", folder / "data" / "IDSF.skt");
            fault.make(folder);
            start(how);
            std::vector<std::string> texts = seen();
            ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
            if (fault.key) EXPECT_EQ(texts[0], msg(interp, fault.key));
            else if (!fault.text.empty()) EXPECT_EQ(texts[0], fault.text);
            else EXPECT_NE(texts[0].find("Line 1"), std::string::npos) << texts[0];
            EXPECT_EQ(script("winfo exists .top"), "1");
            EXPECT_EQ(script("lsearch -all -inline -glob [winfo children .] .qzMessageBox*"), "");
            EXPECT_EQ(looks(), plain);
            // The interpreter has no limit left from the plug-in's.
            EXPECT_EQ(script("set n 0; for {set i 0} {$i < 200000} {incr i} {incr n}; set n"), "200000");
            Tcl_DeleteInterp(interp);
            interp = nullptr;
        }
    }
}

}  // namespace
}  // namespace qz::ui::testing
