// qzcli resave IN OUT: the batch form of opening a file and saving it under another name.
#include "host/cli/resave.hpp"

#include "model/file_reader.hpp"
#include "model/file_ui.hpp"
#include "model/file_writer.hpp"

#include <CLI/CLI.hpp>

#include <ostream>

namespace qz::cli {

void ResaveCommand::declare(CLI::App& app) {
    app.add_option("IN.ska", in_, "the competition file read")->required();
    app.add_option("OUT.ska", out_, "the file written (replaced only by a complete file)")->required();
}

int ResaveCommand::run(std::ostream& /*out: a resave prints nothing on success*/, std::ostream& err) {
    Tcl_Interp* interp = newInterpreter({});
    file::HeadlessFileUi ui;
    ui.echo = &err;
    int status = 0;
    try {
        file::LoadResult loaded = file::ioLoad(interp, in_, ui);
        if (!loaded.opened) {
            status = 1;
        } else if (!file::ioSave(interp, out_, ui)) {
            status = 1;  // the reason was printed through the ui
        }
    } catch (const std::exception& e) {
        err << "qzcli resave: " << e.what() << "\n";
        status = 1;
    }
    // The process ends here: tearing down the interpreter would only free, one by one, the
    // many thousand keys of a large event.
    return status;
}

}  // namespace qz::cli
