#!/usr/bin/env python3
"""A long headless run of many hunts with random inputs, watching for what
a short test cannot see: a crash, a hunt that never ends, memory or objects
that pile up.

    tools/soak/soak.py                      # 200 hunts from seed 1
    tools/soak/soak.py --hunts 5 --seed 7   # the short run ctest plays

One game process plays every hunt through its step stream
(tools/bot/game_client.py). Each hunt picks a level and an environment from
its seed, loads the hunt, closes the objective popup and then acts at random:
looks, aims at a zone of a living animal and fires, fires blind, zooms,
reloads, pauses (and from there resumes, opens the shot report, restarts or
goes HOME). A won hunt goes on with NEXT, HOME or RESTART, a failed one with
RESTART or HOME. A hunt ends in success, failure or HOME; one that has not
ended by its level's time limit plus a margin is stuck and fails the soak.

After each hunt it reads the game's resident memory (VmRSS from
/proc/<pid>/status) and each time the main menu is reached the dump's object
and handle counts. It fails when the game ends early, a hunt is stuck, the
memory after warm-up grows by more than --memory-tolerance (5 %), or the
main menu's counts grow. The figures go to standard output as one JSON
object (and to --report FILE).
"""
import argparse
import json
import random
import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))
from game_client import GameClient, StepFailed  # noqa: E402
from hunt import levels  # noqa: E402

HUNT_SCENE = "Game_Play_MQ"
MENU_SCENE = "MainMenu_MQ"
ENVIRONMENTS = ("forest", "snow", "desert")
ZONES = ("Heart", "Heart", "Heart", "Lungs", "Brain", "Head", "Body")
PANELS = ["Canvas/SuccessPanel", "Canvas/FailedPanel", "Canvas/PausedPanel", "Canvas/ObjectivePanel",
          "Canvas/LoadingPanel"]
# Game seconds a hunt may run past its level's time limit: the story, the
# panels' waits, a restart's loading bar.
MARGIN_SECONDS = 60.0


class Stuck(RuntimeError):
    pass


class CountingClient(GameClient):
    def dump_counts(self, label):
        """A dump line with the live object and handle counts."""
        self._send({"dump": label, "counts": True})
        answer = self._read()
        if "error" in answer:
            raise StepFailed(answer["error"])
        return answer


def rss_kb(pid):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


