// The built qz under a display (the test's own, or one started with xvfb-run): toolkit options
// typed on the command line reach the program as arguments, and the toolkit and its extensions
// are prepared before the plug-ins run; after the start the fonts, the tooltips and the main
// window are set up. A plug-in beside a copy of the executable records what
// it sees and ends the program.
#include "support.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace qz::test {
namespace {

constexpr const char* kProbe = R"(
set out [open [file join $::pathExecutable probe.txt] w]
puts $out [list argc $argc]
puts $out [list argv $argv]
puts $out [list root [list [winfo exists .] [wm state .]]]
puts $out [list send [info commands ::send]]
puts $out [list scaling [tk scaling]]
puts $out [list bwidget [expr {![catch {package present BWidget}]}]]
puts $out [list tktable [expr {![catch {package present Tktable}]}]]
puts $out [list bgerror [info commands ::bgerror]]
puts $out [list pref $::skating::gui(pref:save:auto)]
puts $out [list number [expr {2.5 * 2}]]
close $out
after 1500 {
    set out [open [file join $::pathExecutable probe.txt] a]
    puts $out [list later-bgerror [info commands ::bgerror]]
    puts $out [list later-font [font actual print:title -size]]
    puts $out [list later-style [list [font actual print:title -weight] [font actual print:title -slant] [font actual print:title -underline] [font actual print:title -overstrike]]]
    puts $out [list later-tips [lrange [DynamicHelp::configure -delay] end end]]
    puts $out [list later-window [wm geometry .top]]
    close $out
    exit 0
}
)";

TEST(QzExecutable, ToolkitOptionsReachTheProgramAsArguments) {
    const std::string built = std::string(QZ_BINARY_DIR) + "/host/qz";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "qz is not built";
    const char* display = std::getenv("DISPLAY");
    std::string launcher;
    if (!display || !*display) {
        if (run("command -v xvfb-run").first != 0) GTEST_SKIP() << "no display and no xvfb-run";
        launcher = "xvfb-run -a ";
    }
    Interp interp;  // the list functions need an initialised interpreter library
    TempDir dir;
    std::filesystem::copy_file(built, dir / "qz");
    std::filesystem::create_directory(dir / "data");
    writeFile(dir / "data/probe.qzp", pluginFor(kProbe));
    // The title font's stored styles are applied at start, not only its family and size.
    writeFile(dir / "qz.pref", "pref:showNewDlgAtStartup 0\npref:save:auto 9\n"
                               "pref:font:print:title {Helvetica 24 bold italic underline}\n");

    auto [status, out] = run("cd " + shellQuote(dir.str()) + " && timeout 120 " + launcher + "./qz -geometry 10x10 " +
                             "-name foo 'a b' 2>&1");
    ASSERT_EQ(status, 0) << out;
    std::map<std::string, std::string> seen;
    // One line per probe: its name and the value it saw.
    std::string text = readFile(dir / "probe.txt");
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> words = tcl::splitList(text.substr(at, end - at));
        if (words.size() == 2) seen[words[0]] = words[1];
    }
    EXPECT_EQ(seen["argc"], "5");
    EXPECT_EQ(seen["argv"], "-geometry 10x10 -name foo {a b}");
    EXPECT_EQ(seen["root"], "1 withdrawn");
    EXPECT_EQ(seen["send"], "");
    // The toolkit keeps the scaling in whole millimetres of the screen: read back, it is near.
    EXPECT_NEAR(std::stod(seen["scaling"]), 1.0414104141042, 0.01);
    EXPECT_EQ(seen["bwidget"], "1");
    EXPECT_EQ(seen["tktable"], "1");
    EXPECT_EQ(seen["bgerror"], "");
    EXPECT_EQ(seen["pref"], "9");
    EXPECT_EQ(seen["number"], "5.0");
    EXPECT_EQ(seen["later-bgerror"], "::bgerror");
    EXPECT_EQ(seen["later-font"], "24");
    EXPECT_EQ(seen["later-style"], "bold italic 1 0");
    EXPECT_EQ(seen["later-tips"], "500");
    EXPECT_EQ(seen["later-window"], "800x600+0+0");
}

