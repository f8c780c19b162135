/*
 * Builds the shared parts of the site's pages and writes finished pages to the output folder. Body
 * text goes through writePage, which adds the navigation column, then generatePage, which fills a
 * template and converts the result to UTF-8, and then writeSiteFile, which may skip an unchanged
 * file. The names made by fileStem and pageFile tie it together: links, selected entries and page
 * titles are all found by comparing a page's file name with names built the same way. The Site
 * object carries the state of a run: folder, navigation cache, text to prepend, page count and
 * list of written files.
 */
#include "output/html/html_page.hpp"
#include "platform/platform.hpp"

#include "model/file_writer.hpp"
#include "model/identifiers.hpp"
#include "model/record.hpp"
#include "model/tcl.hpp"
#include "output/html/html_data.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace qz::output::html {

namespace fs = std::filesystem;

// Class, attributes and content go in as they stand, so the caller escapes plain text first. Empty
// class or attributes leave no trace in the tag.
std::string td(const std::string& cls, const std::string& content, const std::string& attrs) {
    std::string out = "<td";
    if (!cls.empty()) out += " class=\"" + cls + "\"";
    if (!attrs.empty()) out += " " + attrs;
    return out + ">" + content + "</td>";
}

std::string escape(const std::string& text) {
    // A page holds no control character but tab and line ends: each other one, NUL included
    // (in the interpreter's text the two bytes C0 80), becomes the replacement character, as a
    // browser would show it.
    static const char* kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The range tests need the unsigned value: where char is signed, the bytes of a multi-byte
        // UTF-8 character are negative and would pass for control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u == 0xC0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            out += kReplacement;
            // Skips the second byte of the pair, so one NUL gives one replacement character and no
            // stray 80 byte is left in the page.
            ++i;
            continue;
        }
        if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) {
            out += kReplacement;
            continue;
        }
        // Both kinds of quote are replaced as well, so the result can stand inside a quoted
        // attribute and not just between tags; href relies on this.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Escaping comes first: done after the blanks were replaced, it would escape the ampersand of each
// non-breaking blank and the page would show the entity as text.
std::string escapeNoWrap(const std::string& text) {
    std::string e = escape(text), out;
    out.reserve(e.size() + 16);
    for (char c : e) {
        if (c == ' ') out += "&nbsp;";
        else out += c;
    }
    return out;
}

