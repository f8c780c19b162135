// The named mark-up templates of the published site and the one-pass filler.
//
// Templates are fragments of HTML whose placeholders are upper-case words between percent
// signs ("%BODY%", "%HREF%"). Filling replaces every placeholder in a single left-to-right
// pass: a value that happens to contain "%BODY%" (a couple named so) is copied as it stands and
// never scanned again.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::output::html {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every template by name ("body", "nav:head", "stylesheet", "images", ...). Built once from the
// template data held in the program; lines of that data beginning with "#" are ignored.
const std::map<std::string, std::string>& templates();

// The template `name`; throws std::out_of_range naming it when there is none.
const std::string& templateText(std::string_view name);

// Fills `text` in one pass. `pairs` name placeholders with or without their percent signs
// ("BODY" or "%BODY%"). Unknown placeholders and lone percent signs are kept as they stand.
std::string fill(std::string_view text, const Pairs& pairs);

// print:html:subst: the template `name` filled with `body` for "%BODY%" and the further pairs.
std::string subst(std::string_view name, std::string_view body, const Pairs& pairs = {});
// print:html:append: appends subst(name, body, pairs) to `out`.
void append(std::string& out, std::string_view name, std::string_view body, const Pairs& pairs = {});

// The image files of the site, as the `images` template lists them ("html/1x1.gif", ...).
std::vector<std::string> imageFiles();

}  // namespace qz::output::html
