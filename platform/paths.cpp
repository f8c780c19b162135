// Path text rules and the choice of folders, the same on every system.
#include "platform/platform.hpp"

namespace qz::platform {

namespace {

// Splits path text by the separator rules of either style, and decides where a file kept beside
// the program is read and written. The splitting functions look only at the text, so Windows paths
// can be taken apart on any system by passing the style. The folder functions ask canWriteFolder
// afresh on each call and turn to the user's folder when the program's is closed to writing. The
// last group chooses between that fallback and the plain program folder through
// kUserFolderFallback, or searches for a script library.
bool hasDrive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

bool isSeparator(char c, PathStyle style) { return c == '/' || (style == PathStyle::Windows && c == '\\'); }

std::size_t lastSeparator(std::string_view path, PathStyle style) {
    return style == PathStyle::Windows ? path.find_last_of("/\\") : path.rfind('/');
}

std::string folderOf(std::string_view path, PathStyle style) {
    std::size_t pos = lastSeparator(path, style);
    if (pos == std::string_view::npos) {
        // "C:name" is relative to the current folder of drive C.
        if (style == PathStyle::Windows && hasDrive(path)) return std::string(path.substr(0, 2));
        return ".";
    }
    // For "/name" the separator is at 0, and cutting there would give an empty string instead of
    // the root.
    if (pos == 0) return std::string(path.substr(0, 1));
    // The root of a drive keeps its separator: "C:" alone would mean the drive's current folder.
    if (style == PathStyle::Windows && pos == 2 && hasDrive(path)) return std::string(path.substr(0, 3));
    return std::string(path.substr(0, pos));
}

std::string fileNameOf(std::string_view path, PathStyle style) {
    std::size_t pos = lastSeparator(path, style);
    if (pos == std::string_view::npos) {
        // The counterpart of folderOf: "C:name" splits into "C:" and "name".
        if (style == PathStyle::Windows && hasDrive(path)) return std::string(path.substr(2));
        return std::string(path);
    }
    return std::string(path.substr(pos + 1));
}

bool isAbsolute(std::string_view path, PathStyle style) {
    if (path.empty()) return false;
    if (style == PathStyle::Posix) return path[0] == '/';
    if (isSeparator(path[0], style)) return true;  // "\x" (current drive) and "\\server\share"
    // A drive alone is not enough: "C:x" depends on the current folder of drive C, while "C:/x"
    // does not.
    return hasDrive(path) && path.size() >= 3 && isSeparator(path[2], style);
}

std::string forwardSlashes(std::string path, PathStyle style) {
    if (style == PathStyle::Windows)
        for (char& c : path)
            if (c == '\\') c = '/';
    return path;
}

std::string writableFolder(const std::string& programFolder, const std::string& userFolder) {
    if (canWriteFolder(programFolder)) return programFolder;
    std::string own = userFolder.empty() ? userDataFolder() : userFolder;
    // With no user folder known the program's folder is returned although it failed the test, so
    // the caller's own write reports the error.
    if (own.empty()) return programFolder;
    makeFolders(own);
    return own;
}

std::string readableFile(const std::string& programFolder, const std::string& name, const std::string& userFolder) {
    std::string beside = programFolder + "/" + name;
    // The file itself is not checked here, so a missing one still gives a path and shows up when
    // the caller opens it.
    if (canWriteFolder(programFolder)) return beside;
    std::string own = userFolder.empty() ? userDataFolder() : userFolder;
    if (!own.empty() && exists(own + "/" + name)) return own + "/" + name;
    return beside;
}

std::string writableFile(const std::string& programFolder, const std::string& name, const std::string& userFolder) {
    std::string folder = writableFolder(programFolder, userFolder);
    std::string file = folder + "/" + name;
    // The copy is made only while the user has no file of that name, so a copy already changed by
    // the user is not overwritten. A failed copy lands in `ec` and the path is returned all the
    // same.
    if (folder != programFolder && !exists(file) && exists(programFolder + "/" + name)) {
        std::error_code ec;
        std::filesystem::copy_file(toPath(programFolder + "/" + name), toPath(file), ec);
    }
    return file;
}

std::string programWriteFolder(const std::string& programFolder) {
    return kUserFolderFallback ? writableFolder(programFolder) : programFolder;
}

std::string programReadFile(const std::string& programFolder, const std::string& name) {
    return kUserFolderFallback ? readableFile(programFolder, name) : programFolder + "/" + name;
}

std::string programDataFile(const std::string& programFolder, const std::string& name) {
    return kUserFolderFallback ? writableFile(programFolder, name) : programFolder + "/" + name;
}

std::string bundledLibrary(const std::string& programFolder, const std::string& name, const std::string& marker) {
    for (const std::string& base : {programFolder, programFolder + "/lib", programFolder + "/../lib"}) {
        std::string candidate = base + "/" + name;
        // The marker decides, so a folder with the right name but other contents is passed over
        // and the next place is tried.
        if (exists(candidate + "/" + marker)) {
            std::error_code ec;
            // Resolves the ".." of the third place: "/opt/qz/bin/../lib/tcl8.6" becomes
            // "/opt/qz/lib/tcl8.6". If that fails, the unresolved path is returned, which was just
            // found to exist.
            std::filesystem::path clean = std::filesystem::weakly_canonical(toPath(candidate), ec);
            return ec ? candidate : fromPath(clean);
        }
    }
    return "";
}

}  // namespace qz::platform
