// qzcli publish FILE.ska [OUTDIR] [--pref FILE]: reads the event and writes the results site
// into OUTDIR (default: the folder "web" beside the event file), with the copy of the event file
// and the ZIP archive, exactly as the web tab of the print dialog does. --pref reads a settings
// file (qz.pref's format) first, as qz reads qz.pref at start.
#include "host/cli/publish.hpp"

#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_page.hpp"
#include "output/html/html_site.hpp"
#include "output/html/html_upload.hpp"
#include "platform/platform.hpp"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace qz::cli {

void PublishCommand::declare(CLI::App& app) {
    app.add_option("FILE.ska", file_, "the competition file")->required();
    app.add_option("OUTDIR", outDir_, "the site's folder (default: web beside the file)");
    app.add_option("--pref", prefs_, "a settings file in the format of qz.pref (site logo, e-mail, pages)")
        ->type_name("FILE");
    app.add_option("--upload", uploadUrl_,
                   "after writing, send the site to sftp://, ftps://, ftp://, https:// (WebDAV) or file:// "
                   "(the password, never an argument, from QZ_UPLOAD_PASSWORD)")
        ->type_name("URL");
    app.add_option("--user", uploadUser_, "the login of --upload")->type_name("NAME");
    app.add_option("--host-key", hostKey_, "SFTP: the server's host key, SHA256 fingerprint as ssh-keygen -l shows it")
        ->type_name("SHA256");
    app.add_option("--key-file", keyFile_, "SFTP: a private key to log in with instead of the password")->type_name("FILE");
}

int PublishCommand::run(std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    const std::string& file = file_;
    // A file that cannot be read (missing, a folder, a device) is refused by the load itself,
    // with the system's reason, as the window refuses it.
    std::string outDir = !outDir_.empty() ? outDir_ : platform::fromPath(fs::absolute(platform::toPath(file)).parent_path() / "web");
    Tcl_Interp* interp = newInterpreter({});
    int status = 0;
    try {
        output::html::registerCommands(interp);
        if (!prefs_.empty())
            if (std::string refused = readSettingsFile(interp, prefs_); !refused.empty())
                throw tcl::Error("cannot read the settings file \"" + prefs_ + "\": " + refused);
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
        if (!uploadUrl_.empty()) {
            output::html::UploadTarget to{uploadUrl_, uploadUser_, "", hostKey_, keyFile_};
            // Other users of the machine see a command's arguments: the password is never one.
            if (const char* password = std::getenv("QZ_UPLOAD_PASSWORD")) to.password = password;
            const std::vector<std::string> files = output::html::siteFiles(outDir);
            if (std::string error = output::html::uploadFiles(to, outDir, files); !error.empty()) {
                err << "qzcli publish: the upload to " << uploadUrl_ << " failed: " << error << "\n";
                status = 1;
            } else {
                out << "uploaded " << files.size() << " files to " << uploadUrl_ << "\n";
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
