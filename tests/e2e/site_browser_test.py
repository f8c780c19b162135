#!/usr/bin/env python3
"""End-to-end check of the published site in a real browser.

Publishes tests/html/fixtures/small_event.ska with `qzcli publish`, then lets headless
Chromium load the pages from file:// URLs and dump the DOM it built. Starting at the home page
it follows the links a visitor would click (home -> competition "Standard A" -> its final in the
navigation column) and checks the final ranking the browser shows, including a couple whose
name is mark-up and must appear as typed text, never as an element. Then the demo event's
site is laid out 390 pixels wide, as a phone shows it: no page may be wider than that.

Usage: site_browser_test.py QZCLI SOURCE_DIR [CHROMIUM]
"""
import html
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse


class Page(html.parser.HTMLParser):
    """Links (text -> href), the rows of every table as lists of cell texts, script elements."""

    def __init__(self):
        super().__init__()
        self.links = []
        self.rows = []
        self.scripts = 0
        self._href = None
        self._text = ""
        self._row = None
        self._cell = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "script":
            self.scripts += 1
        if tag == "a" and "href" in a:
            self._href, self._text = a["href"], ""
        if tag == "tr":
            self._row = []
        if tag == "td" and self._row is not None:
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "a" and self._href is not None:
            self.links.append((" ".join(self._text.split()), self._href))
            self._href = None
        if tag == "td" and self._row is not None and self._cell is not None:
            self._row.append(" ".join(self._cell.replace("\xa0", " ").split()))
            self._cell = None
        if tag == "tr" and self._row is not None:
            self.rows.append([c for c in self._row if c != ""])
            self._row = None

    def handle_data(self, data):
        if self._href is not None:
            self._text += data
        if self._cell is not None:
            self._cell += data

    def link(self, text):
        for t, h in self.links:
            if t.replace("\xa0", " ") == text:
                return h
        raise AssertionError("no link %r among %r" % (text, [t for t, _ in self.links]))


def dump(chromium, url):
    profile = tempfile.mkdtemp(prefix="qz_e2e_profile_")
    try:
        out = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, "--dump-dom", url],
            check=True, capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    page = Page()
    page.feed(out.stdout)
    return page


# A page of the test's own (never part of the site) that loads site pages one after the other
# into a frame 390 pixels wide, the width of a phone, and writes what the browser laid out:
# the page's full width, its mode, its title, where the content starts and whether the
# content box scrolls a wide table. Needs --allow-file-access-from-files to read the frames.
PHONE_HARNESS = """<!DOCTYPE html><html><body><pre id="out">pending</pre><script>
const pages = %s;
function measure(p) {
  return new Promise(resolve => {
    const f = document.createElement("iframe");
    f.style.width = "390px"; f.style.height = "844px"; f.style.border = "0";
    f.onload = () => {
      const d = f.contentDocument;
      const main = d.querySelector("td.main:not(.spacer)");
      const toggle = d.querySelector("label.navToggle");
      resolve({page: p, width: d.documentElement.scrollWidth, mode: d.compatMode, title: d.title,
               contentTop: main ? Math.round(main.getBoundingClientRect().top) : -1,
               contentScrolls: main ? main.scrollWidth > main.clientWidth : false,
               toggle: toggle ? getComputedStyle(toggle).display : "none"});
      f.remove();
    };
    f.src = p;
    document.body.appendChild(f);
  });
}
(async () => {
  const out = [];
  for (const p of pages) out.push(await measure(p));
  document.getElementById("out").textContent = JSON.stringify(out);
})();
</script></body></html>"""


def phone_layout(chromium, work, urls):
    """What the browser lays out for each page at 390 pixels: a list of dictionaries."""
    harness = os.path.join(work, "phone.html")
    with open(harness, "w", encoding="utf-8") as f:
        f.write(PHONE_HARNESS % json.dumps(urls))
    profile = tempfile.mkdtemp(prefix="qz_e2e_profile_")
    try:
        out = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--allow-file-access-from-files", "--virtual-time-budget=60000",
             "--user-data-dir=" + profile, "--dump-dom", "file://" + urllib.parse.quote(harness)],
            check=True, capture_output=True, text=True, timeout=240)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    match = re.search(r'<pre id="out">(.*?)</pre>', out.stdout, re.S)
    assert match, "the harness wrote nothing"
    return json.loads(html.unescape(match.group(1)))


