#!/usr/bin/env python3
"""The whole game's figures, measured on the real executable in one run:

    build/bench/game/bench_game                 # 5 rounds
    python3 bench/game/bench_game.py --runs 3 --json figures.json

Each round, one after another on this machine:

- the render bench's floor case (bench_render, BM_Floor: a clear, one
  full-screen fog pass into an offscreen target and a blit at 1280x720),
  right before each hunt, so that each hunt's ratio to it compares two runs
  seconds apart on a shared machine whose load drifts within minutes;
- the forest, snow and desert hunts in a 1280x720 window under Xvfb (the
  software GL), each from a fresh data folder and played from launch as a
  player does: the privacy question, PLAY, HUNTING, the environment's tab,
  a level, START, SELECT behind the loading bar, on the mission with the
  most animals; OK, a walk of looks around the field, a shot at the deer's
  heart, bullet time, more looks; then RESTART from the pause panel (its
  bar and the reload) and HOME. The frame log gives the hunt's frame times
  (median, 99th percentile), each scene change's load time, the first
  frame from launch; the kernel gives the peak resident memory;
- a headless hunt of 60 game seconds at the default frame time, timed
  against the wall clock;
- bench_hunt: the game's own CPU time per hunt frame (headless).

Load time beyond the waits the game prescribes (the splash's 3 s, the
500-frame loading bars) is, per scene change, the loading the engine did
(`load_ms` of the frame log: background slices, the switch, the new
scene's creation and activation) plus what the switch frame and the five
after it cost beyond the new scene's usual frame (first starts, first
draws and uploads).

The hunts run in a different order each round. Beside the wall times the
frame log's `cpu_ms` (the whole process's CPU time per frame, the software
rasteriser's threads included) compares the hunts too: on a shared machine
it swings far less than the wall time.

Prints a table (targets beside the medians, with min and max over the
rounds) and writes every figure to --json. Exit status 0 when the runs
completed, whatever the figures; 1 when a run failed.
"""
import argparse
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))
from game_client import GameClient  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402
from hunt import levels  # noqa: E402

HUNT = "Game_Play_MQ"
MENU = "MainMenu_MQ"
TABS = {"forest": "FOREST", "snow": "SNOW", "desert": "DESERT"}
# Mission 22 spawns group H, the largest of the missions.
BIGGEST_MISSION = max(range(levels.STANDARD_COUNT, levels.LEVEL_COUNT),
                      key=lambda lv: levels.mission_target_count(lv - levels.STANDARD_COUNT))
# Frames after a switch whose cost beyond the usual frame counts as loading.
AFTER_SWITCH_FRAMES = 5
TARGETS = {
    "hunt_median_ms": ("<=", 16.7),
    "hunt_p99_ms": ("<", 25.0),
    "hunt_x_floor": ("<=", 3.0),
    "env_vs_forest": ("within", 0.10),
    "load_beyond_waits_s": ("<=", 0.3),
    "first_frame_s": ("<=", 0.5),
    "peak_rss_mb": ("<=", 250.0),
    "headless_x_real_time": (">=", 30.0),
    "update_median_ms": ("<=", 0.5),
    "update_p99_ms": ("<=", 2.0),
}


def median(v):
    return statistics.median(v) if v else float("nan")


def percentile(v, p):
    if not v:
        return float("nan")
    s = sorted(v)
    return s[min(len(s) - 1, int(p * (len(s) - 1) + 0.5))]


# ------------------------------------------------------------ the frame log