// A percent sign not followed by two hex digits is copied as it is, so "%4" at the end of the text
// stays "%4". A plus sign is not turned into a blank.
std::string decodePercent(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            // Both digits were checked above, so stoi cannot throw here.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Steps past the two digits, so a decoded percent sign is not decoded a second time:
            // "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Gives an empty text when the local time cannot be had, since the buffer starts out empty. The
// eight characters of a time such as 14:32:05 and the closing zero fit in its 16 bytes.
std::string clockTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char buf[16] = "";
    if (platform::localTime(now, local)) std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

std::string href(const std::string& file) {
    // Characters that would cut a link are percent-encoded; the rest is escaped like text.
    std::string out;
    // One pass over the original characters, so the percent sign of an inserted code is not
    // encoded again. The percent sign itself must be encoded, or a file really named "a%23.html"
    // would be requested as "a#.html".
    for (char c : file) {
        switch (c) {
            case '%': out += "%25"; break;
            case '#': out += "%23"; break;
            case '?': out += "%3F"; break;
            default: out += c;
        }
    }
    return escape(out);
}

// Turns the line ends, blanks and tabs of a comment into markup, so its layout survives both the
// browser and compress, which squeeze plain blanks. The text is escaped first, so the tags added
// here are the only ones in the result.
std::string formatComment(const std::string& comment) {
    std::string out;
    std::string e = escape(comment);
    for (size_t i = 0; i < e.size(); ++i) {
        char c = e[i];
        if (c == '\r') continue;
        if (c == '\n') {
            // An empty line (two line ends in a row) is a paragraph mark.
            size_t j = i + 1;
            // Looks past the carriage return of a CR LF line end, so "a", CR LF, CR LF, "b" gives
            // one paragraph mark just as two bare line feeds do.
            if (j < e.size() && e[j] == '\r') ++j;
            if (j < e.size() && e[j] == '\n') {
                out += "<p>";
                // Consumes the second line end too. A third one in a row is then judged afresh and
                // gives a line break of its own.
                i = j;
            } else {
                out += "<br>";
            }
        } else if (c == ' ') {
            out += "&nbsp;";
        } else if (c == '\t') {
            out += "&nbsp;&nbsp;&nbsp;&nbsp;";
        } else {
            out += c;
        }
    }
    return out;
}

// Replaces the characters that cannot stand in a file name, one underscore for each, so "a/b"
// becomes "a_b". The signs #, ? and % are kept here apart from ?, # and % handling in links, which
// href does by encoding them.
std::string fileStem(const std::string& part) {
    std::string out;
    for (char c : part) {
        bool bad = c == '/' || c == '\\' || c == ':' || c == '*' || c == '"' || c == '<' || c == '>' ||
                   c == '|' || static_cast<unsigned char>(c) < 32;
        out += bad ? '_' : c;
    }
    // A part made only of points would name a parent folder.
    if (out.find_first_not_of('.') == std::string::npos) out = std::string(out.size(), '_');
    return out;
}

// Only the folder is cleaned here; the suffix goes in as given, so callers that pass a round run
// it through fileStem first. Folder "12" with suffix "res" gives "12.res.html", and without a
// suffix "12.html".
std::string pageFile(const std::string& folder, const std::string& suffix) {
    std::string f = fileStem(folder);
    if (!suffix.empty()) f += "." + suffix;
    return f + ".html";
}

void writeFileAtomic(const std::string& path, const std::string& text) {
    // Pages are built from the interpreter's text: the file is real UTF-8.
    writeBytesAtomic(path, tcl::toUtf8(text));
}

void writeBytesAtomic(const std::string& path, const std::string& content) {
    // A synced temporary file renamed over the page, as the event file is written.
    try {
        file::writeFileAtomically(path, content);
    } catch (const file::WriteError& e) {
        // Turns the writer's exception into the interpreter's error type, with the path and the
        // system's reason in the message, so callers up to writePage have one kind of error to
        // expect from a failed write.
        throw tcl::Error("cannot write \"" + path + "\": " + std::strerror(e.error()));
    }
}

// Takes the final bytes, already in UTF-8, because they are compared with what is on disk. A
// skipped file is not added to site.written, so after a run with onlyChanged that list holds just
// the files that differed or were new.
void writeSiteFile(Site& site, const std::string& file, const std::string& bytes) {
    const std::string path = site.outDir + "/" + file;
    if (site.onlyChanged) {
        std::ifstream in(platform::toPath(tcl::toUtf8(path)), std::ios::binary | std::ios::ate);
        // The file was opened at its end, so the position is its size. A different size settles
        // the matter without reading the content; a file that is missing or cannot be read falls
        // through to the write.
        if (in && static_cast<size_t>(in.tellg()) == bytes.size()) {
            std::string old(bytes.size(), '\0');
            in.seekg(0);
            if (in.read(old.data(), static_cast<std::streamsize>(old.size())) && old == bytes) return;
        }
    }
    writeBytesAtomic(path, bytes);
    site.written.push_back(file);
}

// Works on characters and knows nothing of tags, so blanks inside attributes and preformatted text
// are squeezed as well. Blanks that must survive have to be non-breaking entities, as escapeNoWrap
// and formatComment make them.
std::string compress(const std::string& html) {
    // Runs of blanks and tabs become one blank; blanks at the start of a line go.
    std::string squeezed;
    squeezed.reserve(html.size());
    bool lineStart = true;
    for (size_t i = 0; i < html.size(); ++i) {
        char c = html[i];
        if (c == ' ' || c == '\t') {
            // The flag stays set while blanks are skipped, so a whole indent goes, whatever its
            // mix of blanks and tabs; the first other character clears it.
            if (lineStart) continue;
            if (!squeezed.empty() && squeezed.back() == ' ') continue;
            squeezed += ' ';
            continue;
        }
        squeezed += c;
        lineStart = c == '\n';
    }
    // Line ends directly before "<" go.
    std::string out;
    out.reserve(squeezed.size());
    for (size_t i = 0; i < squeezed.size(); ++i) {
        // This needs the first pass: with the indent gone, a tag on the next line directly follows
        // the line end. A line end before plain text is kept, since it separates words there.
        if (squeezed[i] == '\n' && i + 1 < squeezed.size() && squeezed[i + 1] == '<') continue;
        out += squeezed[i];
    }
    return out;
}

void generatePage(Site& site, const std::string& file, const std::string& templateName,
                  const Pairs& pairs, bool compressed) {
    Tcl_Interp* interp = site.interp;
    // A copy, so the defaults can be added without touching the caller's pairs. TITLE and MENU are
    // added only when the caller gave none; LOGO and EMAIL are added in every case.
    Pairs all = pairs;
    auto given = [&](const char* name) {
        return std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.first == name; });
    };
    if (!given("TITLE")) all.emplace_back("TITLE", escape(pageTitle(interp, file)));
    if (!given("MENU")) all.emplace_back("MENU", escape(text(interp, "prt:menu")));
    std::string logo = htmlPref(interp, "logo");
    std::string logoHtml;
    // The page links to the bare file name, whatever folder the preference names:
    // "/data/img/logo.png" becomes "logo.png", which the browser looks for beside the page.
    if (!logo.empty()) logoHtml = "<img src=\"" + href(fs::path(logo).filename().string()) + "\" alt=\"\">";
    all.emplace_back("LOGO", logoHtml);
    all.emplace_back("EMAIL", escape(htmlPref(interp, "email")));
    std::string page = fill(templateText(templateName), all);
    if (compressed) page = compress(page);
    page += "\n";
    // The conversion to UTF-8 must come before this call, because writeSiteFile compares and
    // writes bytes as they are.
    writeSiteFile(site, file, tcl::toUtf8(page));
    // Counts pages generated, not files written: a page left alone because its bytes did not
    // change still counts and still reports progress.
    ++site.pages;
    if (site.onPage) site.onPage(site.pages);
}

