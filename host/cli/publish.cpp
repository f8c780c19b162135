// qzcli publish FILE.ska [OUTDIR]: reads the event and writes the results site into OUTDIR
// (default: the folder "web" beside the event file), with the copy of the event file and the
// ZIP archive, exactly as the web tab of the print dialog does.
#include "host/cli/publish.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_site.hpp"
#include "output/html/html_upload.hpp"
#include "platform/platform.hpp"

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace qz::cli {

int PublishCommand::run(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    // --upload URL [--user NAME] [--host-key SHA256]: the written site is then sent to the web
    // server. The password is never an argument (other users see the command line): it comes
    // from the environment variable QZ_UPLOAD_PASSWORD.
    std::vector<std::string> args;
    output::html::UploadTarget upload;
    for (size_t i = 0; i < given.size(); ++i) {
        const std::string& a = given[i];
        if ((a == "--upload" || a == "--user" || a == "--host-key") && i + 1 < given.size()) {
            (a == "--upload" ? upload.url : a == "--user" ? upload.user : upload.hostKey) = given[++i];
        } else if (a.rfind("--", 0) == 0) {
            err << "usage: qzcli publish " << usage() << "\n";
            return 2;
        } else {
            args.push_back(a);
        }
    }
    if (const char* password = std::getenv("QZ_UPLOAD_PASSWORD")) upload.password = password;
    if (args.empty() || args.size() > 2) {
        err << "usage: qzcli publish " << usage() << "\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string& file = args[0];
    // A file that cannot be read (missing, a folder, a device) is refused by the load itself,
    // with the system's reason, as the window refuses it.
    std::string outDir = args.size() > 1 ? args[1] : platform::fromPath(fs::absolute(platform::toPath(file)).parent_path() / "web");
    Tcl_Interp* interp = newInterpreter({});
    int status = 0;
    try {
        output::html::registerCommands(interp);
        // A file that is not a competition file has been reported by the load itself.
        if (tcl::eval(interp, {"::skating::io:load", file}).str() != "1") {
            Tcl_DeleteInterp(interp);
            return 1;
        }
        guiRecord(interp).set("pref:print:html:outputdir", outDir);
        output::html::Report report = output::html::publish(interp, outDir);
        for (const auto& [label, reason] : report.failed) {
            err << "qzcli publish: the pages of \"" << label << "\" failed: " << reason << "\n";
            status = 1;
        }
        out << "published " << report.pages << " pages to " << platform::fromPath(fs::absolute(platform::toPath(outDir))) << "/index.html\n";
        if (!upload.url.empty()) {
            const std::vector<std::string> files = output::html::siteFiles(outDir);
            std::string error = output::html::uploadFiles(upload, outDir, files);
            if (!error.empty()) {
                err << "qzcli publish: the upload to " << upload.url << " failed: " << error << "\n";
                status = 1;
            } else {
                out << "uploaded " << files.size() << " files to " << upload.url << "\n";
            }
        }
    } catch (const std::exception& e) {
        err << "qzcli publish: " << e.what() << "\n";
        status = 1;
    }
    Tcl_DeleteInterp(interp);
    return status;
}

}  // namespace qz::cli