TEST(QzExecutable, AFailureOfTheProcessWritesTheUnsavedEventFirst) {
    const std::string built = std::string(QZ_BINARY_DIR) + "/host/qz";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "qz is not built";
    const char* display = std::getenv("DISPLAY");
    std::string launcher;
    if (!display || !*display) {
        if (run("command -v xvfb-run").first != 0) GTEST_SKIP() << "no display and no xvfb-run";
        launcher = "xvfb-run -a ";
    }
    TempDir dir;
    std::filesystem::copy_file(built, dir / "qz");
    std::filesystem::create_directory(dir / "data");
    // Unsaved work, then a segmentation fault as an output with a bad pointer would raise.
    writeFile(dir / "data/crash.qzp", pluginFor(R"(
after 1500 {
    set ::skating::event(general:title) {Crash Cup}
    set ::skating::gui(v:filename) [file join $::pathExecutable cup.ska]
    set ::skating::gui(v:modified) 1
    exec kill -SEGV [pid]
}
)"));
    writeFile(dir / "qz.pref", "pref:showNewDlgAtStartup 0\n");
    auto [status, out] = run("cd " + shellQuote(dir.str()) + " && timeout 120 " + launcher + "./qz 2>&1");
    EXPECT_NE(status, 0) << out;
    ASSERT_TRUE(std::filesystem::exists(dir / "cup.save1.ska")) << out;
    EXPECT_NE(readFile(dir / "cup.save1.ska").find("Crash Cup"), std::string::npos);
    EXPECT_NE(out.find("The unsaved event was written to " + (dir / "cup.save1.ska")), std::string::npos) << out;
}

TEST(QzExecutable, RunningOutOfMemoryEndsWithStatusOneAfterTheBox) {
    // A plug-in fills the memory with small objects under a low address-space limit until the
    // interpreter's allocator gives up. The fatal box must appear and, once closed, the process
    // end with status 1: no crash while reporting.
    const std::string built = std::string(QZ_BINARY_DIR) + "/host/qz";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "qz is not built";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "the box needs a display";
    if (run("command -v xdotool").first != 0) GTEST_SKIP() << "no xdotool";
    Interp interp;
    TempDir dir;
    std::filesystem::copy_file(built, dir / "qz");
    std::filesystem::create_directory(dir / "data");
    writeFile(dir / "data/fill.qzp", pluginFor("set l {}; set i 0; while 1 { lappend l [list a b [incr i]] }"));
    writeFile(dir / "qz.pref", "pref:showNewDlgAtStartup 0\n");

    // The limit applies to the program only (the shell's subshell), never to this test.
    const std::string script =
        "cd " + shellQuote(dir.str()) + " && (ulimit -v 200000 && exec ./qz) >log 2>&1 & pid=$!\n"
        "box=\n"
        "for i in $(seq 1 240); do\n"
        "  box=$(xdotool search --name '^Fatal Error in Wish$' 2>/dev/null | head -n 1)\n"
        "  [ -n \"$box\" ] && break\n"
        "  kill -0 $pid 2>/dev/null || break\n"
        "  sleep 0.5\n"
        "done\n"
        "if [ -n \"$box\" ]; then sleep 0.5; xdotool windowfocus --sync $box key Return; fi\n"
        "wait $pid; echo \"status $? box ${box:+shown}\"\n";
    auto [status, out] = run("timeout 150 sh -c " + shellQuote(script));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "status 1 box shown\n") << readFile(dir / "log");
    EXPECT_NE(readFile(dir / "log").find("Fatal Error in Wish\n"), std::string::npos) << readFile(dir / "log");
}

}  // namespace
}  // namespace qz::test