// Text registered in site.prepend under this file name goes in front of the body. The navigation
// uses site.nav when it is set, else each competition entry is built again for this page.
void writePage(Site& site, const std::string& file, const std::string& body, bool compressed) {
    auto extra = site.prepend.find(file);
    generatePage(site, file, "body",
                 {{"NAVIGATION", navigation(site.interp, file, site.nav)},
                  {"BODY", extra == site.prepend.end() ? body : extra->second + body}},
                 compressed);
}

namespace {

// The label goes in as markup, so it must be escaped by the caller.
std::string selectedText(const std::string& label, bool selected) {
    return selected ? "<span class=\"selected\">" + label + "</span>" : label;
}

// The plain results and the two detailed views share one navigation entry, which is marked as
// selected on all three pages.
bool isResultsPage(const std::string& file, const std::string& base) {
    return file == pageFile(base, "res") || file == pageFile(base, "psum") || file == pageFile(base, "csum");
}

// The point after the stem keeps similar names apart: "1.res.html" belongs to "1", while
// "10.res.html" does not, although it begins with the same digit.
bool belongsTo(const std::string& file, const std::string& base) {
    std::string stem = fileStem(base);
    return file == stem + ".html" || file.rfind(stem + ".", 0) == 0;
}

// Level-2 (or level-3) links to the rounds of a competition record and to its results.
std::string roundLinks(Tcl_Interp* interp, const std::string& recordId, const std::string& file,
                       const char* anchor) {
    Record f = folderRecord(interp, recordId);
    std::string out;
    for (const auto& r : f.getList("levels")) {
        // Must build the name exactly as competitionPageName does, with fileStem on the round, or
        // links and titles would no longer agree on a round's page.
        std::string target = pageFile(recordId, fileStem(r));
        // A round without a name of its own is shown by its key.
        std::string label = escapeNoWrap(f.get(id::roundKey(r, "name"), r));
        append(out, anchor, selectedText(label, file == target), {{"HREF", href(target)}});
    }
    std::string res = pageFile(recordId, "res");
    append(out, anchor, selectedText(escape(text(interp, "prt:results")), isResultsPage(file, recordId)),
           {{"HREF", href(res)}});
    return out;
}

}  // namespace

