// The compressed interpreter-side text: both inflation checks with their messages, and the
// definitions it gives every interpreter. The fatal paths' messages without a display.
#include "host/fatal.hpp"
#include "host/prelude.hpp"
#include "support.hpp"

#include <zlib.h>

#include <cstdlib>

namespace qz::test {
namespace {

// Packs a text in zlib format, to give inflateStoredText input made on the spot.
std::string deflateText(const std::string& text) {
    // The buffer is sized for the worst case, and compress then sets size to the length really
    // used. Without the resize below, the unused zero bytes would count as packed data.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    out.resize(size);
    return out;
}

// The pointer is valid only as long as the string lives and is not changed, so do not pass a
// temporary whose result is kept.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// The stored length must match exactly: the text has 22 bytes, so 21 and 23 are both refused
// although the data itself is intact.
TEST(StoredText, InflatesOnlyToTheStoredLength) {
    const std::string text = "namespace eval ::x {}\n";
    const std::string packed = deflateText(text);
    EXPECT_EQ(host::inflateStoredText(bytes(packed), packed.size(), text.size()), text);

    struct Case {
        const char* name;
        std::string data;
        std::size_t length;
        const char* message;
    };
    // The first changed byte follows the two-byte zlib header and so starts the deflate data; the
    // last one belongs to the Adler-32 checksum.
    std::string corrupt = packed;
    corrupt[2] = static_cast<char>(corrupt[2] ^ 0xff);
    corrupt[corrupt.size() - 1] = static_cast<char>(corrupt[corrupt.size() - 1] ^ 0xff);
    const std::vector<Case> cases = {
        {"longer than stored", packed, text.size() - 1, "Bad decompressed size !"},
        {"shorter than stored", packed, text.size() + 1, "Bad decompressed size !"},
        {"corrupt", corrupt, text.size(), "Error in decompression."},
        {"cut short", packed.substr(0, packed.size() / 2), text.size(), "Error in decompression."},
        {"empty", "", text.size(), "Error in decompression."},
    };
    for (const Case& c : cases) {
        try {
            host::inflateStoredText(bytes(c.data), c.data.size(), c.length);
            // Reached only if nothing was thrown; without it a case that wrongly succeeds would
            // pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const host::DecompressionError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

// The raw text is checked first, then its effect: a new interpreter already has the namespace, the
// arrays and the two plugin lists. Sorting is needed because array names come in no fixed order.
TEST(StoredText, GivesTheRecordsNamespaceHookListsAndCatalogue) {
    EXPECT_NE(host::preludeText().find("namespace eval ::skating"), std::string::npos);
    Interp interp;
    EXPECT_EQ(interp.script("namespace exists ::skating"), "1");
    EXPECT_EQ(interp.script("array exists ::msg"), "1");
    EXPECT_EQ(interp.script("array exists ::skating::gui"), "1");
    EXPECT_EQ(interp.script("lsort [array names ::skating::plugins]"), "IO print");
}

TEST(FatalPaths, WithoutADisplayTheMessagesGoToTheErrorStream) {
    // With a display the message would wait in a box: take the display away for this test.
    const char* display = std::getenv("DISPLAY");
    // Copied because unsetenv may make the pointer from getenv invalid. Afterwards the pointer
    // serves only to tell whether the variable was set.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    ::testing::internal::CaptureStderr();
    // No interpreter is passed, so the report has to work without one; the title comes out as the
    // first line.
    host::reportStartupFailure(nullptr, host::kDecompressionTitle, "Bad decompressed size !");
    std::string err = ::testing::internal::GetCapturedStderr();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(err, "Tcl Decompression\nBad decompressed size !\n");
}

// The panic runs in a child process, so neither the handler nor the removed DISPLAY reaches the
// other tests.
TEST(FatalPathsDeathTest, APanicEndsTheProcessWithStatusOne) {
    // This style starts the test program afresh for the child instead of only forking, which
    // matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The last argument is a regular expression, hence the escaped parentheses around the
    // formatted 42.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            host::installPanicHandler();
            Tcl_Panic("interpreter state %s (%d)", "broken", 42);
        },
        ::testing::ExitedWithCode(1), "Fatal Error in Wish\ninterpreter state broken \\(42\\)");
}

}  // namespace
}  // namespace qz::test