class Soak:
    def __init__(self, game):
        self.game = game
        self.frames = 0  # frames run in the current hunt

    # -- the game ----------------------------------------------------------

    def run(self, step):
        self.game.step(step)
        if "frames" in step:
            self.frames += step["frames"]
        elif "seconds" in step:
            self.frames += int(step["seconds"] * 60)

    def try_click(self, label):
        """Clicks a label if it is shown; False when it is not there."""
        return self.game.step({"click": "text:" + label}, tolerate=True) is None

    def state(self):
        d = self.game.dump("soak", watch=PANELS)
        w = d["watch"]
        shown = {p.split("/")[-1]: w[p].get("exists", False) and w[p].get("active", False) for p in PANELS}
        return d, shown

    # -- one hunt ------------------------------------------------------------

    def load(self, rng):
        level = rng.randrange(levels.LEVEL_COUNT)
        env = rng.choice(ENVIRONMENTS)
        self.game.step({"set_state": {"GlobalScripts.CurrLevelIndex": level,
                                      "Game_Controller_MQ.Forest": env == "forest",
                                      "Game_Controller_MQ.Snow": env == "snow",
                                      "Game_Controller_MQ.Desert": env == "desert"}})
        self.game.step({"load_scene": HUNT_SCENE})
        self.game.step({"until_scene": HUNT_SCENE, "timeout": 30})
        return level, env

    def act(self, rng):
        """One random input, with the frames it takes."""
        r = rng.random()
        if r < 0.45:  # aim at a zone of a living animal and fire
            zone = rng.choice(ZONES)
            if self.game.step({"aim_at": "tag:" + zone}, tolerate=True) is None:
                self.run({"frames": 2})
                self.game.step({"aim_at": "tag:" + zone}, tolerate=True)
            self.run({"frames": 1})
            self.run({"mouse": "left"})
            self.run({"seconds": rng.uniform(0.4, 1.6)})
        elif r < 0.6:
            self.run({"look": [rng.uniform(-300, 300), rng.uniform(-120, 120)]})
            self.run({"frames": rng.randrange(1, 20)})
        elif r < 0.67:
            self.run({"mouse": "left"})
            self.run({"frames": rng.randrange(5, 40)})
        elif r < 0.75:
            self.run({"wheel": rng.choice((-3, -1, 1, 2, 3))} if rng.random() < 0.6 else {"mouse": "right"})
            self.run({"frames": rng.randrange(2, 20)})
        elif r < 0.8:
            self.run({"key": "R"})
            self.run({"frames": rng.randrange(10, 60)})
        elif r < 0.88:
            return self.pause(rng)
        else:
            self.run({"frames": rng.randrange(10, 90)})
        return None

    def pause(self, rng):
        self.run({"key": "Escape"} if rng.random() < 0.3 else {"click": "text:PAUSE"})
        self.run({"frames": rng.randrange(2, 30)})
        _, shown = self.state()
        if not shown["PausedPanel"]:
            return None  # a panel over the hunt kept the back key
        if rng.random() < 0.4 and self.try_click("SHOT REPORT"):
            self.run({"frames": rng.randrange(2, 30)})
            self.try_click("CLOSE")
        r = rng.random()
        if r < 0.75:
            self.run({"click": "text:RESUME"})
        elif r < 0.9:
            self.run({"click": "text:RESTART"})
            return "restart"
        else:
            self.run({"click": "text:HOME"})
            return "home"
        return None

    def hunt(self, rng, level):
        """Plays the loaded hunt to its end; returns success, failure or home."""
        self.frames = 0
        bound = (levels.TIME_COUNT[level] + MARGIN_SECONDS) * 60
        self.game.step({"until_active": "text:OK", "timeout": 30})
        self.run({"click": "text:OK"})
        while True:
            d, shown = self.state()
            if d["scene"] == MENU_SCENE:
                return "home"
            if shown["SuccessPanel"]:
                return "success"
            if shown["FailedPanel"]:
                return "failure"
            if self.frames > bound:
                raise Stuck("level %d: no end after %d frames (scene %s, panels %s)" %
                            (level, self.frames, d["scene"], [k for k, v in shown.items() if v]))
            if shown["LoadingPanel"] or shown["ObjectivePanel"]:
                # A restart's loading bar, then the level again from its popup.
                if shown["ObjectivePanel"] and not shown["LoadingPanel"]:
                    self.try_click("OK")
                self.run({"frames": 30})
                continue
            outcome = self.act(rng)
            if outcome == "home":
                self.game.step({"until_scene": MENU_SCENE, "timeout": 30})
                return "home"
            if outcome == "restart":
                self.frames = 0  # the level starts over
                self.game.step({"until_active": "text:OK", "timeout": 60})

    def after(self, rng, outcome):
        """What the player presses on the end panel; True when the next hunt is already loaded."""
        if outcome == "success":
            r = rng.random()
            if r < 0.6:
                self.run({"click": "text:NEXT"})
                self.game.step({"frames": 3})
                d, _ = self.state()
                return d["scene"] == HUNT_SCENE
            self.run({"click": "text:HOME" if r < 0.8 else "text:RESTART"})
            self.game.step({"frames": 3})
            return self.state()[0]["scene"] == HUNT_SCENE
        if outcome == "failure":
            if rng.random() < 0.7:
                self.run({"click": "text:RESTART"})
                self.game.step({"until_active": "text:OK", "timeout": 60})
                return True
            self.run({"click": "text:HOME"})
        return False


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--hunts", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--warm-up", type=int, default=None, help="hunts before memory is compared (default: a tenth)")
    ap.add_argument("--memory-tolerance", type=float, default=0.05)
    ap.add_argument("--exe", default=None)
    ap.add_argument("--report", default=None)
    ap.add_argument("--log", default=None, help="the game's standard error goes here")
    args = ap.parse_args()
    warm = args.warm_up if args.warm_up is not None else max(1, args.hunts // 10)

    records, menu_counts, failures = [], [], []
    started = time.time()
    with tempfile.TemporaryDirectory() as data:
        game = CountingClient(data_dir=data, seed=args.seed, exe=args.exe, log=args.log)
        soak = Soak(game)
        try:
            game.step({"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}})
            level, env, loaded = None, None, False
            for i in range(args.hunts):
                rng = random.Random(args.seed * 1000003 + i)
                if not loaded:
                    level, env = soak.load(rng)
                else:
                    d = game.dump("next")
                    level = d["state"]["GlobalScripts.CurrLevelIndex"]
                outcome = soak.hunt(rng, level)
                frames = soak.frames
                loaded = soak.after(rng, outcome)
                line = game.dump_counts("end")
                rec = {"hunt": i, "level": level, "env": env, "outcome": outcome, "frames": frames,
                       "rss_kb": rss_kb(game.proc.pid), "scene": line["scene"], "counts": line.get("counts")}
                if line["scene"] == MENU_SCENE:
                    game.step({"frames": 30})
                    menu_counts.append({"hunt": i, **game.dump_counts("menu")["counts"]})
                records.append(rec)
                print(json.dumps(rec), file=sys.stderr, flush=True)
        except (StepFailed, Stuck) as e:
            failures.append("%s: %s" % (type(e).__name__, e))
            try:
                d = game.dump("failed", watch=PANELS)
                failures.append("then: scene %s, time scale %s, shown %s" % (
                    d["scene"], d["time_scale"], [p for p in PANELS if d["watch"][p].get("active")]))
            except StepFailed:
                pass
        finally:
            code = game.close()
        if code not in (0, None):
            failures.append("the game exited with %s" % code)

    rss = [r["rss_kb"] for r in records]
    after_warm = rss[warm:]
    summary = {"hunts": len(records), "seed": args.seed, "seconds": round(time.time() - started, 1),
               "outcomes": {o: sum(r["outcome"] == o for r in records) for o in ("success", "failure", "home")},
               "longest_hunt_frames": max((r["frames"] for r in records), default=0)}
    if len(after_warm) >= 2:
        half = max(1, len(after_warm) // 4)
        first, last = statistics.median(after_warm[:half]), statistics.median(after_warm[-half:])
        growth = (last - first) / first
        summary["rss_kb"] = {"warm": first, "end": last, "peak": max(rss), "growth": round(growth, 4)}
        if growth > args.memory_tolerance:
            failures.append("resident memory grew %.1f %% after warm-up" % (growth * 100))
    if menu_counts:
        summary["menu_counts"] = {"first": menu_counts[0], "last": menu_counts[-1], "visits": len(menu_counts)}
        later = [c for c in menu_counts if c["hunt"] >= warm] or menu_counts
        for key in ("objects", "handles"):
            if max(c[key] for c in later) > later[0][key]:
                failures.append("the main menu's %s grew from %d to %d" %
                                (key, later[0][key], max(c[key] for c in later)))
    if len(records) < args.hunts and not failures:
        failures.append("only %d of %d hunts ran" % (len(records), args.hunts))
    summary["failures"] = failures
    text = json.dumps(summary, indent=2)
    print(text)
    if args.report:
        Path(args.report).write_text(text + "\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