namespace {

// The entry of one competition in the navigation column: expanded with its rounds (or dances)
// when the page `file` belongs to it.
std::string competitionEntry(Tcl_Interp* interp, const std::string& folder, const std::string& file) {
    Record f = folderRecord(interp, folder);
    std::string extra;
    if (belongsTo(file, folder)) {
        std::string sub;
        // In this mode the second level lists the dances, each a competition record of its own,
        // and the rounds move down to the third level. Any other mode puts the rounds directly on
        // the second.
        if (f.get("mode") == "ten") {
            for (const auto& dance : f.getList("dances")) {
                std::string id = subFolderId(folder, dance);
                std::string target = pageFile(id);
                append(sub, "nav:anchor2", selectedText(escapeNoWrap(dance), file == target), {{"HREF", href(target)}});
                // Only the dance the page belongs to is opened; the others stay single links.
                if (belongsTo(file, id)) sub += roundLinks(interp, id, file, "nav:anchor3");
            }
            std::string res = pageFile(folder, "res");
            append(sub, "nav:anchor2", selectedText(escape(text(interp, "prt:results")), isResultsPage(file, folder)),
                   {{"HREF", href(res)}});
        } else {
            sub = roundLinks(interp, folder, file, "nav:anchor2");
        }
        extra = subst("nav:level2", sub);
    }
    std::string target = pageFile(folder);
    std::string a = subst("nav:anchor1", selectedText(escape(f.get("label")), file == target), {{"HREF", href(target)}});
    return subst("nav:level1", a + extra);
}

}  // namespace

// Builds each entry for an empty file name, which belongs to no competition and equals no target,
// so the entries come out collapsed and unselected. They hold finished markup with the labels in
// it: after a change of the folder list or of a label the cache must be built again.
NavCache buildNavCache(Tcl_Interp* interp) {
    NavCache cache;
    for (const auto& folder : eventRecord(interp).getList("folders"))
        cache.entries.emplace_back(folder, competitionEntry(interp, folder, ""));
    return cache;
}

std::string navigation(Tcl_Interp* interp, const std::string& file, const NavCache* cache) {
    std::string out;
    append(out, "nav:head", escape(text(interp, "prt:general")));
    // Compares the target with the page's file to mark the current entry, so the target is passed
    // as a plain file name and encoded here, while the label must come already escaped.
    auto level1 = [&](const std::string& target, const std::string& label) {
        std::string a = subst("nav:anchor1", selectedText(label, file == target), {{"HREF", href(target)}});
        append(out, "nav:level1", a);
    };
    level1("index.html", escape(text(interp, "prt:index")));
    level1("couples.html", escape(text(interp, "prt:couples")));
    level1("judges.html", escape(text(interp, "prt:judges")));
    level1("panels.html", escape(text(interp, "prt:panels")));
    level1(htmlPref(interp, "dataFilename"), escape(text(interp, "prt:dataForQZ")));
    level1(htmlPref(interp, "archiveFilename"), escape(text(interp, "prt:siteArchive")));

    std::string userTitle = htmlPref(interp, "user:title");
    if (!userTitle.empty()) {
        append(out, "nav:separator", "");
        append(out, "nav:head", escape(userTitle));
        auto links = tcl::splitList(htmlPref(interp, "user:links"));
        // The preference is a flat list of label and page name in turn. The bound i + 1 drops a
        // last label without a page: three elements give one link.
        for (size_t i = 0; i + 1 < links.size(); i += 2) level1(fileStem(links[i + 1]) + ".html", escape(links[i]));
    }

    append(out, "nav:separator", "");
    append(out, "nav:head", escape(text(interp, "prt:competitions")));
    if (cache) {
        // Only the competition of the page differs from its collapsed entry.
        for (const auto& [folder, entry] : cache->entries)
            out += belongsTo(file, folder) ? competitionEntry(interp, folder, file) : entry;
    } else {
        for (const auto& folder : eventRecord(interp).getList("folders")) out += competitionEntry(interp, folder, file);
    }
    return out;
}

