// The zip command: archives readable by independent readers, entry names, dates and method,
// every error message and usage error, and the archive state across failures.
#include "host/zip.hpp"
#include "support.hpp"

#include <ctime>
#include <filesystem>

namespace qz::test {
namespace {

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override {
        // An archive a failing test left open must not leak into the next test.
        if (host::zipIsOpen()) {
            try {
                host::zipClose();
            } catch (const std::exception&) {
            }
        }
        std::filesystem::current_path(saved_);
    }
    TempDir dir;
    Interp interp;
    std::filesystem::path saved_;
};

// Entries of an archive as python's zipfile reads them: name|y-m-d-h-m-s|method|size per line.
std::string listEntries(const std::string& archive) {
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print('%s|%s|%d|%d' % (i.filename, '-'.join(str(x) for x in i.date_time), i.compress_type, i.file_size))\n";
    // The system's interpreter starts faster than a user-level shim.
    std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    auto [status, out] = run(python + " -c " + shellQuote(script) + " " + shellQuote(archive));
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::string localStamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // DOS times have a resolution of two seconds.
    return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" +
           std::to_string(tm.tm_mday) + "-" + std::to_string(tm.tm_hour) + "-" +
           std::to_string(tm.tm_min) + "-" + std::to_string(tm.tm_sec / 2 * 2);
}

TEST_F(ZipTest, WritesDeflatedEntriesNamedAsGivenAndDatedInLocalTime) {
    std::filesystem::create_directory("sub");
    writeFile("index.html", "<html>hello</html>\n");
    writeFile("sub/page.html", std::string(1000, 'x'));
    // Exactly one full chunk: the copy stops at the following empty read.
    std::string chunk;
    for (int i = 0; i < 65536; ++i) chunk += static_cast<char>('a' + i % 26);
    writeFile("chunk.bin", chunk);

    const std::time_t t1 = 1700000000, t2 = 1262347201;
    interp.eval({"zip", "open", "site.zip"});
    interp.eval({"zip", "add", "index.html", static_cast<long>(t1)});
    interp.eval({"zip", "add", "sub/page.html", static_cast<long>(t2)});
    interp.eval({"zip", "add", "chunk.bin", static_cast<long>(t1)});
    EXPECT_EQ(interp.eval({"zip", "close"}), "");

    EXPECT_EQ(listEntries("site.zip"),
              "index.html|" + localStamp(t1) + "|8|19\n" +
              "sub/page.html|" + localStamp(t2) + "|8|1000\n" +
              "chunk.bin|" + localStamp(t1) + "|8|65536\n");
    auto [status, out] = run("unzip -t site.zip");
    EXPECT_EQ(status, 0) << out;
    auto [catStatus, content] = run("unzip -p site.zip chunk.bin");
    EXPECT_EQ(catStatus, 0);
    EXPECT_EQ(content, chunk);
    // Nothing but the archive and the added files is left in the folder.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    EXPECT_EQ(files, 3);  // index.html, chunk.bin, site.zip
}

TEST_F(ZipTest, EarlyDatesAndNamesBeyondAsciiReadRightInOtherReaders) {
    // Names as the interpreter holds them: an accent, and an emoji (a surrogate pair inside).
    const std::string accent = "caf\xC3\xA9.html";
    const std::string emoji = "cup " + kEmojiInternal + ".html";
    writeFile(accent, "a");
    writeFile("cup \xF0\x9F\x98\x80.html", "b");  // the file on disk, named in UTF-8
    writeFile("plain.html", "c");
    interp.eval({"zip", "open", "site.zip"});
    interp.eval({"zip", "add", accent, 0});
    interp.eval({"zip", "add", emoji, -86400L * 365});
    interp.eval({"zip", "add", "plain.html", 1700000000L});
    interp.eval({"zip", "close"});

    // A date before 1980 (the first the format holds) is stored as 1980-01-01 00:00:00; names
    // beyond ASCII carry the UTF-8 flag, plain ones do not.
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print('%s|%s|%d' % (ascii(i.filename), '-'.join(str(x) for x in i.date_time), i.flag_bits >> 11 & 1))\n";
    auto [status, out] = run("python3 -c " + shellQuote(script) + " site.zip");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "'caf\\xe9.html'|1980-1-1-0-0-0|1\n"
                   "'cup \\U0001f600.html'|1980-1-1-0-0-0|1\n"
                   "'plain.html'|" + localStamp(1700000000) + "|0\n");
    auto [testStatus, testOut] = run("unzip -t site.zip");
    EXPECT_EQ(testStatus, 0) << testOut;
    // unzip lists the names as they were written, in UTF-8.
    auto [listStatus, listing] = run("unzip -l site.zip");
    EXPECT_EQ(listStatus, 0) << listing;
    EXPECT_NE(listing.find(" caf\xC3\xA9.html\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" cup \xF0\x9F\x98\x80.html\n"), std::string::npos) << listing;
}

TEST_F(ZipTest, ANewArchiveReplacesAnExistingFile) {
    writeFile("site.zip", "not an archive at all, and longer than the new one will be ...........");
    writeFile("a.txt", "a");
    interp.eval({"zip", "open", "site.zip"});
    interp.eval({"zip", "add", "a.txt", 0});
    interp.eval({"zip", "close"});
    EXPECT_EQ(listEntries("site.zip").substr(0, 6), "a.txt|");
    EXPECT_EQ(run("unzip -t site.zip").first, 0);
}

TEST_F(ZipTest, SubcommandsAcceptUniqueAbbreviations) {
    writeFile("a.txt", "a");
    interp.eval({"zip", "o", "short.zip"});
    interp.eval({"zip", "ad", "a.txt", 1700000000});
    interp.eval({"zip", "cl"});
    EXPECT_EQ(run("unzip -t short.zip").first, 0);
}

TEST_F(ZipTest, UsageErrorsUseTheInterpretersForm) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"zip"}, "wrong # args: should be \"zip cmd ?arg ...?\""},
        {{"zip", "open"}, "wrong # args: should be \"zip open filename\""},
        {{"zip", "o"}, "wrong # args: should be \"zip open filename\""},
        {{"zip", "add"}, "wrong # args: should be \"zip add filename time\""},
        {{"zip", "add", "a.txt"}, "wrong # args: should be \"zip add filename time\""},
        {{"zip", "append", "x"}, "bad command \"append\": must be open, add, or close"},
        {{"zip", ""}, "ambiguous command \"\": must be open, add, or close"},
    };
    for (const Case& c : cases) {
        std::vector<tcl::Obj> words(c.words.begin(), c.words.end());
        try {
            tcl::eval(interp, words);
            ADD_FAILURE() << "no error for " << tcl::joinList(c.words);
        } catch (const tcl::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << tcl::joinList(c.words);
        }
    }
    EXPECT_FALSE(host::zipIsOpen());
}

