// The handler of unexpected errors: its message box and the bug report file.
#include "host/bugreport.hpp"

#include "model/record.hpp"
#include "support.hpp"

namespace qz::test {
namespace {

// The code and the trace in the report come from the state the earlier failure left in the
// interpreter, since bgerror itself is handed only the message.
TEST(BugReport, BgerrorShowsTheMessageAndWritesCodeAndTrace) {
    TempDir dir;
    Interp interp;
    BoxRecorder recorder;
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir.str()));
    host::registerBgerror(interp);
    // The report is compared as a whole further down, so any leftover of this older text, before
    // or after the new one, fails the test.
    writeFile(dir / "qz.bugreport", "an older report that is replaced");
    // A failure with a code and a trace, as the toolkit hands it to bgerror.
    interp.script("proc failing {} {error {something broke} {} {QZ TEST 42}}");
    // This has to run before bgerror: it sets the error code and trace that the report repeats.
    EXPECT_NE(interp.error({"failing"}), "");
    interp.eval({"bgerror", "something broke"});

    // A fatal check, because the next lines index the first box.
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].first, msg(interp, "dlg:error"));
    EXPECT_EQ(recorder.boxes[0].second, msg(interp, "dlg:bugReport"));
    const std::string report = readFile(dir / "qz.bugreport");
    EXPECT_EQ(report,
              "QZ version 5.3.6\n"
              "-----------------------\n"
              "QZ TEST 42\n"
              "something broke\n"
              "    while executing\n"
              "\"error {something broke} {} {QZ TEST 42}\"\n"
              "    (procedure \"failing\" line 1)\n"
              "    invoked from within\n"
              "\"failing\"\n");
}

TEST(BugReport, AReportThatCannotBeWrittenIsIgnored) {
    TempDir dir;
    Interp interp;
    BoxRecorder recorder;
    tcl::setVar(interp, "pathExecutable", tcl::Obj(dir / "missing"));
    host::registerBgerror(interp);
    // The empty result means bgerror raised no error of its own although its file has no folder to
    // go into; the box is still shown once.
    EXPECT_EQ(interp.error({"bgerror", "CRITICAL"}), "");
    EXPECT_EQ(recorder.boxes.size(), 1u);
    EXPECT_FALSE(host::writeBugReport(interp, dir / "missing/qz.bugreport"));
}

}  // namespace
}  // namespace qz::test
