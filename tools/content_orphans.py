#!/usr/bin/env python3
"""Lists the files under content/ that nothing of the game uses.

A file is in use when its path inside content/ (or, for the kinds named
by their stem, its name: a material, a sound) stands as a quoted string in
another file in use under content/, or in the game's own code (app/, hunt/,
kits/, menus/, platform/, state/) or a content generator's (tools/). What a
generator writes is its own to keep (its tests check that the shipped
files are exactly what it writes); anything else must be in use. Files
the tests alone use belong under tests/, not in what ships.

    python3 tools/content_orphans.py [--generator EXE[:FOLDER]] ...
        lists them, exit 1 if any; each generator is run into a scratch
        folder (FOLDER inside content/ when it writes there) to learn
        which files it writes
"""
import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
CONTENT = ROOT / "content"
CODE = ["app", "hunt", "kits", "menus", "platform", "state", "tools"]
# Kinds that the game names by their stem rather than their path (an effect
# preset by its name, as a scene or the weather sets it).
BY_NAME = {"materials": ".json", "sounds": ".wav", "effects": ".json"}
# Read by the game without being named: the scene table, and a font's licence.
ALWAYS = {"scenes.json"}
LICENCE = re.compile(r"LICEN[CS]E", re.I)
QUOTED = re.compile(r'"((?:[^"\\\n]|\\.){1,200})"')


def names_of(rel):
    """The strings that would name the file `rel` (a path inside content/)."""
    names = {rel}
    top, _, rest = rel.partition("/")
    if top in BY_NAME and rest.endswith(BY_NAME[top]) and "/" not in rest:
        names.add(rest[: -len(BY_NAME[top])])
    return names


def strings_in(path):
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return set()
    return {m.group(1) for m in QUOTED.finditer(text)}


def generated(generators):
    """The paths inside content/ that the generators write."""
    out = set()
    for spec in generators:
        exe, _, folder = spec.partition(":")
        with tempfile.TemporaryDirectory(prefix="hs-orphans-") as scratch:
            into = Path(scratch) / folder
            into.mkdir(parents=True, exist_ok=True)
            subprocess.run([exe, str(into)], check=True, stdout=subprocess.DEVNULL)
            out |= {p.relative_to(scratch).as_posix() for p in Path(scratch).rglob("*") if p.is_file()}
    return out


def orphans(made=frozenset()):
    files = sorted(p.relative_to(CONTENT).as_posix() for p in CONTENT.rglob("*") if p.is_file())
    code = set()
    for folder in CODE:
        for p in (ROOT / folder).rglob("*"):
            if p.is_file() and p.suffix in (".cpp", ".h", ".py") and "__pycache__" not in p.parts:
                code |= strings_in(p)
    # What content files name, each file's strings once.
    named_by = {rel: strings_in(CONTENT / rel) for rel in files if rel.endswith(".json")}
    used = {rel for rel in files if rel in ALWAYS or LICENCE.search(rel) or names_of(rel) & code}
    # A file named by a file in use is in use, until nothing more joins.
    while True:
        reached = set()
        for rel in used:
            for s in named_by.get(rel, ()):
                reached.add(s)
        more = {rel for rel in files if rel not in used and names_of(rel) & reached}
        if not more:
            break
        used |= more
    return [rel for rel in files if rel not in used and rel not in made]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--generator", action="append", default=[], metavar="EXE[:FOLDER]")
    left = orphans(generated(ap.parse_args().generator))
    for rel in left:
        print("content/%s is used by nothing of the game" % rel)
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main())
