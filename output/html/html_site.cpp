// Generation of the whole site, its archive, and the interpreter commands print:html:*.
#include "output/html/html_site.hpp"

#include "host/zip.hpp"
#include "model/display.hpp"
#include "model/file_writer.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_competition.hpp"
#include "output/html/html_data.hpp"
#include "output/html/html_live.hpp"
#include "output/html/html_serve.hpp"
#include "output/html/html_upload.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qz::output::html {

namespace fs = std::filesystem;

namespace {

// Copies `from` to `to` through a temporary file renamed over the target.
bool copyFile(const fs::path& from, const fs::path& to) {
    // Binary mode keeps image bytes untranslated on every platform. A source that cannot be opened
    // ends the call before the target is touched.
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    // The source is read whole into memory before any writing starts, so a target that replaces an
    // older copy is built from complete data.
    data << in.rdbuf();
    try {
        // A failed write is turned into false here. copySiteImages relies on that to go on to its
        // next root instead of ending the run.
        writeBytesAtomic(tcl::fromUtf8(platform::fromPath(to)), data.str());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Only the first "%s" is replaced, and the inserted value is not scanned again. With the pattern
// "No access to %s" and the value "/out" the result is "No access to /out"; a pattern without "%s"
// comes back unchanged and the value is lost.
std::string formatMessage(const std::string& pattern, const std::string& value) {
    std::string out = pattern;
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace

// Of `site`, only the interpreter and the output folder are used, so both must be set before the
// call. Nothing is reported back: an image or logo that cannot be copied is skipped.
void copySiteImages(Site& site, const std::vector<std::string>& imageRoots) {
    Tcl_Interp* interp = site.interp;
    // Images: relative to the current folder first, then to the program's folder.
    std::vector<std::string> roots = imageRoots;
    // The two default folders are used only when the caller names none; a list from the caller
    // replaces them and is not added to them.
    if (roots.empty()) {
        roots.push_back(platform::fromPath(fs::current_path()));
        // Roots are held as UTF-8, the form platform::toPath is given throughout, so the
        // interpreter's text is converted first.
        roots.push_back(tcl::toUtf8(tcl::getVar(interp, "pathExecutable")));
    }
    for (const auto& image : imageFiles()) {
        for (const auto& root : roots) {
            // Image names carry their "html/" folder, but the target keeps only the last part.
            // With the root "/opt/qz", "/opt/qz/html/dot.gif" is copied to "dot.gif" in the output
            // folder, which is the plain name the templates use in their img tags.
            fs::path from = platform::toPath(root) / image;
            std::error_code ec;
            // The search stops at the first root where the file exists and is also copied; after a
            // failed copy the next root is tried. The error_code form makes a path that cannot be
            // examined count as absent instead of throwing.
            if (fs::is_regular_file(from, ec) &&
                copyFile(from, platform::toPath(tcl::toUtf8(site.outDir)) / from.filename()))
                break;
        }
    }
    // The preference holds a path, and the logo lands in the output folder under its last
    // component alone. The result of the copy is ignored, so a missing logo does not stop the
    // generation.
    std::string logo = htmlPref(interp, "logo");
    if (!logo.empty())
        copyFile(platform::toPath(tcl::toUtf8(logo)),
                 platform::toPath(tcl::toUtf8(site.outDir)) / platform::toPath(platform::fileNameOf(tcl::toUtf8(logo))));
}

// Reads:  gui(pref:print:html:*), event(folders), every competition record
// Writes: the pages into outDir; the engine's result keys; dances:finale
Report generateSite(Tcl_Interp* interp, const std::string& outDir, const Progress& progress,
                    const std::vector<std::string>& imageRoots) {
    // Every page goes into a few folders: each is swept for stale temporaries once.
    file::WriteBatch batch;
    // This one object is handed to each page builder below, and its page count is read at the end
    // for the report.
    Site site;
    site.interp = interp;
    // Trailing slashes are dropped because names are joined with "/" later: "web//" becomes "web".
    // The size test keeps the root folder "/" as it is.
    site.outDir = outDir;
    while (site.outDir.size() > 1 && site.outDir.back() == '/') site.outDir.pop_back();
    site.onPage = progress.pages;
    // The navigation data is built once for the whole run. The site holds only a pointer to this
    // local, so the pointer must not be used after generateSite returns.
    NavCache nav = buildNavCache(interp);
    site.nav = &nav;
    Report report;

    // parseTemplates removes the last line end of a template, so it is put back for the file. The
    // page skeleton links to the style sheet by this exact name.
    writeFileAtomic(site.outDir + "/skating.css", templateText("stylesheet") + "\n");

    copySiteImages(site, imageRoots);

    // The event pages are built outside the try block further down: an exception here ends the
    // whole run, while one from a competition is only recorded.
    pageIndex(site);
    pageCouples(site);
    pageJudges(site);
    pagePanels(site);

    tcl::eval(interp, {"::skating::io:save", site.outDir + "/" + fileStem(htmlPref(interp, "dataFilename"))});

    // The pages for the user's own links are written only when their section has a title.
    std::string userTitle = htmlPref(interp, "user:title");
    if (!userTitle.empty()) {
        auto links = tcl::splitList(htmlPref(interp, "user:links"));
        // The list is read in pairs and the second item of each pair names the page. Five items
        // give two pages, from i = 0 and i = 2; the unpaired fifth is ignored.
        for (size_t i = 0; i + 1 < links.size(); i += 2) {
            std::string body = "\n\n\n\n\n\n<!-- INSERT YOUR DATA HERE -->\n\n\n\n\n\n";
            writePage(site, fileStem(links[i + 1]) + ".html", body, true);
        }
    }

    auto folders = eventRecord(interp).getList("folders");
    int done = 0;
    for (const auto& folder : folders) {
        // Each competition has its own try block, so one that fails is noted under its label and
        // the next one still runs. Pages it wrote before failing are not removed here.
        try {
            // Only the mode "ten" takes the first branch; any other value, an empty one included,
            // is treated as a normal competition.
            if (folderRecord(interp, folder).get("mode") == "ten") folderTen(site, folder);
            else folderNormal(site, folder);
        } catch (const std::exception& e) {
            report.failed.emplace_back(folderRecord(interp, folder).get("label"), e.what());
        }
        // Failed competitions count too, so the progress always reaches its total: with three
        // competitions of which the second fails, the callback gets (1, 3), (2, 3) and (3, 3). It
        // is called outside the try block, so an exception from it ends the run.
        ++done;
        if (progress.competitions) progress.competitions(done, static_cast<int>(folders.size()));
    }
    report.pages = site.pages;
    return report;
}

// Reads:  gui(pref:print:html:archiveFilename)
void writeArchive(Tcl_Interp* interp, const std::string& outDir) {
    // Names on disk are UTF-8; the zip command takes interpreter text.
    std::string archive = tcl::toUtf8(fileStem(htmlPref(interp, "archiveFilename")));
    fs::path dir = platform::toPath(tcl::toUtf8(outDir));
    std::error_code ec;
    // The old archive goes before the folder is listed, otherwise it would be packed into the new
    // one. With the error_code form, a first run without an archive is no error.
    fs::remove(dir / platform::toPath(archive), ec);
    std::vector<std::string> files;
    // The listing does not go into subfolders, and the folder must exist, since this constructor
    // throws when it cannot be opened.
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = platform::fromPath(entry.path().filename());
        // A site written into the event's folder never carries the event's access codes or
        // journal in its archive.
        if (!isPublishedFile(name) || !entry.is_regular_file()) continue;
        files.push_back(name);
    }
    // Directory order is unspecified; sorting gives the same entry order for the same set of
    // files.
    std::sort(files.begin(), files.end());
    // The archive is written under a hidden name beside it and renamed once complete; entries
    // are the plain file names.
    const std::string folder = platform::fromPath(dir);
    std::vector<host::ArchiveFile> entries;
    for (const auto& name : files) {
        // A file whose time cannot be read is still archived, with the time 0.
        long long modified = 0;
        long secs = platform::modificationTime(folder + "/" + name, modified) ? static_cast<long>(modified) : 0;
        entries.push_back({name, secs});
    }
    // An empty string means success; any other text is the reason and becomes the message of the
    // exception.
    std::string error = host::writeArchive(folder + "/" + archive, folder, entries);
    if (!error.empty()) throw tcl::Error(error);
}

// The flag is cleared first so that a value left by the caller cannot survive. It is set only for
// a folder that exists but refuses writing; the other problems are told by the returned text
// alone.
std::string checkOutputDir(const std::string& outDir, bool& unwritable) {
    unwritable = false;
    if (outDir.empty()) return "no output folder";
    std::error_code ec;
    // The error code is not looked at: the directory test that follows decides, and it also
    // accepts a folder that was already there.
    fs::create_directories(platform::toPath(outDir), ec);
    if (!fs::is_directory(platform::toPath(outDir), ec)) return "cannot create \"" + outDir + "\"";
    if (!platform::canWriteFolder(outDir)) {
        unwritable = true;
        return "cannot write \"" + outDir + "\"";
    }
    return {};
}

Report publish(Tcl_Interp* interp, const std::string& outDir, const Progress& progress) {
    bool unwritable = false;
    std::string problem = checkOutputDir(outDir, unwritable);
    // The flag is tested first because the returned text is also filled in that case, and this way
    // the user gets the interpreter's own wording.
    if (unwritable) throw tcl::Error(formatMessage(text(interp, "dlg:cannotWrite"), outDir));
    if (!problem.empty()) throw tcl::Error(problem);
    Report report = generateSite(interp, outDir, progress);
    // The archive packs what lies in the folder, so it has to come after the generation. Failed
    // competitions do not prevent it; they are left in the report for the caller.
    writeArchive(interp, outDir);
    return report;
}

namespace {

// An index past the end gives an empty string, which is how the commands below read their optional
// arguments without a check of their own.
std::string arg(std::span<Tcl_Obj* const> objv, size_t i) { return i < objv.size() ? tcl::Obj(objv[i]).str() : std::string(); }

// A last word without a partner is dropped: with six words and from = 3, words 3 and 4 form a pair
// and word 5 is ignored.
Pairs pairsFrom(std::span<Tcl_Obj* const> objv, size_t from) {
    Pairs pairs;
    for (size_t i = from; i + 1 < objv.size(); i += 2) pairs.emplace_back(arg(objv, i), arg(objv, i + 1));
    return pairs;
}

// A site writing into pref:print:html:outputdir, for the page commands.
Site siteOf(Tcl_Interp* interp) {
    // Only the interpreter and the folder are set. Unlike in generateSite, there is no prepared
    // navigation, no page callback and no trimming of trailing slashes.
    Site site;
    site.interp = interp;
    site.outDir = htmlPref(interp, "outputdir");
    return site;
}

// A progress callback given as a command prefix: called with "competitions done total" or
// "pages count".
Progress progressOf(Tcl_Interp* interp, const std::string& prefix) {
    // Without a prefix both callbacks stay empty, so callers must test them before calling, as
    // generateSite does for the competitions.
    Progress p;
    if (prefix.empty()) return p;
    // The prefix is split once and the words are captured by value, since the callbacks outlive
    // this call. The interpreter is captured as a plain pointer and must outlive them.
    auto words = tcl::splitList(prefix);
    p.competitions = [interp, words](int done, int total) {
        // With the prefix "show .bar", the second of five competitions evaluates "show .bar
        // competitions 2 5".
        std::vector<tcl::Obj> cmd(words.begin(), words.end());
        cmd.emplace_back("competitions");
        cmd.emplace_back(done);
        cmd.emplace_back(total);
        tcl::eval(interp, cmd);
    };
    p.pages = [interp, words](int pages) {
        std::vector<tcl::Obj> cmd(words.begin(), words.end());
        cmd.emplace_back("pages");
        cmd.emplace_back(pages);
        tcl::eval(interp, cmd);
    };
    return p;
}

// Shows a message box through the interpreter's display (stderr without a window).
void tellUser(Tcl_Interp* interp, const std::string& titleKey, const std::string& message, const char* icon) {
    // The title is a key to look up, while the message is shown as given, so callers format it
    // first.
    display(interp).message(icon, text(interp, titleKey), message);
}

}  // namespace

void registerCommands(Tcl_Interp* interp) {
    registerLiveCommands(interp);
    registerUploadCommands(interp);
    registerSiteRoutes();
    // Once per interpreter, however often the commands are registered.
    if (!Tcl_GetAssocData(interp, "qz::html::site-listener", nullptr)) {
        // The interpreter pointer serves only as a non-null marker: a stored null could not be
        // told from a missing entry. Nothing is owned, hence no delete procedure.
        Tcl_SetAssocData(interp, "qz::html::site-listener", nullptr, interp);
        // The upload switch is read at each change, not at registration, so turning uploads on or
        // off later takes effect with the next change.
        addLiveListener(interp, [interp](const LiveChange& change) {
            siteChanged(interp, change);
            if (uploadState(interp).on) queueUpload(interp, tcl::toUtf8(change.outDir), change.files);
        });
    }
    using tcl::Obj;
    using Args = std::span<Tcl_Obj* const>;
    auto define = [&](const std::string& name, tcl::Command body) { tcl::defineCommand(interp, "skating::" + name, std::move(body)); };

    define("print:html:subst", [](Tcl_Interp* ip, Args objv) -> Obj {
        // The count includes the command name itself, so 3 stands for the name, the template and
        // the body.
        if (objv.size() < 3) tcl::wrongArgs(ip, objv, 1, "template body ?placeholder value ...?");
        return Obj(subst(arg(objv, 1), arg(objv, 2), pairsFrom(objv, 3)));
    });
    define("print:html:append", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() < 4) tcl::wrongArgs(ip, objv, 1, "varName template body ?placeholder value ...?");
        std::string var = arg(objv, 1);
        // The variable is read, extended and written back, and the command also returns the whole
        // new text, not just the added part.
        std::string current = tcl::getVar(ip, var);
        append(current, arg(objv, 2), arg(objv, 3), pairsFrom(objv, 4));
        tcl::setVar(ip, var, Obj(current));
        return Obj(current);
    });
    auto generate = [](bool compressed) {
        // The flag is captured by value because the inner function is kept as a command long after
        // this call has ended.
        return [compressed](Tcl_Interp* ip, Args objv) -> Obj {
            if (objv.size() < 3) tcl::wrongArgs(ip, objv, 1, "file template ?placeholder value ...?");
            Site site = siteOf(ip);
            generatePage(site, fileStem(arg(objv, 1)), arg(objv, 2), pairsFrom(objv, 3), compressed);
            return Obj("");
        };
    };
    define("print:html:generatepage", generate(false));
    define("print:html:generatepageCompressed", generate(true));
    define("print:html:formatComment", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "text");
        return Obj(formatComment(arg(objv, 1)));
    });
    define("print:html:navigation", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "file");
        return Obj(navigation(ip, arg(objv, 1)));
    });
    define("print:html:main:title", [](Tcl_Interp* ip, Args) -> Obj { return Obj(mainTitle(ip)); });
    define("print:html:folder:title", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "competition");
        return Obj(folderTitle(ip, arg(objv, 1)));
    });
    define("print:html:summary:nav", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 3) tcl::wrongArgs(ip, objv, 1, "competition current");
        return Obj(summaryNav(ip, arg(objv, 1), arg(objv, 2)));
    });
    define("print:html:list:judges", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "judges");
        return Obj(listJudges(ip, tcl::splitList(arg(objv, 1))));
    });
    define("print:html:list:couples", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() < 2 || objv.size() > 3) tcl::wrongArgs(ip, objv, 1, "couples ?competition?");
        // The command takes the couples first, the function takes the competition first. An
        // omitted competition is passed as an empty string.
        return Obj(listCouples(ip, arg(objv, 2), tcl::splitList(arg(objv, 1))));
    });
    define("print:html:attributesBlock", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 4) tcl::wrongArgs(ip, objv, 1, "competition title block");
        return Obj(attributesBlock(ip, arg(objv, 1), arg(objv, 2), arg(objv, 3)));
    });

    // Page builders writing into pref:print:html:outputdir.
    auto pageCommand = [&](const std::string& name, void (*build)(Site&)) {
        // Extra arguments are ignored here. Each call makes a fresh Site, so nothing carries over
        // from one page command to the next.
        define(name, [build](Tcl_Interp* ip, Args) -> Obj {
            Site site = siteOf(ip);
            build(site);
            return Obj("");
        });
    };
    pageCommand("print:html:index", pageIndex);
    pageCommand("print:html:couples", pageCouples);
    pageCommand("print:html:judges", pageJudges);
    pageCommand("print:html:panels", pagePanels);
    auto folderCommand = [&](const std::string& name, void (*build)(Site&, const std::string&)) {
        define(name, [build](Tcl_Interp* ip, Args objv) -> Obj {
            if (objv.size() != 2) tcl::wrongArgs(ip, objv, 1, "competition");
            Site site = siteOf(ip);
            build(site, arg(objv, 1));
            return Obj("");
        });
    };
    folderCommand("print:html:folder:normal", folderNormal);
    folderCommand("print:html:folder:ten", folderTen);
    folderCommand("print:html:finale", pageFinale);
    folderCommand("print:html:summary", summaries);
    folderCommand("print:html:summary:ten", summaryTen);
    define("print:html:round", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 3) tcl::wrongArgs(ip, objv, 1, "competition round");
        Site site = siteOf(ip);
        pageRound(site, arg(objv, 1), arg(objv, 2));
        return Obj("");
    });
    define("print:html:links", [](Tcl_Interp* ip, Args objv) -> Obj {
        if (objv.size() != 3) tcl::wrongArgs(ip, objv, 1, "competition round");
        return Obj(roundNavLinks(ip, arg(objv, 1), arg(objv, 2)));
    });

    // print:html ?progress?: every page into pref:print:html:outputdir; failed competitions are
    // reported one by one (dlg:cannotWeb) and generation goes on. Returns the pages written.
    define("print:html", [](Tcl_Interp* ip, Args objv) -> Obj {
        std::string out = htmlPref(ip, "outputdir");
        // The folder is neither checked nor created on this path and no archive is made;
        // print:html:doit does both.
        Report report = generateSite(ip, out, progressOf(ip, arg(objv, 1)));
        for (const auto& [label, reason] : report.failed)
            tellUser(ip, "dlg:error", formatMessage(text(ip, "dlg:cannotWeb"), label), "error");
        return Obj(report.pages);
    });
    // print:html:doit ?progress?: checks the folder, generates the site and the archive.
    // Returns 1 when the site was written, 0 when the folder was refused.
    define("print:html:doit", [](Tcl_Interp* ip, Args objv) -> Obj {
        std::string out = htmlPref(ip, "outputdir");
        bool unwritable = false;
        std::string problem = checkOutputDir(out, unwritable);
        // The two kinds of refusal are shown differently: an unwritable folder gets a message box,
        // an empty or impossible one only the bell. Both return 0 before anything is generated.
        if (unwritable) {
            tellUser(ip, "dlg:error", formatMessage(text(ip, "dlg:cannotWrite"), out), "error");
            return Obj(0);
        }
        if (!problem.empty()) {
            display(ip).bell();
            return Obj(0);
        }
        Report report = generateSite(ip, out, progressOf(ip, arg(objv, 1)));
        for (const auto& [label, reason] : report.failed)
            tellUser(ip, "dlg:error", formatMessage(text(ip, "dlg:cannotWeb"), label), "error");
        // If archiving throws, the command ends in an error and the closing message is not shown,
        // although the pages are already in the folder.
        writeArchive(ip, out);
        tellUser(ip, "dlg:information", formatMessage(text(ip, "dlg:webDone"), out + "/index.html"), "info");
        return Obj(1);
    });
}

}  // namespace qz::output::html
