#!/usr/bin/env python3
"""Lays out the browser build: our page, its script, the service worker
(with this build's version and file list), the web app manifest and the
icons, beside the game's script, wasm and packed content; each large file
also gzipped, for a server that sends it compressed."""
import argparse
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
ICON_SIZES = ["180", "192", "512"]


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--game", required=True, help="folder with huntscope.js, .wasm and .data")
    ap.add_argument("--icons", required=True, help="the web_icons tool (built natively)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    game = pathlib.Path(args.game)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name in ["huntscope.js", "huntscope.wasm", "huntscope.data"]:
        if not (game / name).is_file():
            print(f"make_page: {game / name} is missing", file=sys.stderr)
            return 1
        shutil.copyfile(game / name, out / name)
    for name in ["index.html", "page.js", "manifest.webmanifest"]:
        shutil.copyfile(HERE / "page" / name, out / name)
    subprocess.run([args.icons, str(out), *ICON_SIZES], check=True)

    files = ["index.html", "page.js", "manifest.webmanifest", "huntscope.js", "huntscope.wasm", "huntscope.data"]
    files += [f"icon-{s}.png" for s in ICON_SIZES]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode())
        digest.update((out / name).read_bytes())
    worker = (HERE / "page" / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (out / "sw.js").write_text(worker)

    # Precompressed copies; the same bytes every build for the same input.
    for name in files + ["sw.js"]:
        if name.endswith(".png"):
            continue
        data = (out / name).read_bytes()
        (out / (name + ".gz")).write_bytes(gzip.compress(data, compresslevel=9, mtime=0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