def check_phone(qzcli, source, chromium, work):
    """The demo event's site read on a phone: no page wider than the screen, the content near
    the top (the navigation folded), wide tables scrolling in their own box, a title on every
    page and standards mode."""
    site = os.path.join(work, "demo")
    subprocess.run([qzcli, "publish", os.path.join(source, "examples/demo.ska"), site],
                   check=True, cwd=source, capture_output=True)
    # The home page, lists, rounds, finals and summaries that were widest, and ten-dance pages.
    names = ["index.html", "couples.html", "folder1.html", "folder3.semi.html", "folder3.finale.html",
             "folder4.itable.html", "folder4.psum.html", "folder9.csum.html", "folder9.Waltz.finale.html"]
    for n in names:
        assert os.path.exists(os.path.join(site, n)), n
    urls = ["file://" + urllib.parse.quote(os.path.join(site, n)) for n in names]
    layout = phone_layout(chromium, work, urls)
    assert len(layout) == len(names), layout
    for name, page in zip(names, layout):
        assert page["width"] <= 390, "%s is %d px wide on a phone" % (name, page["width"])
        assert page["mode"] == "CSS1Compat", "%s is in %s mode" % (name, page["mode"])
        assert page["title"].startswith("City Dance Festival 2026 - "), "%s has the title %r" % (name, page["title"])
        assert page["toggle"] == "block", "%s has no navigation toggle" % name
        assert 0 <= page["contentTop"] <= 80, "%s: content starts at %d px" % (name, page["contentTop"])
    wide = {n: p["contentScrolls"] for n, p in zip(names, layout)}
    assert wide["folder9.csum.html"] and wide["folder4.itable.html"], wide
    titles = {n: p["title"] for n, p in zip(names, layout)}
    print("ok: %d pages fit 390 px; titles such as %r" % (len(names), titles["folder3.semi.html"]))


def wide_final_event(path):
    """An event whose final is wider than a phone: 16 couples, 9 adjudicators, two dances, the
    adjudicators agreeing in blocks so that counts such as 1 1 2 3 stand side by side; its
    comment holds a path of 90 characters without a blank."""
    import random
    rnd = random.Random(5)
    couples = [str(c) for c in range(1001, 1017)]
    judges = list("ABCDEFGHI")
    lines = ["event {", "    version 15", "    couples {%s}" % " ".join(couples), "    judges {%s}" % " ".join(judges),
             "    panels {}", "    useCountry 0", "    folders folder1"]
    lines += ["    name:%s {Dancer %s & Partner}" % (c, c) for c in couples]
    lines += ["    name:%s {Judge %s}" % (j, j) for j in judges]
    lines += ["    general:title {Phone Cup}",
              "    general:comment {Results also at C:/Users/scrutineer/Documents/Events/2026/PhoneCup/Results/Final/"
              "AllCompetitionsAndRounds}", "}", "", "folder1 {", "    label {Open Standard}", "    mode normal",
              "    dances {Waltz Tango}", "    levels finale", "    round:generation manual", "    round:explicitNames 1",
              "    round:use50%rule 1", "    round:finale:use 1", "    round:finale:split 0", "    round:finale:name Final",
              "    panels {}", "    judges:requested {}", "    judges:finale {%s}" % " ".join(judges),
              "    couples:names {%s}" % " ".join(couples), "    couples:all {%s}" % " ".join(couples),
              "    couples:finale {%s}" % " ".join(couples)]
    for dance in ("Waltz", "Tango"):
        order = []
        for j in range(len(judges)):
            if j % 3 == 0:
                places = list(range(1, len(couples) + 1))
                rnd.shuffle(places)
            order.append(places)
        for i, c in enumerate(couples):
            lines.append("    notes:finale:%s:%s {%s}" % (c, dance, " ".join(str(order[j][i]) for j in range(len(judges)))))
    lines.append("}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# Loads a final page into a frame 390 pixels wide and reports, for every row, the boxes of its
# place cells and of the texts in them; the boxes of each table's title before and after its
# scroll box is scrolled to the far right; and the page's full width.
FINAL_HARNESS = """<!DOCTYPE html><html><body style="margin:0"><pre id="out">pending</pre><script>
const pages = %s;
function box(r) { return {left: r.left, right: r.right}; }
function measure(p) {
  return new Promise(resolve => {
    const f = document.createElement("iframe");
    f.style.width = "390px"; f.style.height = "844px"; f.style.border = "0";
    f.onload = () => {
      const d = f.contentDocument, rows = [], titles = [];
      for (const tr of d.querySelectorAll("tr")) {
        const cells = [];
        for (const td of tr.querySelectorAll(":scope > td.leftFixed, :scope > td.leftFixed2")) {
          const range = d.createRange();
          range.selectNodeContents(td);
          const text = td.textContent.replace(/\\u00a0/g, " ").trim();
          cells.push({cls: td.className, cell: box(td.getBoundingClientRect()),
                      text: text, content: text ? box(range.getBoundingClientRect()) : null});
        }
        if (cells.length) rows.push(cells);
      }
      for (const s of d.querySelectorAll("div.tableScroll")) {
        const t = s.querySelector("span.tableTitle");
        if (!t) continue;
        const before = box(t.getBoundingClientRect());
        s.scrollLeft = s.scrollWidth;
        titles.push({text: t.textContent, before: before, after: box(t.getBoundingClientRect()),
                     scrolls: s.scrollWidth > s.clientWidth});
      }
      resolve({page: p, width: d.documentElement.scrollWidth, rows: rows, titles: titles});
      f.remove();
    };
    f.src = p;
    document.body.appendChild(f);
  });
}
(async () => {
  const out = [];
  for (const p of pages) out.push(await measure(p));
  document.getElementById("out").textContent = JSON.stringify(out);
})();
</script></body></html>"""


def run_harness(chromium, work, harness_text, name):
    harness = os.path.join(work, name)
    with open(harness, "w", encoding="utf-8") as f:
        f.write(harness_text)
    profile = tempfile.mkdtemp(prefix="qz_e2e_profile_")
    try:
        out = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--allow-file-access-from-files", "--virtual-time-budget=60000",
             "--user-data-dir=" + profile, "--dump-dom", "file://" + urllib.parse.quote(harness)],
            check=True, capture_output=True, text=True, timeout=240)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    match = re.search(r'<pre id="out">(.*?)</pre>', out.stdout, re.S)
    assert match, "the harness wrote nothing"
    return json.loads(html.unescape(match.group(1)))


