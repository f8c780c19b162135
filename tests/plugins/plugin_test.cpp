// Plug-in files: the header, inflation with its bounds, evaluation and the error messages.
#include "plugins/plugin.hpp"

#include "../host/support.hpp"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <sys/stat.h>

namespace qz::test {
namespace {

// compressBound gives the worst-case size for the buffer. compress2 then sets size to the bytes
// really written, and the string is cut to that; without the cut, padding would count as part of
// the stream.
std::string compressText(const std::string& text, int level = 6) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), level) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

// Writes the lowest byte first whatever the byte order of the machine: 10 becomes 0a 00 00 00.
void putLittleEndian(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A plug-in file: header with the given sizes (by default the true ones), stream, trailer.
std::string pluginBytes(const std::string& stream, std::uint32_t c, std::uint32_t u, const std::string& trailer = "") {
    std::string out;
    putLittleEndian(out, c);
    putLittleEndian(out, u);
    return out + stream + trailer;
}

// A well-formed file: the length of the compressed stream, the length of the text, then the
// stream. Tests that need a wrong header call pluginBytes themselves.
std::string pluginFor(const std::string& text) {
    std::string stream = compressText(text);
    return pluginBytes(stream, static_cast<std::uint32_t>(stream.size()), static_cast<std::uint32_t>(text.size()));
}

class PluginTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir / name;
        writeFile(path, bytes);
        return path;
    }
    // Asks whether the variable exists instead of reading it, since reading an unset one would
    // raise an error.
    bool defined(const std::string& var) { return interp.eval({"info", "exists", var}) == "1"; }
    TempDir dir;
    Interp interp;
};

TEST_F(PluginTest, HookListsStartEmpty) {
    // The result shows both that the variable exists and that it is empty, so code can read the
    // list before a plug-in has added to it.
    EXPECT_EQ(interp.script("list [info exists ::skating::plugins(IO)] $::skating::plugins(IO)"), "1 {}");
    EXPECT_EQ(interp.script("list [info exists ::skating::plugins(print)] $::skating::plugins(print)"), "1 {}");
}

TEST_F(PluginTest, EvaluatesTheTextAtGlobalLevelAndReturnsItsResult) {
    const std::string text =
        "set loadedHere 1\n"
        "lappend skating::plugins(IO) {Import \"CSV\"} [list importCsv {a b}]\n"
        "lappend skating::plugins(print) Extra results extraSheet printExtra\n"
        "string toupper caf\u00e9";
    std::string path = write("good.qzp", pluginFor(text) + "trailing bytes are ignored");
    // The result is that of the script's last command. The accented letter gets its capital form
    // only if the text was decoded as UTF-8, not taken byte by byte.
    EXPECT_EQ(interp.eval({"load_plugin", path}), "CAF\u00c9");
    EXPECT_TRUE(defined("::loadedHere"));
    EXPECT_EQ(interp.script("set ::skating::plugins(IO)"), "{Import \"CSV\"} {importCsv {a b}}");
    EXPECT_EQ(interp.script("llength $::skating::plugins(print)"), "4");
}

TEST_F(PluginTest, AStreamShorterThanTheStatedLengthStillRuns) {
    const std::string text = "set short ok";
    std::string stream = compressText(text);
    // The text has 12 bytes but the header says 4096. The stated length is an upper limit, not an
    // exact size; a text longer than stated is refused in the next test.
    std::string path = write("short.qzp", pluginBytes(stream, static_cast<std::uint32_t>(stream.size()), 4096));
    EXPECT_EQ(interp.eval({"load_plugin", path}), "ok");
}

TEST_F(PluginTest, BadFilesAreRefusedWithoutRunningAnything) {
    const std::string text = "set ::ran 1";
    const std::string stream = compressText(text);
    const auto c = static_cast<std::uint32_t>(stream.size());
    const auto u = static_cast<std::uint32_t>(text.size());
    std::string corrupt = stream;
    // One change hits the middle of the data, the other the last byte, which belongs to the
    // checksum closing a zlib stream.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x5a);
    corrupt[corrupt.size() - 1] = static_cast<char>(corrupt[corrupt.size() - 1] ^ 0x5a);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The sizes fit each case. For the stream cut short, the header gives the shortened length, so
    // comparing it with the file finds nothing wrong and inflation itself has to notice the
    // missing end.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"header cut short", std::string("\x05\x00\x00", 3)},
        {"corrupt stream", pluginBytes(corrupt, c, u)},
        {"stream longer than the file", pluginBytes(stream, c + 1, u)},
        {"stream cut short", pluginBytes(stream.substr(0, stream.size() - 3), c - 3, u)},
        {"text longer than stated", pluginBytes(stream, c, u - 1)},
        {"not a zlib stream", pluginBytes("plain text", 10, 10)},
    };
    // All cases share one interpreter, so ::ran would stay set for the later ones if a bad file
    // were ever run.
    for (const Case& k : cases) {
        std::string path = write("bad.qzp", k.bytes);
        EXPECT_EQ(interp.error({"load_plugin", path}), "can not load plugin") << k.name;
        EXPECT_FALSE(defined("::ran")) << k.name;
    }
}

