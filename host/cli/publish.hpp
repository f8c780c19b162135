#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli publish FILE.ska [OUTDIR] [--pref FILE] [--upload URL ...]: the whole results site,
// headless, with the site's settings (logo, e-mail, pages written) of a settings file when one
// is given, sent to the club's web server with --upload.
class PublishCommand : public Command {
public:
    std::string name() const override { return "publish"; }
    std::string summary() const override {
        return "write the results web site and its archive (default folder: web beside the file); with --upload, "
               "send it to the web server (the password from the environment variable QZ_UPLOAD_PASSWORD)";
    }
    void declare(CLI::App& app) override;
    int run(std::ostream& out, std::ostream& err) override;

private:
    std::string file_, outDir_, prefs_;
    std::string uploadUrl_, uploadUser_, hostKey_, keyFile_;
};

}  // namespace qz::cli
