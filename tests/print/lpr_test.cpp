// Printing through the lpr command: a stand-in lpr on the PATH records its arguments and its
// input, fails, or is missing.
#include "output/print/jobs.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace p = qz::print;
namespace fs = std::filesystem;

namespace {

// Runs printWithLpr against a shell script that takes the place of lpr, so nothing reaches a real
// printer. SetUp points PATH at a fresh folder and builds a three-page job; each test writes its
// script there, prints, then checks the returned outcome and what the script left behind. PATH
// belongs to the whole process, so TearDown has to restore it for the tests that follow.
class Lpr : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_lpr");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", dir.c_str(), 1);
        for (int k = 1; k <= 3; ++k) {
            auto page = std::make_unique<p::Page>(724, 1024, p::Orientation::Portrait);
            // Each page carries its own number, so the PostScript shows which pages were sent.
            page->text(100, 100, "page " + std::to_string(k), p::FontSpec::parse("Helvetica 12"), p::Anchor::W);
            job.pages.push_back(std::move(page));
        }
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    void standIn(const std::string& body) {
        fs::path script = dir / "lpr";
        // The PATH holds only this folder: the script names its tools with their full paths.
        std::string text = body;
        // The search restarts at the front after each replacement, so it ends only if the folder's
        // path does not itself contain $DIR.
        for (size_t at; (at = text.find("$DIR")) != std::string::npos;) text.replace(at, 4, dir.string());
        std::ofstream(script) << "#!/bin/sh\n" << text;
        fs::permissions(script, fs::perms::owner_all);
    }
    std::string read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string oldPath;
    p::Job job;
};

}  // namespace

TEST_F(Lpr, CopiesAreAnArgumentOfTheirOwnAndThePagesGoToItsInput) {
    // The brackets show where arguments end: a joined "-#12" would be recorded as [-#12] on one
    // line.
    standIn("for a in \"$@\"; do echo \"[$a]\"; done > '$DIR/args'\n/bin/cat > '$DIR/input'\n");
    p::PrinterOutcome out = p::printWithLpr(job, 2, 3, 12);
    EXPECT_TRUE(out.ok) << out.message;
    EXPECT_EQ(read("args"), "[-#]\n[12]\n");
    std::string ps = read("input");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_EQ(ps.find("(page 1)"), std::string::npos);
    EXPECT_NE(ps.find("(page 2)"), std::string::npos);
    EXPECT_NE(ps.find("(page 3)"), std::string::npos);
}

TEST_F(Lpr, FailureAndMissingCommandAreReported) {
    standIn("/bin/cat > /dev/null\necho 'lpr: The printer or class does not exist.' >&2\nexit 1\n");
    p::PrinterOutcome failed = p::printWithLpr(job, 1, 3, 1);
    EXPECT_FALSE(failed.ok);
    // The script's error output becomes the message, without its trailing newline.
    EXPECT_EQ(failed.message, "lpr: The printer or class does not exist.");
    EXPECT_FALSE(failed.missing);
    fs::remove(dir / "lpr");
    p::PrinterOutcome missing = p::printWithLpr(job, 1, 3, 1);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.missing);
    EXPECT_FALSE(missing.message.empty());
}

TEST_F(Lpr, CopiesOutsideOneTo500AreRefused) {
    standIn("echo > '$DIR/ran'\n");
    // 0 and 501 lie just outside the accepted range.
    for (int copies : {0, 501, -3}) EXPECT_FALSE(p::printWithLpr(job, 1, 3, copies).ok) << copies;
    // The script would have created this file, so its absence shows that lpr was not started.
    EXPECT_FALSE(fs::exists(dir / "ran"));
}
