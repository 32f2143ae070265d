#!/usr/bin/env python3
"""The main menu in a real window against the render bench's floor case,
measured side by side, round after round, on this machine:

    build/bench/render/menu_window              # 5 rounds
    python3 bench/render/menu_window.py --runs 7 --seconds 8

Each round runs, one right after the other:

- bench_render's floor case and its main menu cases (BM_Floor, BM_MainMenu:
  the floor's frame time and process CPU time per frame, the menu's ratios
  x_floor and x_floor_cpu and its main-thread CPU per frame, as the menu
  stands and with its camera turning a hair each frame so that its 3D is
  drawn every frame);
- the game itself in a 1280x720 window under Xvfb (the software GL) on the
  main menu, from its frame log: the median frame (dt_ms) after the menu's
  opening moves, and the process's CPU time per frame over the same frames
  (read from /proc between two dump steps), with every frame the machine
  can draw (HS_FRAME_PACING=0);
- the same menu as the game runs it, its frames kept to the screen's rate
  and a still picture not drawn again: the process's CPU time per second.

Prints each round and then the medians with their spread (min .. max over
the rounds) of the menu's ratio to the floor, by wall time and by CPU time.
The wall time of a shared machine swings with everyone else's work; the
CPU time swings far less. Exit status 0 when every run completed.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
from virtual_display import VirtualDisplay  # noqa: E402
MENU = "MainMenu_MQ"
TICKS = os.sysconf("SC_CLK_TCK")


def process_cpu_s(pid):
    """User plus system time of a live process, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def run_bench(bench_render):
    out = subprocess.run([str(bench_render), "--benchmark_filter=^BM_(Floor|MainMenu)/", "--benchmark_format=json"],
                         capture_output=True, text=True, check=True).stdout
    # BM_Floor, BM_MainMenu/turning:0 (as it stands) and /turning:1 (its 3D drawn every frame)
    medians = {"/".join(b["run_name"].split("/")[:2]).replace("/min_time:2.000", ""): b
               for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median"}
    floor, menu, turning = (medians.get(k) for k in ("BM_Floor/min_time:1.000", "BM_MainMenu/turning:0",
                                                      "BM_MainMenu/turning:1"))
    if not floor or not menu or not turning:
        raise RuntimeError("bench_render measured no floor or menu: %s" % sorted(medians))
    return {"floor_ms": floor["frame_ms"], "floor_cpu_ms": floor["all_cpu_ms"],
            "bench_x_floor": menu["x_floor"], "bench_x_floor_cpu": menu["x_floor_cpu"],
            "bench_turning_x_floor": turning["x_floor"], "bench_turning_x_floor_cpu": turning["x_floor_cpu"],
            # google benchmark's cpu_time is the main thread's own
            "bench_menu_main_cpu_ms": menu["cpu_time"], "bench_turning_main_cpu_ms": turning["cpu_time"]}


def run_window(exe, display, seconds, work, screenshot=None, paced=False):
    data = Path(tempfile.mkdtemp(prefix="data-", dir=work))
    log = work / "menu-frames.jsonl"
    steps = [{"load_scene": MENU}, {"until_scene": MENU, "timeout": 30}, {"seconds": 2.0},
             {"dump": "from"}, {"seconds": seconds}, {"dump": "to"}]
    if screenshot:
        steps.append({"screenshot": str(screenshot)})
    script = work / "menu.json"
    script.write_text(json.dumps({"steps": steps}))
    env = dict(os.environ, DISPLAY=display)
    if not paced:
        env["HS_FRAME_PACING"] = "0"
    proc = subprocess.Popen([str(exe), "--script", str(script), "--data-dir", str(data), "--frame-log", str(log)],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    marks = {}
    for line in proc.stdout:
        if line.strip():
            d = json.loads(line)
            marks[d["label"]] = (d["frame"], process_cpu_s(proc.pid))
    if proc.wait() != 0 or len(marks) != 2:
        raise RuntimeError("the menu's window run ended with %d" % proc.returncode)
    (first, cpu0), (last, cpu1) = marks["from"], marks["to"]
    with open(log) as f:
        frames = [json.loads(x) for x in f if x.strip()]
    dts = [x["dt_ms"] for x in frames if first < x["frame"] <= last and x["scene"] == MENU and not x["loading"]]
    return {"frames": len(dts), "menu_ms": statistics.median(dts),
            "menu_cpu_ms": (cpu1 - cpu0) * 1e3 / max(last - first, 1),
            "menu_cpu_per_s": (cpu1 - cpu0) / seconds}


def spread(v):
    return "%.2f [%.2f .. %.2f]" % (statistics.median(v), min(v), max(v))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=str(ROOT / "build"), help="the build folder (default: build/)")
    ap.add_argument("--runs", type=int, default=5, help="rounds (default 5)")
    ap.add_argument("--seconds", type=float, default=6.0, help="seconds of menu frames measured per round")
    ap.add_argument("--screenshot", help="keep a picture of the last round's menu here (PNG)")
    args = ap.parse_args()
    build = Path(args.build)
    exe, bench_render = build / "app" / "huntscope", build / "bench" / "render" / "bench_render"
    for p in (exe, bench_render):
        if not p.exists():
            sys.exit("menu_window: %s is missing; build first (tools/build)" % p)
    print("menu_window: %d cores, load average %.1f; %d rounds" % (os.cpu_count(), os.getloadavg()[0], args.runs))
    screen = VirtualDisplay()
    display = screen.display
    rounds = []
    try:
        with tempfile.TemporaryDirectory(prefix="hs_menu_window_") as tmp:
            for r in range(args.runs):
                one = run_bench(bench_render)
                last = r + 1 == args.runs
                one.update(run_window(exe, display, args.seconds, Path(tmp), args.screenshot if last else None))
                paced = run_window(exe, display, args.seconds, Path(tmp), paced=True)
                one["paced_cpu_per_s"] = paced["menu_cpu_per_s"]
                one["paced_frames_per_s"] = paced["frames"] / args.seconds
                one["x_floor"] = one["menu_ms"] / one["floor_ms"]
                one["x_floor_cpu"] = one["menu_cpu_ms"] / one["floor_cpu_ms"]
                rounds.append(one)
                print("  round %d: floor %.2f ms (%.1f ms CPU); menu window %.2f ms (%.1f ms CPU, %d frames) = "
                      "%.2fx, %.2fx CPU; bench menu %.2fx, %.2fx CPU, main thread %.2f ms" %
                      (r + 1, one["floor_ms"], one["floor_cpu_ms"], one["menu_ms"], one["menu_cpu_ms"],
                       one["frames"], one["x_floor"], one["x_floor_cpu"], one["bench_x_floor"],
                       one["bench_x_floor_cpu"], one["bench_menu_main_cpu_ms"]), flush=True)
    except (RuntimeError, subprocess.CalledProcessError) as e:
        print("menu_window: %s" % e, file=sys.stderr)
        return 1
    finally:
        screen.close()

    def each(k):
        return [x[k] for x in rounds]

    print("\nmain menu at 1280x720 against the floor: median [min .. max] of %d rounds" % len(rounds))
    print("  window, frame log, wall time     %sx   (menu %s ms, floor %s ms)" %
          (spread(each("x_floor")), spread(each("menu_ms")), spread(each("floor_ms"))))
    print("  window, process CPU per frame    %sx   (menu %s ms, floor %s ms)" %
          (spread(each("x_floor_cpu")), spread(each("menu_cpu_ms")), spread(each("floor_cpu_ms"))))
    print("  as the game runs it (paced):     %s s of CPU a second, %s frames a second" %
          (spread(each("paced_cpu_per_s")), spread(each("paced_frames_per_s"))))
    print("  unpaced, every frame drawn:      %s s of CPU a second" % spread(each("menu_cpu_per_s")))
    print("  bench BM_MainMenu x_floor        %sx" % spread(each("bench_x_floor")))
    print("  bench BM_MainMenu x_floor_cpu    %sx" % spread(each("bench_x_floor_cpu")))
    print("  bench menu main-thread CPU       %s ms" % spread(each("bench_menu_main_cpu_ms")))
    print("  bench menu with its 3D drawn every frame (turning:1):")
    print("    x_floor                        %sx" % spread(each("bench_turning_x_floor")))
    print("    x_floor_cpu                    %sx" % spread(each("bench_turning_x_floor_cpu")))
    print("    main-thread CPU                %s ms" % spread(each("bench_turning_main_cpu_ms")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
