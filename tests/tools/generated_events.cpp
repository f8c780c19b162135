// Writes the made-up events of the printing tests (tests/print/generated_events.hpp) as event
// files, to print and look at:
//   qz_generated_events DIR     writes DIR/<name>.ska for each event
#include "host/interp.hpp"
#include "tests/print/generated_events.hpp"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qz_generated_events DIR\n";
        return 2;
    }
    for (const qz::test::GeneratedEvent& e : qz::test::generatedEvents()) {
        Tcl_Interp* interp = qz::host::createInterpreter("qz_generated_events", {});
        const std::string path = std::string(argv[1]) + "/" + e.name + ".ska";
        qz::file::writeFileAtomically(path, qz::test::generatedEventText(interp, e));
        std::cout << path << "\n";
        Tcl_DeleteInterp(interp);
    }
    return 0;
}
