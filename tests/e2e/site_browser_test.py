#!/usr/bin/env python3
"""End-to-end check of the published site in a real browser.

Publishes tests/output/fixtures/small_event.ska with `qzcli publish`, then lets headless
Chromium load the pages from file:// URLs and dump the DOM it built. Starting at the home page
it follows the links a visitor would click (home -> competition "Standard A" -> its final in the
navigation column) and checks the final ranking the browser shows, including a couple whose
name is mark-up and must appear as typed text, never as an element.

Usage: site_browser_test.py QZCLI SOURCE_DIR [CHROMIUM]
"""
import html.parser
import os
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


def main():
    qzcli, source = sys.argv[1], sys.argv[2]
    chromium = sys.argv[3] if len(sys.argv) > 3 else shutil.which("chromium") or "chromium"
    work = tempfile.mkdtemp(prefix="qz_e2e_")
    try:
        site = os.path.join(work, "site")
        subprocess.run([qzcli, "publish", os.path.join(source, "tests/output/fixtures/small_event.ska"), site],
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
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
