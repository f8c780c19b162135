#!/usr/bin/env python3
"""Gathers every message key named in a design document and the quoted texts found near
each mention, to help keep the built-in English catalogue complete.

Usage: gather_keys.py DOC.md            -> prints "key<TAB>count<TAB>context" lines
       gather_keys.py DOC.md --missing CATALOGUE.lang  -> keys absent from a language file
"""
import re
import sys

doc = open(sys.argv[1], encoding="utf-8").read()

keys = {}

def add(k, ctx):
    k = k.strip()
    if not k or " " in k or "<" in k or "*" in k:
        return
    keys.setdefault(k, []).append(ctx)

# Keys written msg(<key>).
for m in re.finditer(r"msg\(([^)`]+)\)", doc):
    add(m.group(1), doc[m.start():m.end() + 160].replace("\n", " "))

# The key list by group: "- group (N): `k1`, `k2`".
for m in re.finditer(r"^- [^\n]*\(\d+\): (.*)$", doc, re.M):
    for k in re.findall(r"`([^`]+)`", m.group(1)):
        add(k, "")

if "--missing" in sys.argv:
    lang = open(sys.argv[sys.argv.index("--missing") + 1], encoding="utf-8").read()
    have = set(re.findall(r"^(\S+) ", lang, re.M))
    for k in sorted(keys):
        if k not in have:
            print(k)
    sys.exit(0)

for k in sorted(keys):
    ctx = [c for c in keys[k] if c]
    print(k, len(keys[k]), " || ".join(ctx[:3])[:400], sep="\t")
