#!/usr/bin/env python3
"""The live site in a phone's browser: Debian's chromium at 390x844 (chromedriver, the WebDriver
protocol, no client library) has the final's page open while `qzcli serve --live` runs; the
last adjudicator sends the last dance of the final from his phone; the open page shows the
result without anybody reloading it.

Usage: live_browser_test.py QZCLI SOURCE_DIR CHROMEDRIVER CHROMIUM [SHOTS_DIR]
Exits 0 when every check passed, else prints what failed and exits 1.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from phone import Driver  # noqa: E402

# Places of the final of tests/server/fixtures/marking.ska ("Adult Latin", couples 31-36,
# adjudicators A B C, dances Samba and Cha Cha): everything but adjudicator C's Samba.
FILL = r"""
skating::io:load [lindex $argv 0]
set f folder2
set couples {31 32 33 34 35 36}
set dances [set skating::${f}(dances)]
set i 0
foreach c $couples {
    incr i
    set skating::${f}(notes:finale:$c:[lindex $dances 0]) [list $i $i {}]
    set skating::${f}(notes:finale:$c:[lindex $dances 1]) [list $i [expr {7 - $i}] $i]
}
skating::io:save [lindex $argv 0]
"""


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    qzcli, source, chromedriver, chromium = sys.argv[1:5]
    shots = sys.argv[5] if len(sys.argv) > 5 else ""
    work = tempfile.mkdtemp(prefix="qz_live_browser_")
    failures = []
    server = None
    driver = None
    try:
        event = os.path.join(work, "event.ska")
        shutil.copy(os.path.join(source, "tests/server/fixtures/marking.ska"), event)
        with open(os.path.join(work, "fill.tcl"), "w") as f:
            f.write(FILL)
        subprocess.run([qzcli, "script", os.path.join(work, "fill.tcl"), event], check=True)
        # The access cards make the adjudicators' codes.
        subprocess.run([qzcli, "print", event, "access", "-o", os.path.join(work, "cards.pdf")], check=True,
                       stdout=subprocess.DEVNULL)
        tokens = {}
        with open(os.path.join(work, "event.access")) as f:
            for line in f:
                if not line.startswith("#") and line.strip():
                    judge, token, state = line.rstrip("\n").split("\t")
                    tokens[judge] = token
        port = free_port()
        web = os.path.join(work, "web")
        server = subprocess.Popen([qzcli, "serve", event, "--address", "127.0.0.1", "--port", str(port),
                                   "--live", web], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        base = "http://127.0.0.1:%d" % port
        for _ in range(200):
            try:
                urllib.request.urlopen(base + "/", timeout=2).read()
                break
            except OSError:
                time.sleep(0.1)

        driver = Driver(chromedriver, chromium)
        driver.go(base + "/folder2.finale.html")
        before = driver.js("return document.body.innerText")
        if "Not available" not in before:
            failures.append("the final's page showed a result before the final was complete: " + before[:300])
        driver.js("window.qzOpenedAt = 1;")
        # Adjudicator C sends his Samba from his phone: the final is complete.
        sheet = {"competition": "folder2", "round": "finale", "dance": "Samba", "judge": "C",
                 "marks": [[str(c), p] for c, p in zip(range(31, 37), [2, 1, 3, 4, 6, 5])]}
        req = urllib.request.Request(base + "/api/judge/sheet", data=json.dumps(sheet).encode(), method="POST",
                                     headers={"Content-Type": "application/json",
                                              "Authorization": "Bearer " + tokens["C"]})
        answer = json.loads(urllib.request.urlopen(req, timeout=10).read())
        if answer.get("state") != "received":
            failures.append("the sheet was not received: %r" % answer)
        shown = ""
        deadline = time.time() + 20
        while time.time() < deadline:
            shown = driver.js("return document.body.innerText") or ""
            if "Not available" not in shown and "31" in shown:
                break
            time.sleep(0.2)
        else:
            failures.append("the open page never showed the final's result: " + shown[:300])
        # The browser reloaded the page by itself (the page's own marker is gone); nobody did.
        if driver.js("return window.qzOpenedAt === undefined") is not True:
            failures.append("the page was not brought up to date")
        if shots:
            driver.shot(shots, "live-final-390")
            driver.go(base + "/index.html")
            driver.shot(shots, "live-home-390")
            driver.s("POST", "/goog/cdp/execute", {"cmd": "Emulation.setDeviceMetricsOverride", "params": {
                "width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False}})
            driver.go(base + "/screen")
            time.sleep(1.5)
            driver.shot(shots, "live-screen-1280")
    finally:
        if driver:
            driver.quit()
        if server:
            server.terminate()
            try:
                out, _ = server.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                out = ""
            if failures:
                print(out)
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
