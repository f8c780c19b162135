// Shared helpers of the printing tests (tests/print) and of the tests that run qzcli print and
// qzcli results as built executables (tests/cli): the small event in a new interpreter, the
// jobs composed on it, texts found on a page, whole files and shell words.
#pragma once

#include "host/interp.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/print/jobs.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qz::test {

// While it lives, the process cannot write a file beyond `bytes`: the disk is full as the
// writer sees it (its write fails; the signal that would end the process is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &was_);
        rlimit small = was_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &was_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit was_{};
};

// tests/html/fixtures/small_event.ska read into an interpreter of its own for each test.
class SmallEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp = host::createInterpreter("test_print", {});
        tcl::eval(interp, {"::skating::io:load", std::string(QZ_SOURCE_DIR) + "/tests/html/fixtures/small_event.ska"});
    }
    void TearDown() override { Tcl_DeleteInterp(interp); }
    Record gui() { return guiRecord(interp); }
    Record folder(const std::string& id) { return folderRecord(interp, id); }

    // The job of the print dialog's `kind` for a competition and round.
    print::Job compose(const std::string& kind, const std::string& folder = {}, const std::string& round = {}) {
        print::Job job;
        EXPECT_TRUE(print::composeJob(interp, job, {kind, folder, round}));
        return job;
    }

    Tcl_Interp* interp = nullptr;
};

// The first text item of the page that reads `text`, or null.
inline const print::Item* findText(const print::Page& page, const std::string& text) {
    for (const print::Item& it : page.items())
        if (it.kind == print::Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// The page's texts in drawing order, each followed by "|".
inline std::string joined(const print::Page& page) {
    std::string out;
    for (const auto& t : page.texts()) out += t + "|";
    return out;
}

}  // namespace qz::test
