// Tests that use the interpreter's list functions without creating an interpreter still need
// the library initialised once per process (ctest runs each test in a process of its own).
#include <tcl.h>

#include <gtest/gtest.h>

namespace {
class TclLibrary : public ::testing::Environment {
public:
    void SetUp() override { Tcl_FindExecutable(nullptr); }
};
const auto* const tclLibrary = ::testing::AddGlobalTestEnvironment(new TclLibrary);
}  // namespace