namespace {

// What a page of competition record `id` shows, after `name` (the competition, or the
// competition and the dance): nothing for its overview, else the round or the result page.
std::string competitionPageName(Tcl_Interp* interp, const std::string& id, const std::string& file,
                                const std::string& name) {
    if (file == pageFile(id)) return name;
    Record f = folderRecord(interp, id);
    // Compares with the file name of each round in turn, since fileStem may have changed
    // characters and the round cannot be read back from the name.
    for (const auto& r : f.getList("levels"))
        if (file == pageFile(id, fileStem(r))) return name + " - " + f.get(id::roundKey(r, "name"), r);
    // The suffixes and text keys match those of summaryNav, so a page's title agrees with the link
    // that leads to it; a new kind of result page needs an entry in both.
    struct Suffix { const char* suffix; const char* key; };
    const Suffix results[] = {{"res", "result:simple"},          {"psum", "result:extended:place"},
                              {"csum", "result:extended:couple"}, {"ireport", "prt:idsf:report"},
                              {"itable", "prt:idsf:table"}};
    for (const auto& r : results)
        if (file == pageFile(id, r.suffix)) return name + " - " + text(interp, r.key);
    // A page of the competition that is neither a known round nor a result page still gets the
    // competition's name.
    return name;
}

// The name of the page `file` as its navigation entry names it: "Couples", "Latin B - Finale",
// "Ten Dance - Waltz - Global results"; empty for a file the site does not know.
// Reads: event(folders), label, mode, dances, levels, round:<r>:name of the competitions,
// gui(pref:print:html:user:links)
std::string pageName(Tcl_Interp* interp, const std::string& file) {
    struct EventPage { const char* file; const char* key; };
    for (const EventPage& p : {EventPage{"index.html", "prt:index"}, EventPage{"couples.html", "prt:couples"},
                               EventPage{"judges.html", "prt:judges"}, EventPage{"panels.html", "prt:panels"}})
        if (file == p.file) return text(interp, p.key);
    // The user's pages are tried before the competitions, with the same name rule and the same
    // pairs as in navigation. The label is returned unescaped.
    auto links = tcl::splitList(htmlPref(interp, "user:links"));
    for (size_t i = 0; i + 1 < links.size(); i += 2)
        if (file == fileStem(links[i + 1]) + ".html") return links[i];
    for (const auto& folder : eventRecord(interp).getList("folders")) {
        if (!belongsTo(file, folder)) continue;
        Record f = folderRecord(interp, folder);
        std::string label = f.get("label");
        // The dances are tried before the competition as a whole, so a page of one dance gets that
        // dance in its title; the overview and the overall results fall through to the return
        // below.
        if (f.get("mode") == "ten") {
            for (const auto& dance : f.getList("dances")) {
                std::string id = subFolderId(folder, dance);
                if (belongsTo(file, id)) return competitionPageName(interp, id, file, label + " - " + dance);
            }
        }
        return competitionPageName(interp, folder, file, label);
    }
    return {};
}

}  // namespace

// Gives plain text, unlike eventTitle: generatePage escapes the whole title once, and escaping
// here too would show entities in the browser's title bar.
std::string pageTitle(Tcl_Interp* interp, const std::string& file) {
    std::string title = eventRecord(interp).get("general:title");
    if (title.empty()) title = text(interp, "noName");
    std::string name = pageName(interp, file);
    return name.empty() ? title : title + " - " + name;
}

namespace {
std::string eventTitle(Tcl_Interp* interp) {
    std::string title = eventRecord(interp).get("general:title");
    if (title.empty()) title = text(interp, "noName");
    return escape(title);
}
}  // namespace

std::string mainTitle(Tcl_Interp* interp) {
    return subst("main:title", eventTitle(interp), {{"DATE", escape(eventRecord(interp).get("general:date"))}});
}

std::string folderTitle(Tcl_Interp* interp, const std::string& folder) {
    return subst("folder:title", eventTitle(interp),
                 {{"DATE", escape(eventRecord(interp).get("general:date"))},
                  {"COMPETITION", escape(folderRecord(interp, folder).get("label"))}});
}

