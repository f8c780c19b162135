/*
 * Keeps the site's HTML fragments, its style sheet and its image list in one block of text, and
 * builds page text from them. The block is cut into a table of named templates at the first
 * lookup, and later lookups share that table, which is not changed again. Filling a template looks
 * up its text and replaces the %NAME% marks with the caller's values in a single pass. A filled
 * fragment can be the body of another: rows made from list:couple fit the %BODY% mark of
 * list:couples. An unknown template name throws, while an unknown mark is left in the text.
 */
#include "output/html/html_templates.hpp"

#include <sstream>
#include <stdexcept>

namespace qz::output::html {

namespace {

// The template data. A line "== name" starts the template `name`; the template is every
// following line up to the next "== " line, without its final line end. Lines that begin with
// "#" are comments of the data and never part of a template.
constexpr std::string_view kTemplateData = R"TPL(
# Image files copied from the installation folder into the site.
== images
html/1x1.gif html/dot.gif html/dot2.gif html/icn_round.gif html/icn_round_chance.gif html/icn_round_main.gif html/cup1_big.gif html/prev.gif html/next.gif
== stylesheet
body { font-family: verdana, arial, helvetica, sans-serif; font-size: 14px; color: #000000; background-color: #b5b5b5; }
span.copy { font-size: 10px; }
a { color: #000000; text-decoration: none; }
a:hover { color: #ff0000; }
span.selected { color: #0000cc; font-weight: bold; }
a.nav1 { font-size: 14px; color: #000000; text-decoration: none; }
a.nav2 { font-size: 12px; color: #000000; text-decoration: none; }
a.nav3 { font-size: 10px; color: #000000; text-decoration: none; }
a.show { color: #0000FF; text-decoration: underline; }
tr.header { font-weight: bold; background-color: #777777; color: #ffffff; padding: 3px 5px 3px 5px; }
tr.subheader { background-color: #999999; color: #ffffff; padding: 3px 5px 3px 5px; }
tr.row { padding: 1px 5px 1px 5px; }
tr.rowOdd { background-color: #e0e0e0; padding: 1px 5px 1px 5px; }
td.nav { background-color: #e0e0e0; }
td.navHead { background-color: #777777; color: #ffffff; font-size: 18px; font-weight: normal; text-align: center; }
td.main { background-color: #ffffff; }
td.border { background-color: #000000; padding: 0px; }
td.left { text-align: left; }
td.center { text-align: center; }
td.center2 { text-align: center; padding: 1px 2px 1px 2px; }
td.centerHeader { text-align: center; background-color: #777777; color: #ffffff; }
td.centerSubheader { text-align: center; background-color: #999999; color: #ffffff; }
td.centerHighlight { text-align: center; background-color: #a0ffd2; }
td.centerHighlightOdd { text-align: center; background-color: #5effb6; }
td.leftFixed { text-align: left; width: 22px; min-width: 22px; padding-right: 4px; }
td.leftFixed2 { text-align: left; width: 32px; min-width: 32px; padding-right: 4px; }
td.centerFixed { text-align: center; width: 30px; min-width: 30px; }
td.centerBig { text-align: center; font-size: 24px; }
td.centerHeaderBig { text-align: center; font-size: 24px; background-color: #777777; color: #ffffff; }
td.centerRound { text-align: center; font-size: 12px; padding: 1px 2px 1px 2px; }
td.centerPlace { text-align: center; font-weight: bold; }
td.centerTotal { text-align: center; font-weight: bold; }
span.title { font-size: 24px; font-weight: bold; }
span.date { font-size: 16px; }
span.competition { font-size: 20px; }
span.exponent { font-size: 10px; position: relative; left: 1px; top: -5px; }
td.subtitle { font-size: 20px; font-weight: bold; background-color: #777777; color: #ffffff; }
span.summaryNav { font-weight: bold; }
a.summaryNav { color: #0000FF; text-decoration: underline; }
span.coupleName { }
span.coupleSchool { font-size: 12px; }
table { font-size: medium; font-weight: normal; font-style: normal; line-height: normal; white-space: normal; text-align: start; }
td.border { font-size: 0px; line-height: 0px; }
div.tableScroll { overflow-x: auto; }
span.comment { overflow-wrap: anywhere; }
input.navToggle, label.navToggle { display: none; }
@media screen and (max-width: 640px) {
  table.frame, table.frame > tbody, table.frame > tbody > tr, table.frame > tbody > tr > td { display: block; width: auto; }
  td.spacer { display: none; }
  td.main { overflow-x: auto; }
  label.navToggle { display: block; padding: 6px 8px; background-color: #777777; color: #ffffff; font-size: 18px; cursor: pointer; }
  label.navToggle:before { content: "\2630\00a0\00a0"; }
  input.navToggle:not(:checked) ~ table.navItems { display: none; }
  span.title { font-size: 20px; }
  td.tableTitle { text-align: left; }
  span.tableTitle { display: inline-block; position: sticky; left: 4px; }
}
# The page is in standards mode; the first rules keep what the desktop view showed before:
# tables keep the browser's medium text, and border rows stay one pixel.
# On a narrow screen (a phone) the navigation stands above the content, folded behind its
# title until tapped (a check box and its label, no script), and a wide table scrolls inside
# the content instead of widening the page.
# The page skeleton: navigation column, content, credits.
== body
<!DOCTYPE html>
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=UTF-8">
<title>%TITLE%</title>
<meta name="resource-type" content="document">
<meta name="author" content="Qzware">
<meta name="creator" content="QZ - Qzware">
<meta name="keywords" content="dancesport, danse sportive, skating system, scrutineer, scrutineering, QZ">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="skating.css" type="text/css">
</head>
<body>
<table class="frame" border="0" cellpadding="4" cellspacing="0" width="100%">
<tr valign="top">
<td class="nav" width="160">
<input type="checkbox" id="navToggle" class="navToggle">
<label for="navToggle" class="navToggle">%MENU%</label>
<table class="navItems" border="0" cellpadding="2" cellspacing="0" width="100%">
<tr><td colspan="3">%LOGO%</td></tr>
%NAVIGATION%
</table>
</td>
<td class="main spacer" width="1"><img src="1x1.gif" width="1" height="1" alt=""></td>
<td class="main">
%BODY%
</td>
<td class="main spacer" width="1"><img src="1x1.gif" width="1" height="1" alt=""></td>
</tr>
</table>
<a href="https://qzware.example.org/"><span class="copy">Qzware</span></a>
<br>
<a href="mailto:%EMAIL%"><span class="copy">Contact the Webmaster</span></a>
</body>
</html>
# Navigation column.
== nav:head
<tr><td class="navHead" colspan="3">%BODY%</td></tr>
== nav:separator
<tr><td colspan="2"><br></td></tr>
== nav:level1
<tr><td valign="top" width="1%"><img src="dot.gif" width="10" height="12" alt=""></td><td width="99%">%BODY%</td></tr>
== nav:anchor1
<a class="nav1" href="%HREF%">%BODY%</a>
== nav:level2
<table border="0" cellspacing="0" cellpadding="0">%BODY%</table>
== nav:anchor2
<tr><td><img src="dot2.gif" alt=""></td><td colspan="2"><a class="nav2" href="%HREF%">%BODY%</a></td></tr>
== nav:anchor3
<tr><td><img src="1x1.gif" width="1" height="1" alt=""></td><td><img src="1x1.gif" width="10" height="1" alt=""><img src="dot2.gif" alt=""></td><td><a class="nav3" href="%HREF%">%BODY%</a></td></tr>
# Event pages.
== main:title
<span class="title">%BODY%</span><br>
<span class="date">%DATE%</span>
<hr size="4" noshade>
<br class="vskip">
== main:comment
<span class="comment">%BODY%</span>
<hr size="1" noshade>
== main:stats
<span class="comment">%COUPLES%</span><br>
<span class="comment">%JUDGES%</span>
<hr size="1" noshade>
<br class="vskip">
%RESULTS%
== list:competitions
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td colspan="3">%COMPETITION%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== list:competition
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%COMPETITION%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%RESULTS%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
== list:couples
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="7"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%COUPLE%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%NAME%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%SCHOOL%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="7"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== list:couple
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%COUPLE%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%NAME%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%SCHOOL%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
== list:judges
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center" colspan="3">%NAME%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== list:judge
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%JUDGE%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%NAME%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
== list:panels
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%PANEL%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%JUDGES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="5"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== list:panel
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%PANEL%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%JUDGES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
# Competition pages.
== folder:title
<span class="title">%BODY%</span><br>
<span class="date">%DATE%</span>
<hr size="1" noshade>
<span class="competition">%COMPETITION%</span>
<hr size="4" noshade>
<br class="vskip">
== folder:general
<table border="0" cellspacing="0" cellpadding="0">
<tr><td colspan="3">%LIST_DANCES%</td></tr>
<tr><td colspan="3"><br class="vskip"></td></tr>
<tr><td valign="top">%LIST_ROUNDS%</td><td valign="top"><img src="1x1.gif" width="20" height="1" alt=""></td><td valign="top">%LIST_JUDGES%</td></tr>
<tr><td colspan="3"><br class="vskip"></td></tr>
<tr><td colspan="3">%LIST_COUPLES%</td></tr>
</table>
== folder:list_dances
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="3"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%DANCES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="3"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== folder:list_dance
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%DANCE%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
== folder:list_rounds
<table border="0" cellspacing="0" cellpadding="0">
<tr><td class="border" colspan="8"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
<tr class="header"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left" colspan="2">%ROUND%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%NB_COUPLES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%JUDGES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
%BODY%
<tr><td class="border" colspan="8"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
</table>
== folder:list_round
<tr class="%CLASS%"><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td><img src="%ICON%" align="middle" alt=""></td><td class="left">%ROUND%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="center">%NB_COUPLES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td><td class="left">%JUDGES%</td><td class="border"><img src="1x1.gif" width="1" height="1" alt=""></td></tr>
== folder:comment
%BODY%<br class="vskip">
<p></p>
== folder:round
%COMMENT%
%RESULTS%
<br class="vskip">
%LINKS%
<p></p>
== folder:finale
%COMMENT%
%RESULTS_DANCES%
%RESULTS_FINALE%
<br class="vskip">
%LINKS%
<p></p>
== folder:summary:nav
%BODY%<br class="vskip">
)TPL";

// Walks the data line by line and collects the lines of the current template until the next header
// or the end. The raw string starts with an empty line, which belongs to no template and is
// dropped because none is open yet.
std::map<std::string, std::string> parseTemplates() {
    std::map<std::string, std::string> out;
    std::istringstream in{std::string(kTemplateData)};
    std::string line, name, text;
    // Stays false until the first header is met; from then on some template is always being
    // collected.
    bool open = false;
    // Stores the template collected so far. It is called at each header and once after the loop,
    // and does nothing before the first header, so no entry with an empty name appears.
    auto finish = [&] {
        if (!open) return;
        // Every collected line got a line end, so exactly one is taken off: the lines "a" and "b"
        // are gathered as "a\nb\n" and stored as "a\nb". Blank lines at the end of a template lose
        // only that one line end and otherwise stay.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // Assignment means that a name used twice keeps the later text, without any warning.
        out[name] = text;
    };
    while (std::getline(in, line)) {
        // This test comes before all others, so notes may stand in the middle of a template, as
        // those after the style rules do. It also means that a template line cannot begin with
        // "#": a style rule for an id written at the start of a line would vanish.
        if (!line.empty() && line[0] == '#') continue;
        // Matches only at the very start of the line, and the space is part of the mark: "=="
        // alone or an indented "== x" is ordinary template text.
        if (line.rfind("== ", 0) == 0) {
            finish();
            // Everything after the three characters of the mark is the name, so "== nav:head"
            // gives "nav:head"; a space at the end of the line would become part of the name.
            name = line.substr(3);
            // The text must be emptied only after finish() has stored it, or the previous template
            // would be lost.
            text.clear();
            open = true;
            continue;
        }
        // Empty lines inside a template are kept, since only lines starting with "#" and headers
        // are taken out.
        if (open) text += line + "\n";
    }
    // No header follows the last template, so it is stored here; without this call
    // folder:summary:nav would be missing.
    finish();
    return out;
}

// Lower case is left out on purpose of the match: names in the templates use capitals, digits and
// underscores, so a percent sign in plain HTML such as width="99%" is not followed by a valid
// name.
bool isPlaceholderChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

const std::map<std::string, std::string>& templates() {
    // The table is built at the first call, and the language guarantees that this happens once
    // even when several threads arrive together. It is const and lives until the program ends, so
    // references into it stay valid.
    static const std::map<std::string, std::string> table = parseTemplates();
    return table;
}

const std::string& templateText(std::string_view name) {
    // The map is keyed by std::string and has no lookup by view, hence the temporary key.
    auto it = templates().find(std::string(name));
    // A misspelt name fails loudly at once instead of giving an empty piece of page. The exception
    // names the template, and within a competition it ends up as the reason in the report of
    // generateSite.
    if (it == templates().end()) throw std::out_of_range("no HTML template \"" + std::string(name) + "\"");
    // The reference points into the shared table, so no text is copied per lookup.
    return it->second;
}

// Makes one pass from left to right and returns a new string. Marks without a matching pair stay
// in the result, and pairs without a mark are ignored.
std::string fill(std::string_view text, const Pairs& pairs) {
    // Placeholder names without percent signs, for a lookup per placeholder found.
    std::vector<std::pair<std::string_view, const std::string*>> names;
    // The list holds views and pointers into `pairs` and copies no text, which works because
    // `pairs` outlives the call.
    names.reserve(pairs.size());
    for (const auto& [key, value] : pairs) {
        std::string_view k = key;
        // Keys may be given as "NAME" or "%NAME%"; both end up as "NAME". The size test comes
        // first because front() and back() need a non-empty key, and it keeps a lone "%" from
        // counting as both its own opening and closing sign.
        if (k.size() >= 2 && k.front() == '%' && k.back() == '%') k = k.substr(1, k.size() - 2);
        names.emplace_back(k, &value);
    }
    std::string out;
    // The extra 256 is only a guess at the growth from inserted values; a longer result simply
    // makes the string grow.
    out.reserve(text.size() + 256);
    size_t i = 0;
    // `i` is the first character not yet handled. Each round moves it past a "%" or ends the loop,
    // so the loop cannot stall.
    while (i < text.size()) {
        size_t p = text.find('%', i);
        // No further percent sign means no further mark, so the rest is copied in one piece.
        if (p == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        // The plain text before the percent sign goes out first; the sign itself is decided on
        // below.
        out.append(text.substr(i, p - i));
        // `q` runs over the candidate name and stops at the first character that cannot belong to
        // one, or at the end of the text.
        size_t q = p + 1;
        while (q < text.size() && isPlaceholderChar(text[q])) ++q;
        // A mark needs a closing sign and at least one character between the two. So "%%BODY%"
        // gives a plain "%" followed by the body: the first sign has no name after it, and the
        // second one opens the mark.
        if (q < text.size() && text[q] == '%' && q > p + 1) {
            std::string_view word = text.substr(p + 1, q - p - 1);
            const std::string* value = nullptr;
            // The first pair with the name wins and later ones with the same name are ignored;
            // subst depends on this order. A linear search is enough for the short lists passed
            // here.
            for (const auto& [k, v] : names)
                if (k == word) { value = v; break; }
            if (value) {
                out.append(*value);
                // Scanning resumes behind the closing sign, so the inserted value is never
                // searched for marks: a name containing "%TITLE%" is shown as typed. In
                // "<b>%BODY%</b>", p is 3 and q is 8, the word is the four characters between
                // them, and i becomes 9.
                i = q + 1;
                continue;
            }
        }
        // Only the one sign is copied and the search goes on right behind it, because the sign
        // that closes an unknown name may open a known one. "%FOO%BODY%" without a pair for FOO
        // gives "%FOO" followed by the body.
        out.push_back('%');
        i = p + 1;
    }
    return out;
}

// The body is passed as an ordinary pair, so a template can use %BODY% several times or not at
// all. Throws std::out_of_range for an unknown template, as templateText does.
std::string subst(std::string_view name, std::string_view body, const Pairs& pairs) {
    Pairs all;
    all.reserve(pairs.size() + 1);
    // The body goes in first, and since fill takes the first match, a caller's own pair named BODY
    // cannot replace it.
    all.emplace_back("BODY", std::string(body));
    all.insert(all.end(), pairs.begin(), pairs.end());
    return fill(templateText(name), all);
}

void append(std::string& out, std::string_view name, std::string_view body, const Pairs& pairs) {
    // The new piece is complete before `out` changes, so an unknown template name leaves `out` as
    // it was, and `body` may even be a view into `out`. Templates carry no final line end, so
    // pieces added one after another stand on the same line.
    out += subst(name, body, pairs);
}

// Returns the names in the order of the data, each with its "html/" folder. copySiteImages joins
// them to its roots and uses only the last part for the copy.
std::vector<std::string> imageFiles() {
    std::vector<std::string> files;
    // The names are split at white space, so the list may be spread over several lines in the
    // data, but a file name cannot contain a space.
    std::istringstream in(templateText("images"));
    std::string f;
    while (in >> f) files.push_back(f);
    return files;
}

}  // namespace qz::output::html
