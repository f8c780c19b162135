// The event of the server's tests: tests/server/fixtures/marking.ska copied into a folder of
// its own and opened in a fresh interpreter, as qz opens a file.
//   folder1 "Adult Standard": semi of couples 11-22 (22 prequalified for the final), six
//           crosses asked, heats of six, adjudicators A B C, dances Waltz Tango; final empty.
//   folder2 "Adult Latin": final of couples 31-36, adjudicators A B C, dances Samba, Cha Cha.
//   Adjudicator D judges nothing.
#pragma once

#include "host/interp.hpp"
#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/record.hpp"
#include "tests/test_util.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qz::server::test {

namespace fs = std::filesystem;

class EventFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = qz::test::freshTestFolder("qz_server");
        file = (dir / "event.ska").string();
        fs::copy_file(fs::path(QZ_SOURCE_DIR) / "tests/server/fixtures/marking.ska", file);
        open();
    }
    void TearDown() override {
        if (interp) Tcl_DeleteInterp(interp);
        fs::remove_all(dir);
    }
    // A new interpreter on the file, as at the next start of the program.
    void open() {
        if (interp) Tcl_DeleteInterp(interp);
        interp = host::createInterpreter("test", {});
        file::HeadlessFileUi ui;
        ASSERT_TRUE(file::ioLoad(interp, file, ui).opened);
        guiRecord(interp).set("v:filename", file);
        guiRecord(interp).set("v:modified", 0);
    }
    Record folder(const std::string& id) { return folderRecord(interp, id); }
    std::string notes(const std::string& f, const std::string& round, const std::string& couple,
                      const std::string& dance) {
        return folder(f).get("notes:" + round + ":" + couple + ":" + dance);
    }

    Tcl_Interp* interp = nullptr;
    fs::path dir;
    std::string file;
};

}  // namespace qz::server::test