std::string summaryNav(Tcl_Interp* interp, const std::string& folder, const std::string& current) {
    struct Entry { const char* key; const char* suffix; };
    const Entry entries[] = {{"result:simple", "res"},
                             {"result:extended:place", "psum"},
                             {"result:extended:couple", "csum"},
                             {"prt:idsf:report", "ireport"},
                             {"prt:idsf:table", "itable"}};
    bool ten = folderRecord(interp, folder).get("mode") == "ten";
    const std::string sep = "&nbsp;&nbsp;&nbsp;|&nbsp;&nbsp;&nbsp;";
    std::string out;
    // A ten-dance competition shows the first three entries only, so the order of the array
    // matters: the two federation entries must stay last.
    int n = ten ? 3 : 5;
    for (int i = 0; i < n; ++i) {
        std::string target = pageFile(folder, entries[i].suffix);
        std::string label = escape(text(interp, entries[i].key));
        // No separator before the report, because the entry ahead of it ended the line. The five
        // entries give three on the first line with two separators, and two on the second with
        // one.
        if (i > 0 && std::string(entries[i].suffix) != "ireport") out += sep;
        // The page being shown is plain text instead of a link to itself.
        if (target == current)
            out += "<span class=\"summaryNav\">" + label + "</span>";
        else
            out += "<a class=\"summaryNav\" href=\"" + href(target) + "\">" + label + "</a>";
        // "Details by couple" ends the first line; the federation entries follow on the next.
        if (std::string(entries[i].suffix) == "csum") out += "<br>";
    }
    return subst("folder:summary:nav", out);
}

// The rows follow the order of the given list, which is neither sorted nor cleared of duplicates.
// The row class alternates by position, so the first judge gets "row" and the second "rowOdd".
std::string listJudges(Tcl_Interp* interp, const std::vector<std::string>& judges) {
    Record event = eventRecord(interp);
    std::string rows;
    int i = 0;
    for (const auto& j : judges) {
        rows += subst("list:judge", "", {{"CLASS", rowClass(i++)},
                                         {"JUDGE", escape(j)},
                                         {"NAME", escapeNoWrap(event.get(id::nameKey(j)))}});
    }
    return subst("list:judges", rows, {{"NAME", escape(text(interp, "prt:judges"))}});
}

std::string listCouples(Tcl_Interp* interp, const std::string& folder, const std::vector<std::string>& couples) {
    // Chooses the heading of the last column only; its cells come from coupleSchool in either
    // case.
    bool country = eventRecord(interp).get("useCountry") == "1";
    std::string rows;
    int i = 0;
    for (const auto& c : couples) {
        rows += subst("list:couple", "", {{"CLASS", rowClass(i++)},
                                          {"COUPLE", escape(c)},
                                          {"NAME", escapeNoWrap(coupleName(interp, folder, c))},
                                          {"SCHOOL", escapeNoWrap(coupleSchool(interp, folder, c))}});
    }
    return subst("list:couples", rows,
                 {{"COUPLE", "&nbsp;"},
                  {"NAME", escape(text(interp, "prt:couples"))},
                  {"SCHOOL", escape(text(interp, country ? "prt:country" : "prt:school"))}});
}

std::string notAvailable(Tcl_Interp* interp) { return escape(text(interp, "prt:notAvailable")); }

std::string borderCell() {
    return "<td class=\"border\"><img src=\"1x1.gif\" width=\"1\" height=\"1\" alt=\"\"></td>";
}

std::string borderRow(int columns, bool wide) {
    return "<tr><td class=\"border\" colspan=\"" + std::to_string(columns) + "\"><img src=\"1x1.gif\" " +
           (wide ? "width=\"1\" height=\"1\"" : "width=\"1\" height=\"1\"") + " alt=\"\"></td></tr>\n";
}

const char* rowClass(int index) { return index % 2 == 0 ? "row" : "rowOdd"; }

// The extra attributes directly follow the closing quote of cellpadding, so a text that is not
// empty must begin with a blank. It must not be null; pass an empty text for none.
std::string tableOpen(const char* extra) {
    return std::string("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"") + extra + ">\n";
}

}  // namespace qz::output::html
