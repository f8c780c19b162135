// A small final on the records of a fresh interpreter, for the tests of the final's commands.
#pragma once

#include "host/interp.hpp"
#include "model/record.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qz::engine::testing {

using Marks = std::map<std::string, std::vector<std::string>>;  // couple -> marks

class FinalRecords : public ::testing::Test {
protected:
    void SetUp() override { interp = host::createInterpreter("test", {}); }
    void TearDown() override { Tcl_DeleteInterp(interp); }

    // A normal competition whose final has the couples, judges and per-dance marks given.
    Record final(const std::string& id, const std::vector<std::string>& couples,
                 const std::vector<std::string>& judges,
                 const std::vector<std::pair<std::string, Marks>>& dances) {
        Record rec = folderRecord(interp, id);
        rec.set("mode", "normal");
        rec.setList("couples:finale", couples);
        rec.setList("judges:finale", judges);
        std::vector<std::string> names;
        for (const auto& [dance, marks] : dances) {
            names.push_back(dance);
            for (const auto& [couple, m] : marks) rec.setList("notes:finale:" + couple + ":" + dance, m);
        }
        rec.setList("dances", names);
        return rec;
    }

    std::string eval(std::initializer_list<tcl::Obj> words) { return tcl::eval(interp, words).str(); }
    std::vector<std::string> list(const Record& rec, const std::string& key) { return rec.getList(key); }

    Tcl_Interp* interp = nullptr;
};

}  // namespace qz::engine::testing