def check_final_on_phone(qzcli, source, chromium, work):
    """Final pages at 390 pixels: the place columns keep their width and no two neighbouring
    cells, nor the counts in them, overlap or touch; each table scrolls in its own box with its
    title in view at either end; the page itself is no wider than the phone. The home page wraps
    a long word of the event's comment."""
    event = os.path.join(work, "wide.ska")
    wide_final_event(event)
    wide = os.path.join(work, "wide")
    subprocess.run([qzcli, "publish", event, wide], check=True, cwd=source, capture_output=True)
    demo = os.path.join(work, "demo")  # published by check_phone
    pages = [os.path.join(wide, "folder1.finale.html"), os.path.join(demo, "folder3.finale.html"),
             os.path.join(demo, "folder5.finale.html"), os.path.join(wide, "index.html")]
    urls = ["file://" + urllib.parse.quote(p) for p in pages]
    layout = run_harness(chromium, work, FINAL_HARNESS % json.dumps(urls), "final.html")
    for path, page in zip(pages, layout):
        name = os.path.relpath(path, work)
        assert page["width"] <= 390, "%s is %d px wide on a phone" % (name, page["width"])
        if name.endswith("index.html"):
            continue
        counts = 0
        for cells in page["rows"]:
            for a, b in zip(cells, cells[1:]):
                assert b["cell"]["left"] >= a["cell"]["right"] - 0.5, "%s: cells overlap: %r %r" % (name, a, b)
                if a["content"] and b["content"]:
                    counts += 1
                    assert b["content"]["left"] >= a["content"]["right"] + 2, \
                        "%s: %r and %r run together" % (name, a["text"], b["text"])
            for c in cells:
                least = 32 if c["cls"] == "leftFixed2" else 22
                assert c["cell"]["right"] - c["cell"]["left"] >= least - 0.5, "%s: a place column of %.1f px" % (
                    name, c["cell"]["right"] - c["cell"]["left"])
        assert counts > 20, "%s: only %d neighbouring counts compared" % (name, counts)
        assert page["titles"], "%s has no table titles" % name
        for t in page["titles"]:
            for when in ("before", "after"):
                b = t[when]
                assert b["left"] >= 0 and b["right"] <= 390 and b["right"] > b["left"], \
                    "%s: the title %r is out of view %s scrolling: %r" % (name, t["text"], when, b)
    assert any(t["scrolls"] for t in layout[0]["titles"]), "the wide final's tables do not scroll"
    print("ok: final pages at 390 px keep their place columns apart and their titles in view")


def main():
    qzcli, source = sys.argv[1], sys.argv[2]
    chromium = sys.argv[3] if len(sys.argv) > 3 else shutil.which("chromium") or "chromium"
    work = tempfile.mkdtemp(prefix="qz_e2e_")
    try:
        site = os.path.join(work, "site")
        subprocess.run([qzcli, "publish", os.path.join(source, "tests/html/fixtures/small_event.ska"), site],
                       check=True, cwd=source, capture_output=True)

        def url(name):
            return "file://" + urllib.parse.quote(os.path.join(site, name))

        home = dump(chromium, url("index.html"))
        assert home.scripts == 0, "the home page holds a script element"
        competition = home.link("Standard A")
        overview = dump(chromium, url(competition))
        final = overview.link("Final")
        assert final == "folder1.finale.html", final
        page = dump(chromium, url(final))
        assert page.scripts == 0, "a couple's name became a script element"
        header = ["Couples", "#", "WA", "TA", "Tot.", "Rank.", "Rules"]
        at = next(i for i, r in enumerate(page.rows) if r == header)
        ranking = page.rows[at + 1:at + 4]
        expected = [
            ["Ada Lovel & Ben Lovel", "1", "1", "1", "2", "1"],
            ["Carl Dunn & Dora Dunn", "2", "3", "2", "5", "3", "Rule 10 & 11"],
            ["<script>alert(1)</script>", "3", "2", "3", "5", "2", "Rule 10 & 11"],
        ]
        assert ranking == expected, "ranking shown: %r" % ranking
        # Back to the competition's results through the summary links of the navigation.
        results = dump(chromium, url(page.link("Results")))
        places = [r[:2] for r in results.rows if len(r) >= 5 and r[0] in ("1", "2", "3")]
        assert places == [["1", "1"], ["2", "3"], ["3", "2"]], places
        print("ok: home -> %s -> %s shows the ranking" % (competition, final))
        check_phone(qzcli, source, chromium, work)
        check_final_on_phone(qzcli, source, chromium, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