TEST_F(PluginTest, ATextBeyondTheBoundIsRefusedWhateverTheHeaderSays) {
    // 64 MiB and one byte of blanks compress to a small stream; the header claims 4 GiB - 1.
    std::string text(plugins::kMaxPluginText + 1, ' ');
    std::string stream = compressText(text, Z_BEST_SPEED);
    text.clear();
    // The stated length allows far more than the text holds, which leaves kMaxPluginText as the
    // limit that refuses it.
    std::string path = write("bomb.qzp", pluginBytes(stream, static_cast<std::uint32_t>(stream.size()), 0xffffffffu));
    EXPECT_EQ(interp.error({"load_plugin", path}), "can not load plugin");
}

TEST_F(PluginTest, AMissingFileCannotBeOpened) {
    // A file that cannot be opened has its own message, apart from "can not load plugin" for bad
    // contents.
    EXPECT_EQ(interp.error({"load_plugin", dir / "absent.qzp"}), "can not open plugin");
    EXPECT_EQ(interp.error({"load_plugin"}), "wrong # args: should be \"load_plugin filename\"");
}

TEST_F(PluginTest, OnlyRegularFilesAreReadAndNothingHangsOrThrows) {
    // A folder, a device that never runs dry, a FIFO without a writer, and links to them.
    std::filesystem::create_directory(dir / "folder.qzp");
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so such an
    // open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.qzp").c_str(), 0600), 0);
    // Following the links leads to a folder and a device, so what counts is the kind of the
    // target, not of the link.
    std::filesystem::create_symlink(dir / "folder.qzp", dir / "to-folder.qzp");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.qzp");
    for (const std::string& path : {dir / "folder.qzp", std::string("/dev/zero"), dir / "pipe.qzp",
                                   dir / "to-folder.qzp", dir / "zero.qzp"}) {
        EXPECT_EQ(interp.error({"load_plugin", path}), "can not open plugin") << path;
        // As a plug-in would call it: the failure is an ordinary interpreter error.
        EXPECT_EQ(interp.script("catch {load_plugin " + path + "} m; set m"), "can not open plugin");
    }
}

TEST_F(PluginTest, AHeaderAnnouncingMoreThanTheFileHoldsReadsNothingMore) {
    // C is checked against the file's real size before any stream byte is read.
    const std::string stream = compressText("set ::ran 1");
    // The text length of 11 is correct, so the stream length is the only wrong value in the
    // header.
    std::string path = write("long.qzp", pluginBytes(stream, 0xfffffff0u, 11));
    EXPECT_EQ(interp.error({"load_plugin", path}), "can not load plugin");
    EXPECT_FALSE(defined("::ran"));
}

TEST_F(PluginTest, AFailingScriptKeepsItsOwnMessageAndWhatItDefinedBefore) {
    // The error sits between two assignments, so the variables show how far the script got.
    std::string path = write("fails.qzp", pluginFor("set ::before 1\nerror {plug-in says no}\nset ::after 1"));
    ::testing::internal::CaptureStderr();
    std::string message = interp.error({"load_plugin", path});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "plug-in says no");
    // The general line goes to standard error, while the caller receives the script's own message.
    EXPECT_EQ(err, "can not run the plugin\n");
    // Nothing is rolled back: what ran before the error stays in the interpreter.
    EXPECT_TRUE(defined("::before"));
    EXPECT_FALSE(defined("::after"));
    EXPECT_NE(interp.eval({"set", "::errorInfo"}).find("plug-in says no"), std::string::npos);
}

TEST_F(PluginTest, InflatePluginTakesTheBytesAfterTheHeader) {
    // The argument is the whole file content, header included.
    EXPECT_EQ(plugins::inflatePlugin(pluginFor("puts hi")), "puts hi");
    // An empty text is valid. Its stream still has zlib's own framing, while the stated text
    // length is 0.
    EXPECT_EQ(plugins::inflatePlugin(pluginFor("")), "");
}

}  // namespace
}  // namespace qz::test