TEST_F(ZipTest, ArchiveStateErrors) {
    writeFile("a.txt", "a");
    EXPECT_EQ(interp.error({"zip", "add", "a.txt", 0}), "no zip opened");
    EXPECT_EQ(interp.error({"zip", "close"}), "no zip opened");
    EXPECT_EQ(interp.error({"zip", "open", "missing-folder/site.zip"}), "cannot open zip");
    EXPECT_FALSE(host::zipIsOpen());

    interp.eval({"zip", "open", "one.zip"});
    EXPECT_EQ(interp.error({"zip", "open", "two.zip"}), "already an archive opened");
    EXPECT_EQ(interp.error({"zip", "add", "a.txt", "noon"}), "expected integer but got \"noon\"");
    interp.eval({"zip", "add", "a.txt", 0});
    interp.eval({"zip", "close"});
    EXPECT_FALSE(std::filesystem::exists("two.zip"));
    EXPECT_EQ(run("unzip -t one.zip").first, 0);
}

TEST_F(ZipTest, AFileThatCannotBeAddedLeavesTheArchiveUsable) {
    writeFile("good.txt", "good");
    std::filesystem::create_directory("folder");
    interp.eval({"zip", "open", "site.zip"});
    EXPECT_EQ(interp.error({"zip", "add", "missing.txt", 0}), "cannot open file to add");
    // A folder opens but cannot be read.
    EXPECT_EQ(interp.error({"zip", "add", "folder", 0}), "error reading file");
    interp.eval({"zip", "add", "good.txt", 0});
    interp.eval({"zip", "close"});
    std::string entries = listEntries("site.zip");
    EXPECT_EQ(entries.find("missing.txt"), std::string::npos) << entries;
    EXPECT_NE(entries.find("good.txt|"), std::string::npos) << entries;
}

TEST_F(ZipTest, AFailedCloseForgetsTheArchiveAndANewOneCanBeOpened) {
    writeFile("a.txt", "a");
    // The target is a folder: the finished archive cannot take its place.
    std::filesystem::create_directory("target.zip");
    interp.eval({"zip", "open", "target.zip"});
    interp.eval({"zip", "add", "a.txt", 0});
    EXPECT_EQ(interp.error({"zip", "close"}), "cannot close zip");
    EXPECT_FALSE(host::zipIsOpen());
    EXPECT_TRUE(std::filesystem::is_directory("target.zip"));

    interp.eval({"zip", "open", "again.zip"});
    interp.eval({"zip", "add", "a.txt", 0});
    interp.eval({"zip", "close"});
    EXPECT_EQ(run("unzip -t again.zip").first, 0);
    // No temporary file of the failed archive stays behind.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().find("target.zip."), std::string::npos) << e.path();
    // Nor of the finished ones.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

}  // namespace
}  // namespace qz::test
