#pragma once
#include "host/cli/command.hpp"

namespace qz::cli {

// qzcli publish FILE.ska [OUTDIR]: the whole results site, headless.
class PublishCommand : public Command {
public:
    std::string name() const override { return "publish"; }
    std::string usage() const override { return "FILE.ska [OUTDIR] [--upload URL [--user NAME] [--host-key SHA256]]"; }
    std::string summary() const override {
        return "write the results web site and its archive (default folder: web beside the file); with --upload,\n"
               "      send it to sftp://, ftps://, ftp://, https:// (WebDAV) or file:// (password: QZ_UPLOAD_PASSWORD)";
    }
    int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override;
};

}  // namespace qz::cli
