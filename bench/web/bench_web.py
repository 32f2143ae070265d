#!/usr/bin/env python3
"""The browser build against the native window, side by side in one run.

Each round plays the first forest hunt once natively (the real executable
in a 1280x720 window under Xvfb, Mesa's llvmpipe) and once in the browser
(build-web/ in headless chromium at 1280x720, SwiftShader), the same
set-up steps each time, and times the frames of the same stretch of the
hunt. It prints, with the goals, the medians over the rounds of:
  - the hunt's median and 99th-percentile frame in the browser, as a ratio
    to the native build's (goal <= 2);
  - the page's first drawn frame, from the start of its load (goal <= 5 s);
  - the bytes the first visit downloads, compressed (goal <= 25 MB).
Figures go to build/bench/web/figures.json.

  build/bench/web/bench_web [--rounds 3] [--seconds 15]
"""
import argparse
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "tools" / "bot"))
from virtual_display import VirtualDisplay  # noqa: E402

GOALS = {"median_ratio": 2.0, "p99_ratio": 2.0, "first_frame_s": 5.0, "download_mb": 25.0}


def percentile(v, p):
    s = sorted(v)
    return s[min(len(s) - 1, int(p * (len(s) - 1) + 0.5))]


def native_round(build, seconds, settle, display):
    with tempfile.TemporaryDirectory() as tmp:
        script = {"steps": [
            {"until_scene": "MainMenu_MQ", "timeout": 30},
            {"set_state": {"Game_Controller_MQ.Forest": True, "GlobalScripts.CurrLevelIndex": 0}},
            {"load_scene": "Game_Play_MQ"},
            {"until_active": "Canvas/ObjectivePanel/Card/OkButton", "timeout": 60},
            {"click": "Canvas/ObjectivePanel/Card/OkButton"},
            {"seconds": settle + seconds},
        ]}
        path = pathlib.Path(tmp, "hunt.json")
        path.write_text(json.dumps(script))
        log = pathlib.Path(tmp, "frames.jsonl")
        env = dict(os.environ, DISPLAY=display)
        subprocess.run([str(build / "app" / "huntscope"), "--script", str(path), "--frame-log", str(log),
                        "--data-dir", str(pathlib.Path(tmp, "data"))], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        lines = [json.loads(l) for l in log.read_text().splitlines()]
    # The last `seconds` of the hunt: the stretch after the briefing settled.
    end = lines[-1]["since_launch_ms"]
    hunt = [l for l in lines if l["scene"] == "Game_Play_MQ" and l["since_launch_ms"] >= end - seconds * 1000]
    return [l["dt_ms"] for l in hunt], [l["update_ms"] + l["render_ms"] for l in hunt]


def web_round(url, seconds, settle):
    out = subprocess.run(["node", str(pathlib.Path(__file__).with_name("web_hunt.mjs")), "--url", url,
                          "--seconds", str(seconds), "--settle", str(settle)],
                         cwd=ROOT / "tools" / "web" / "test", env=dict(os.environ, NODE_PATH=str(
                             ROOT / "tools" / "web" / "test" / "node_modules")),
                         check=True, capture_output=True, text=True)
    r = json.loads(out.stdout.strip().splitlines()[-1])
    frames = r["frames"]
    return [f[0] for f in frames], [f[1] for f in frames], r["first_frame_ms"], r["download_bytes"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=15)
    ap.add_argument("--settle", type=float, default=3)
    args = ap.parse_args()
    build = pathlib.Path(args.build)
    if not (ROOT / "build-web" / "huntscope.wasm").is_file():
        subprocess.run([str(ROOT / "tools" / "web" / "build")], check=True)
    server = subprocess.Popen([sys.executable, str(ROOT / "tools" / "web" / "serve"), "--port", "0", "--quiet"],
                              stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split(" at ")[-1].strip()
        rounds = []
        with VirtualDisplay() as display:
            for r in range(args.rounds):
                n_dt, n_work = native_round(build, args.seconds, args.settle, display.display)
                w_dt, w_work, first, download = web_round(url, args.seconds, args.settle)
                one = {
                    "native_median_ms": statistics.median(n_dt), "native_p99_ms": percentile(n_dt, 0.99),
                    "web_median_ms": statistics.median(w_dt), "web_p99_ms": percentile(w_dt, 0.99),
                    "native_work_median_ms": statistics.median(n_work), "web_work_median_ms": statistics.median(w_work),
                    "first_frame_s": first / 1000.0, "download_mb": download / 1e6,
                    "native_frames": len(n_dt), "web_frames": len(w_dt),
                }
                one["median_ratio"] = one["web_median_ms"] / one["native_median_ms"]
                one["p99_ratio"] = one["web_p99_ms"] / one["native_p99_ms"]
                one["work_ratio"] = one["web_work_median_ms"] / one["native_work_median_ms"]
                rounds.append(one)
                print("  round %d: native %.2f ms (p99 %.2f), web %.2f ms (p99 %.2f), ratio %.2f (p99 %.2f); "
                      "frame work %.2f vs %.2f ms; first frame %.2f s; %.2f MB" % (
                          r + 1, one["native_median_ms"], one["native_p99_ms"], one["web_median_ms"], one["web_p99_ms"],
                          one["median_ratio"], one["p99_ratio"], one["web_work_median_ms"],
                          one["native_work_median_ms"], one["first_frame_s"], one["download_mb"]), flush=True)
    finally:
        server.terminate()
        server.wait()
    figures = {k: statistics.median(r[k] for r in rounds) for k in rounds[0]}
    figures["rounds"] = len(rounds)
    figures["cores"] = os.cpu_count()
    print("figures (medians over %d rounds):" % len(rounds))
    for k, v in figures.items():
        goal = GOALS.get(k)
        print("  %-22s %10.3f%s" % (k, v, "" if goal is None else "   (goal <= %g: %s)" % (
            goal, "met" if v <= goal else "NOT met")))
    out = build / "bench" / "web"
    out.mkdir(parents=True, exist_ok=True)
    (out / "figures.json").write_text(json.dumps({"figures": figures, "rounds": rounds}, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
