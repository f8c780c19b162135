#!/usr/bin/env python3
"""An adjudicator's phone: Debian's chromium at 390x844, driven through chromedriver's WebDriver
protocol (plain HTTP, no client library), marks sheets on the event server's page.

Usage: phone.py CHROMEDRIVER CHROMIUM LINK SCENARIO [SHOTS_DIR]

Scenarios (the fixture tests/server/fixtures/marking.ska):
  prelim  Adult Standard, semi-final, Waltz: crosses 11 12 13 of heat 1 and 17 18 of heat 2
          (the prequalified 22 makes six), sends, waits for "received"; reloads the page and
          checks the sheet is shown read-only. Then the Tango with the network cut: the sheet
          waits on the phone, is sent when the network is back, and arrives once.
  final   Adult Latin, final, Samba: taps 33 34 31 36 35 32 (places 1 to 6), sends, waits.
Prints one JSON line: what the page showed at each step.
"""
import base64
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class Driver:
    def __init__(self, chromedriver, chromium):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        self.port = s.getsockname()[1]
        s.close()
        self.proc = subprocess.Popen([chromedriver, "--port=%d" % self.port],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = "http://127.0.0.1:%d" % self.port
        for _ in range(100):
            try:
                self.call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        self.profile = tempfile.mkdtemp(prefix="qz_phone_")
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": chromium,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + self.profile, "--window-size=390,844"],
            "mobileEmulation": {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1.0},
                                "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"}}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=60) as r:
            return json.loads(r.read() or b"{}").get("value", {})

    def s(self, method, path, body=None):
        return self.call(method, "/session/%s%s" % (self.session, path), body)

    def go(self, url):
        self.s("POST", "/url", {"url": url})

    def find(self, xpath, wait=10):
        end = time.time() + wait
        while True:
            found = self.s("POST", "/elements", {"using": "xpath", "value": xpath})
            if found:
                return found[0][ELEMENT]
            if time.time() > end:
                raise AssertionError("nothing on the page matches " + xpath + "\n" + self.text("//body"))
            time.sleep(0.1)

    # The page draws a sheet again when the server answers: an element found a moment ago may
    # be gone (WebDriver answers 404, stale element); look it up again.
    def click(self, xpath):
        for attempt in range(20):
            try:
                self.s("POST", "/element/%s/click" % self.find(xpath), {})
                return
            except urllib.error.HTTPError:
                time.sleep(0.1)
        raise AssertionError("cannot click " + xpath)

    def text(self, xpath):
        for attempt in range(20):
            try:
                found = self.s("POST", "/elements", {"using": "xpath", "value": xpath})
                return self.s("GET", "/element/%s/text" % found[0][ELEMENT]) if found else ""
            except urllib.error.HTTPError:
                time.sleep(0.1)
        return ""

    def js(self, script):
        return self.s("POST", "/execute/sync", {"script": script, "args": []})

    def wait_text(self, xpath, needle, wait=20):
        end = time.time() + wait
        while time.time() < end:
            t = self.text(xpath)
            if needle in t:
                return t
            time.sleep(0.1)
        raise AssertionError("%r never showed %r; it shows %r" % (xpath, needle, self.text(xpath)))

    def offline(self, off):
        self.s("POST", "/goog/cdp/execute", {"cmd": "Network.enable", "params": {}})
        self.s("POST", "/goog/cdp/execute", {"cmd": "Network.emulateNetworkConditions", "params": {
            "offline": off, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}})

    def shot(self, folder, name):
        if not folder:
            return
        png = base64.b64decode(self.s("GET", "/screenshot"))
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png)

    def quit(self):
        try:
            self.s("DELETE", "")
        finally:
            self.proc.terminate()
            self.proc.wait(timeout=20)


def couple(n):
    return "//button[contains(@class,'couple')][text()='%s']" % n


def prelim(d, link, shots):
    seen = {}
    d.go(link)
    d.wait_text("//main", "Adult Standard")
    d.shot(shots, "phone_sheets")
    d.click("//section[div[text()='Adult Standard']]//button[contains(@class,'dance')][text()='Waltz']")
    d.find(couple("11"))
    seen["fixed"] = d.js("return [...document.querySelectorAll('button.couple.fixed')].map(b => b.firstChild.textContent)")
    seen["heats"] = d.js("return [...document.querySelectorAll('main h2')].map(h => h.textContent)")
    for n in ("11", "12", "13", "17", "18"):
        d.click(couple(n))
    seen["count"] = d.text("//div[contains(@class,'count')]")
    seen["sendEnabled"] = d.js("return !document.querySelector('button.send').disabled")
    d.shot(shots, "phone_prelim")
    d.click("//button[contains(@class,'send')]")
    seen["received"] = d.wait_text("//div[contains(@class,'done-note')]", "Received")
    d.shot(shots, "phone_received")
    # A reload (or a screen unlocked later): the sheet is shown as it was sent, read-only.
    d.go(link)
    d.click("//section[div[text()='Adult Standard']]//button[contains(@class,'dance')][text()='Waltz']")
    seen["afterReload"] = d.wait_text("//div[contains(@class,'done-note')]", "Received")
    seen["lockedOn"] = d.js("return [...document.querySelectorAll('button.couple.on')].map(b => b.firstChild.textContent)")
    seen["lockedDisabled"] = d.js("return [...document.querySelectorAll('button.couple')].every(b => b.disabled)")
    # The Tango with the network cut while it is sent.
    d.click("//div[contains(@class,'tabs')]/button[text()='Tango']")
    for n in ("14", "15", "16", "19", "20"):
        d.click(couple(n))
    d.offline(True)
    d.click("//button[contains(@class,'send')]")
    seen["offline"] = d.wait_text("//div[@id='banner']", "No connection")
    seen["pending"] = d.text("//div[contains(@class,'done-note')]")
    d.shot(shots, "phone_offline")
    time.sleep(3)  # a few tries fail meanwhile
    d.offline(False)
    d.js("window.dispatchEvent(new Event('online'))")
    seen["tangoReceived"] = d.wait_text("//div[contains(@class,'done-note')]", "Received", wait=40)
    return seen


def final(d, link, shots):
    seen = {}
    d.go(link)
    d.click("//section[div[text()='Adult Latin']]//button[contains(@class,'dance')][text()='Samba']")
    order = ["33", "34", "31", "36", "35", "32"]
    for i, n in enumerate(order):
        d.click(couple(n))
        if i == 2:
            seen["sendEnabledEarly"] = d.js("return !document.querySelector('button.send').disabled")
    seen["places"] = d.js("return Object.fromEntries([...document.querySelectorAll('button.couple')]"
                          ".map(b => [b.firstChild.textContent, b.querySelector('.place').textContent]))")
    seen["count"] = d.text("//div[contains(@class,'count')]")
    d.shot(shots, "phone_final")
    d.click("//button[contains(@class,'send')]")
    seen["received"] = d.wait_text("//div[contains(@class,'done-note')]", "Received")
    return seen


def main():
    chromedriver, chromium, link, scenario = sys.argv[1:5]
    shots = sys.argv[5] if len(sys.argv) > 5 else ""
    d = Driver(chromedriver, chromium)
    try:
        seen = {"prelim": prelim, "final": final}[scenario](d, link, shots)
    finally:
        d.quit()
    print(json.dumps(seen))


if __name__ == "__main__":
    main()