def read_frame_log(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def work_ms(line):
    return line["update_ms"] + line["render_ms"]


def load_spans(frames):
    """Each scene change of a frame log: a run of frames marked loading.
    Returns dicts with the scenes before and after, the frames, the engine's
    loading, the cost after the switch beyond the new scene's usual frame,
    and their sum (seconds)."""
    spans = []
    i = 0
    while i < len(frames):
        if not frames[i]["loading"]:
            i += 1
            continue
        j = i
        while j + 1 < len(frames) and frames[j + 1]["loading"]:
            j += 1
        spans.append((i, j))
        i = j + 1
    out = []
    for n, (i, j) in enumerate(spans):
        scene = frames[j]["scene"]
        # The new scene's usual frame: its frames from a second after the
        # switch to the next change.
        end = spans[n + 1][0] if n + 1 < len(spans) else len(frames)
        later = [work_ms(f) for f in frames[j + 1 + 60:end] if f["scene"] == scene]
        usual = median(later) if later else 0.0
        engine_ms = sum(f.get("load_ms", 0.0) for f in frames[i:min(end, j + 1 + AFTER_SWITCH_FRAMES)])
        after_ms = 0.0
        for f in frames[j:min(end, j + 1 + AFTER_SWITCH_FRAMES)]:
            after_ms += max(0.0, work_ms(f) - f.get("load_ms", 0.0) - usual)
        out.append({
            "from": frames[i - 1]["scene"] if i > 0 else "(launch)",
            "to": scene,
            "frames": j - i + 1,
            "engine_load_s": engine_ms / 1e3,
            "after_switch_s": after_ms / 1e3,
            "beyond_waits_s": (engine_ms + after_ms) / 1e3,
            "longest_frame_ms": max(work_ms(f) for f in frames[i:min(end, j + 1 + AFTER_SWITCH_FRAMES)]),
        })
    return out


def frames_between(frames, first, last):
    """Frames numbered in (first, last]."""
    return [f for f in frames if first < f["frame"] <= last]


# ------------------------------------------------------------ the window runs

def window_script(env, look_seconds):
    quarry = "Deer#0/Root/Spine/Heart"
    steps = [
        {"until_active": "text:AGREE", "timeout": 20},
        {"click": "text:AGREE"},
        {"until_scene": MENU, "timeout": 30},
    ]
    for label in ["PLAY", "HUNTING", TABS[env], "1", "START"]:
        steps += [{"until_active": "text:" + label, "timeout": 20}, {"click": "text:" + label}, {"seconds": 0.3}]
    looks = []
    for k in range(int(look_seconds / 0.25)):
        looks += [{"look": [36 if (k // 16) % 2 == 0 else -36, 2 if k % 8 < 4 else -2]}, {"seconds": 0.25}]
    half = len(looks) // 2 // 2 * 2
    steps += [
        {"until_active": "text:SELECT", "timeout": 20},
        # The hunt as a returning player sees it: no first-hunt hints.
        {"set_store": {"Tutorial": 1}},
        {"set_state": {"GlobalScripts.CurrLevelIndex": BIGGEST_MISSION}},
        {"click": "text:SELECT"},
        {"until_scene": HUNT, "timeout": 60},
        {"until_active": "text:OK", "timeout": 30},
        {"click": "text:OK"},
        {"mouse": "left"},  # the click into the view that captures the mouse, so that the looks turn it
        {"dump": "hunt"},
        *looks[:half],
        {"aim_at": quarry},
        {"seconds": 0.5},
        {"mouse": "left"},
        {"seconds": 5},
        *looks[half:],
        {"dump": "hunt_end"},
        # The mouse is the rifle's: the keyboard pauses.
        {"key": "Escape"},
        {"until_active": "text:RESTART", "timeout": 10},
        {"click": "text:RESTART"},
        {"until_active": "text:OK", "timeout": 60},
        {"click": "text:OK"},
        {"seconds": 1.5},
        {"click": "text:PAUSE"},
        {"until_active": "text:HOME", "timeout": 10},
        {"click": "text:HOME"},
        {"until_scene": MENU, "timeout": 30},
        {"seconds": 1.5},
        {"dump": "menu"},
    ]
    return {"steps": steps}


def run_window(exe, display, env, look_seconds, work):
    data = Path(tempfile.mkdtemp(prefix="data-", dir=work))
    log = work / ("frames-%s.jsonl" % env)
    script = work / ("script-%s.json" % env)
    script.write_text(json.dumps(window_script(env, look_seconds)))
    with open(work / ("stderr-%s.txt" % env), "w") as err:
        proc = subprocess.Popen([str(exe), "--script", str(script), "--data-dir", str(data), "--frame-log", str(log)],
                                # Every frame the machine can draw: the frame's own cost, not the screen's pace.
                                env=dict(os.environ, DISPLAY=display, HS_FRAME_PACING="0"), stdout=subprocess.PIPE,
                                stderr=err, text=True)
        out = proc.stdout.read()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
    shutil.rmtree(data, ignore_errors=True)
    if proc.returncode != 0:
        raise RuntimeError("the %s window run ended with %d: %s" % (env, proc.returncode,
                                                                   (work / ("stderr-%s.txt" % env)).read_text()[-400:]))
    dumps = {d["label"]: d for d in (json.loads(line) for line in out.splitlines() if line.strip())}
    frames = read_frame_log(log)
    hunt = [f for f in frames_between(frames, dumps["hunt"]["frame"] + 60, dumps["hunt_end"]["frame"])
            if f["scene"] == HUNT and not f["loading"]]
    dts = [f["dt_ms"] for f in hunt]
    return {
        "hunt_frames": len(dts),
        "hunt_median_ms": median(dts),
        "hunt_p99_ms": percentile(dts, 0.99),
        "hunt_max_ms": max(dts),
        "hunt_update_median_ms": median([f["update_ms"] for f in hunt]),
        "hunt_render_median_ms": median([f["render_ms"] for f in hunt]),
        "hunt_cpu_median_ms": median([f["cpu_ms"] for f in hunt]),
        "first_frame_s": frames[0]["since_launch_ms"] / 1e3,
        "peak_rss_mb": usage.ru_maxrss / 1024.0,
        "loads": load_spans(frames),
    }


def run_floor(bench_render):
    out = subprocess.run([str(bench_render), "--benchmark_filter=^BM_Floor/", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    # It reports the aggregates of its repetitions only.
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"]
    if not runs:
        raise RuntimeError("bench_render measured no floor: " + out[-300:])
    return runs[0]["frame_ms"], runs[0]["all_cpu_ms"]


def run_bench_hunt(bench_hunt):
    out = subprocess.run([str(bench_hunt), "--benchmark_format=json"], capture_output=True, text=True,
                         check=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        rows[int(b["animals"])] = {"median_ms": b["median_ms"], "p99_ms": b["p99_ms"]}
    return rows


# ------------------------------------------------------------ headless

def run_headless(exe, work, game_seconds=60.0):
    data = Path(tempfile.mkdtemp(prefix="headless-", dir=work))
    with GameClient(data, seed=1, exe=exe) as game:
        game.step({"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}})
        game.step({"until_scene": MENU, "timeout": 30})
        game.step({"set_state": {"GlobalScripts.CurrLevelIndex": BIGGEST_MISSION}})
        game.step({"load_scene": HUNT})
        game.step({"until_active": "text:OK", "timeout": 30})
        game.step({"click": "text:OK"})
        game.step({"seconds": 1})
        before = game.dump("start")
        t0 = time.perf_counter()
        game.step({"seconds": game_seconds})
        wall = time.perf_counter() - t0
        after = game.dump("end")
    shutil.rmtree(data, ignore_errors=True)
    played = after["real_time"] - before["real_time"]
    return {"played_s": played, "wall_s": wall, "headless_x_real_time": played / wall}


# ------------------------------------------------------------ report

def spread(values):
    v = [x for x in values if x == x]
    if not v:
        return {"median": float("nan"), "min": float("nan"), "max": float("nan"), "runs": 0}
    return {"median": median(v), "min": min(v), "max": max(v), "runs": len(v)}


def verdict(key, value):
    op, target = TARGETS[key]
    if value != value:
        return "?"
    ok = {"<=": value <= target, "<": value < target, ">=": value >= target, "within": abs(value) <= target}[op]
    return "ok" if ok else "MISSES"


def row(name, key, s, unit, fmt="%.2f"):
    op, target = TARGETS[key]
    tgt = ("within ±%d %%" % (target * 100)) if op == "within" else "%s %g" % (op, target)
    scale = 100.0 if unit == "%" else 1.0
    figures = "%s %s  [%s .. %s]" % (fmt % (s["median"] * scale), unit, fmt % (s["min"] * scale), fmt % (s["max"] * scale))
    return "  %-46s %-34s %-14s %s" % (name, figures, tgt, verdict(key, s["median"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=str(ROOT / "build"), help="the build folder (default: build/)")
    ap.add_argument("--runs", type=int, default=5, help="rounds (default 5)")
    ap.add_argument("--look-seconds", type=float, default=16.0, help="seconds of looking around per hunt")
    ap.add_argument("--json", help="write every figure here (default BUILD/bench/game/figures.json)")
    args = ap.parse_args()
    build = Path(args.build)
    exe = build / "app" / "huntscope"
    bench_render = build / "bench" / "render" / "bench_render"
    bench_hunt = build / "bench" / "hunt" / "bench_hunt"
    for p in (exe, bench_render, bench_hunt):
        if not p.exists():
            sys.exit("bench_game: %s is missing; build first (tools/build)" % p)
    if not shutil.which("Xvfb"):
        sys.exit("bench_game: Xvfb is not installed (tools/bootstrap installs it)")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("bench_game: stopped"))

    machine = {"cores": os.cpu_count(), "cores_usable": len(os.sched_getaffinity(0)),
               "load_average": os.getloadavg(), "cpu": platform.processor() or platform.machine()}
    print("bench_game: %d cores (%d usable), load average %.1f; %d rounds" %
          (machine["cores"], machine["cores_usable"], machine["load_average"][0], args.runs), flush=True)
    rounds = []
    work = Path(tempfile.mkdtemp(prefix="hs_bench_game_"))
    display = VirtualDisplay()
    failed = False
    try:
        for r in range(args.runs):
            one = {}
            # A different order each round, so that a machine growing busier
            # through a round does not always land on the same hunt.
            envs = list(TABS)
            for env in envs[r % 3:] + envs[:r % 3]:
                floor_ms, floor_cpu_ms = run_floor(bench_render)
                one[env] = run_window(exe, display.display, env, args.look_seconds, work)
                one[env].update({"floor_ms": floor_ms, "floor_cpu_ms": floor_cpu_ms})
            floors = [one[env]["floor_ms"] for env in TABS]
            one["floor_ms"] = median(floors)
            one["floor_cpu_ms"] = median([one[env]["floor_cpu_ms"] for env in TABS])
            one["headless"] = run_headless(exe, work)
            one["cpu"] = run_bench_hunt(bench_hunt)
            rounds.append(one)
            f = one["forest"]
            print("  round %d: floor %.2f ms, forest %.2f ms (p99 %.2f, %.2fx its floor), snow %.2f, desert %.2f, "
                  "headless %.0fx" % (r + 1, one["floor_ms"], f["hunt_median_ms"], f["hunt_p99_ms"],
                                      f["hunt_median_ms"] / f["floor_ms"], one["snow"]["hunt_median_ms"],
                                      one["desert"]["hunt_median_ms"], one["headless"]["headless_x_real_time"]),
                  flush=True)
    except (RuntimeError, subprocess.CalledProcessError) as e:
        print("bench_game: %s" % e, file=sys.stderr)
        failed = True
    finally:
        display.close()
    if not rounds:
        shutil.rmtree(work, ignore_errors=True)
        return 1

    def each(fn):
        return [fn(x) for x in rounds]

    fig = {"machine": machine, "rounds": rounds, "summary": {}}
    summ = fig["summary"]
    summ["floor_ms"] = spread(each(lambda x: x["floor_ms"]))
    summ["floor_cpu_ms"] = spread(each(lambda x: x["floor_cpu_ms"]))
    for env in TABS:
        summ[env] = {k: spread(each(lambda x, k=k: x[env][k])) for k in
                     ("hunt_median_ms", "hunt_p99_ms", "hunt_max_ms", "hunt_update_median_ms",
                      "hunt_render_median_ms", "hunt_cpu_median_ms", "first_frame_s", "peak_rss_mb")}
        summ[env]["hunt_x_floor"] = spread(each(lambda x: x[env]["hunt_median_ms"] / x[env]["floor_ms"]))
        summ[env]["hunt_cpu_x_floor"] = spread(each(lambda x: x[env]["hunt_cpu_median_ms"] / x[env]["floor_cpu_ms"]))
        if env != "forest":
            summ[env]["vs_forest"] = spread(each(lambda x: x[env]["hunt_median_ms"] / x["forest"]["hunt_median_ms"] - 1))
            summ[env]["cpu_vs_forest"] = spread(
                each(lambda x: x[env]["hunt_cpu_median_ms"] / x["forest"]["hunt_cpu_median_ms"] - 1))
    changes = {}
    for x in rounds:
        for env in TABS:
            for n, s in enumerate(x[env]["loads"]):
                changes.setdefault("%d %s -> %s" % (n, s["from"], s["to"]), []).append(s)
    summ["loads"] = {k: {f: spread([s[f] for s in v]) for f in ("beyond_waits_s", "engine_load_s", "after_switch_s",
                                                                  "longest_frame_ms")} for k, v in changes.items()}
    summ["first_frame_s"] = spread([x[env]["first_frame_s"] for x in rounds for env in TABS])
    summ["peak_rss_mb"] = spread([x[env]["peak_rss_mb"] for x in rounds for env in TABS])
    summ["headless_x_real_time"] = spread(each(lambda x: x["headless"]["headless_x_real_time"]))
    for animals in sorted(rounds[0]["cpu"]):
        summ["cpu_%d_animals" % animals] = {k: spread(each(lambda x, k=k: x["cpu"][animals][k]))
                                            for k in ("median_ms", "p99_ms")}

    print("\nhuntscope figures: median [min .. max] of %d rounds, %d cores, 1280x720, Mesa software GL" %
          (len(rounds), machine["cores"]))
    print("  %-46s %.2f ms  [%.2f .. %.2f], CPU of all threads %.2f ms" %
          ("render bench floor case", summ["floor_ms"]["median"], summ["floor_ms"]["min"], summ["floor_ms"]["max"],
           summ["floor_cpu_ms"]["median"]))
    for env in TABS:
        e = summ[env]
        print("  %s hunt (level index %d, %d animals), frame log:" %
              (env, BIGGEST_MISSION, levels.mission_target_count(BIGGEST_MISSION - levels.STANDARD_COUNT)))
        print(row("  median frame", "hunt_median_ms", e["hunt_median_ms"], "ms"))
        print(row("  99th percentile", "hunt_p99_ms", e["hunt_p99_ms"], "ms"))
        print(row("  ratio to the floor", "hunt_x_floor", e["hunt_x_floor"], "x"))
        print(row("  ratio to the floor by CPU of all threads", "hunt_x_floor", e["hunt_cpu_x_floor"], "x"))
        if env != "forest":
            print(row("  median frame against the forest's", "env_vs_forest", e["vs_forest"], "%", "%+.1f"))
        print("    %-44s %.2f ms update, %.2f ms draw; CPU of all threads %.2f ms (medians)" %
              ("where the frame goes", e["hunt_update_median_ms"]["median"], e["hunt_render_median_ms"]["median"],
               e["hunt_cpu_median_ms"]["median"]))
        if env != "forest":
            print(row("  CPU per frame against the forest's", "env_vs_forest", e["cpu_vs_forest"], "%", "%+.1f"))
    print("  scene changes, load time beyond the prescribed waits:")
    for k, v in summ["loads"].items():
        print(row("  " + k.split(" ", 1)[1], "load_beyond_waits_s", v["beyond_waits_s"], "s", "%.3f") +
              "  (engine %.3f s, after the switch %.3f s)" % (v["engine_load_s"]["median"],
                                                              v["after_switch_s"]["median"]))
    print(row("cold start to the first drawn frame", "first_frame_s", summ["first_frame_s"], "s", "%.3f"))
    print(row("peak resident memory in a window", "peak_rss_mb", summ["peak_rss_mb"], "MB", "%.0f"))
    print(row("headless hunt against real time", "headless_x_real_time", summ["headless_x_real_time"], "x", "%.0f"))
    for animals in sorted(rounds[0]["cpu"]):
        c = summ["cpu_%d_animals" % animals]
        print(row("game CPU per hunt frame, %d animals, median" % animals, "update_median_ms", c["median_ms"], "ms", "%.3f"))
        print(row("game CPU per hunt frame, %d animals, p99" % animals, "update_p99_ms", c["p99_ms"], "ms", "%.3f"))

    out = Path(args.json) if args.json else build / "bench" / "game" / "figures.json"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(fig, indent=1))
    print("\nbench_game: figures in %s" % out)
    if failed:
        print("bench_game: kept the failed run's files in %s" % work, file=sys.stderr)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
