#!/usr/bin/env python3
"""A bot that plays every level of the hunt from the main menu, as a player
would, through the headless runner only (tools/bot/game_client.py), and
writes a report of each level and the game's difficulty curve.

    python3 tools/bot/play_levels.py                      # all 30 levels x 3 environments
    python3 tools/bot/play_levels.py --envs forest --levels 0-4

For each environment it starts a fresh game (its own data folder), agrees to
the privacy question, and then for levels 0 to 14 goes PLAY, HUNTING, the
environment's tab, the level's button, START and SELECT in the armory; level
15 to 29, which have no button of their own, follow level 14 by NEXT on the
success panel. In the hunt it closes the briefing with OK, aims at the quarry
(the organ the level asks for: the brain on 13 and 28, the heart elsewhere)
with `aim_at`, as a player aims, fires, and waits for the bolt and the bullet;
it reads the clock, the kill counter and the coins from what the screen and
the dump show. A lost level is played again with RESTART, at most twice.

Writes OUT/report.md, OUT/levels.json and OUT/difficulty.png (the plot is
drawn with ImageMagick). Exit status 0 when every level was won with at least
a quarter of its time left, 1 otherwise.
"""
import argparse
import json
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "scenegen"))

from game_client import GameClient, StepFailed  # noqa: E402
from hunt import levels as level_table  # noqa: E402

ENVIRONMENTS = {"forest": "FOREST", "snow": "SNOW", "desert": "DESERT"}
TIMER = "Canvas/Timer/Value"
ZONE = "Canvas/Zone"
COMPLETE = "text:LEVEL COMPLETE"
FAILED = "text:LEVEL FAILED"
RETRIES = 2


def organ_for(level):
    # The organ levels: the brain on 13 and its mission twin 28, the heart on
    # 14 and 29; the heart everywhere else, where it kills at once.
    return "Brain" if level in (13, 28) else "Heart"


def quarry_paths(level):
    """The organ of every animal a level spawns, by path: the k-th root of
    an animal's name, then its organ (every animal shares one skeleton)."""
    organ = "Root/Spine/Neck/Head/Brain Prefeb" if organ_for(level) == "Brain" else "Root/Spine/Heart"
    if level < level_table.STANDARD_COUNT:
        kinds = [(level_table.target_animal(level), level_table.TARGET_COUNT[level])]
    else:
        kinds = level_table.MISSION_GROUPS[level - level_table.STANDARD_COUNT]
    return ["%s#%d/%s" % (name, k, organ) for name, count in kinds for k in range(count)]


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def clock_seconds(text):
    """Seconds shown by the hunt clock ("1:15"), or None."""
    try:
        m, s = text.split(":")
        return int(m) * 60 + int(s)
    except (AttributeError, ValueError):
        return None


class LevelBot:
    def __init__(self, env, data_dir, seed, log):
        self.env = env
        self.game = GameClient(data_dir, seed=seed, log=log)

    def close(self):
        self.game.close()

    def wait_menu(self):
        self.game.agree_and_reach_menu()
        if self.env == "desert":
            # The desert opens with forest level 10; this bot plays each
            # environment on its own store, so it starts as a player who has.
            self.game.step({"set_store": {"Unlocked": 10}})

    def pick_level(self, level):
        self.game.pick_level(ENVIRONMENTS[self.env], level)

    def hunt(self, level):
        """Plays the hunt on screen to its end; returns its record."""
        g = self.game
        g.step({"until_active": "text:OK", "timeout": 30})
        before = g.dump("briefing")
        coins0 = before["store"].get("Coins", 0)
        g.step({"click": "text:OK"})
        g.step({"mouse": "left"})  # the click into the view that captures the mouse
        quarry = quarry_paths(level)
        shots, start = 0, time.monotonic()
        limit = level_table.TIME_COUNT[level]
        outcome, shown_clock = None, None
        patience = 20  # looks for a standing quarry before firing at a moving one
        aim_patience = 30  # waits for the wanted organ under the mark
        # Real seconds of play are bounded by the level's clock (bullet time
        # and the story add a few), so a stuck hunt cannot hold the bot.
        budget_frames = int((limit + 60) * 60)
        frames = 0
        while frames < budget_frames:
            d = g.dump("look", watch=quarry + ["tag:Player", COMPLETE, FAILED, TIMER])
            w = d["watch"]
            # The nearest living quarry first: it is the one that charges.
            me = w["tag:Player"].get("position", [0, 0, 0])
            alive = [p for p in quarry if w[p].get("active")]
            organ = min(alive, key=lambda p: distance(w[p]["position"], me)) if alive else None
            if w[TIMER].get("text"):
                shown_clock = w[TIMER]["text"]
            if w[COMPLETE].get("active"):
                outcome = "won"
                break
            if w[FAILED].get("active"):
                outcome = "lost"
                break
            # Bullet time (the scale drops while a camera rides the bullet) or
            # no quarry in view: wait. (The follow flag is no guide: the aim
            # reader raises it whenever the mark is on an animal.)
            if d["time_scale"] < 0.9 or organ is None:
                g.step({"seconds": 0.5})
                frames += 30
                continue
            # A patient hunter fires at a quarry that stands still (grazing,
            # resting, alert), unless it is close and coming.
            near = distance(w[organ]["position"], me) < 30
            if not near and patience > 0:
                g.step({"frames": 6})
                again = g.dump("still", watch=[organ])["watch"][organ]
                frames += 6
                if again.get("active") and distance(again["position"], w[organ]["position"]) > 0.02:
                    patience -= 1
                    continue
            patience = 20
            # Aim, let the view settle a frame, aim again at where it is now
            # (a quarry that has just fallen is gone from the scene).
            if g.step({"aim_at": organ}, tolerate=True) is not None:
                continue
            g.step({"frames": 1})
            if g.step({"aim_at": organ}, tolerate=True) is not None:
                continue
            # Fire when the zone under the mark is the organ wanted: from the
            # front the head hides the heart, and on the organ levels a wrong
            # organ loses. A charging animal is shot whatever shows.
            zone = g.dump("zone", watch=[ZONE])["watch"][ZONE].get("text")
            if zone != organ_for(level).upper() and not near and aim_patience > 0:
                aim_patience -= 1
                g.step({"frames": 10})
                frames += 10
                continue
            aim_patience = 30
            g.step({"mouse": "left"})
            shots += 1
            g.step({"seconds": 1.2})
            frames += 74
        end = g.dump("end", watch=[TIMER])
        left = clock_seconds(end["watch"][TIMER].get("text") or shown_clock)
        return {
            "level": level, "outcome": outcome or "stuck", "kills": end["state"]["DamageManager.KilledAnimal"],
            "kills_needed": level_table.KILLS[level], "shots": shots, "time_limit": limit,
            "time_left": left, "coins": end["store"].get("Coins", 0) - coins0,
            "real_seconds": round(time.monotonic() - start, 1),
        }

    def leave_to_menu(self):
        g = self.game
        g.step({"until_active": "text:HOME", "timeout": 10})
        g.step({"click": "text:HOME"})
        g.step({"until_scene": "MainMenu_MQ", "timeout": 40})
        g.step({"until_active": "text:PLAY", "timeout": 10})

    def play(self, wanted):
        """Plays the wanted levels in order; returns their records."""
        records = []
        self.wait_menu()
        in_hunt = False
        for level in range(level_table.LEVEL_COUNT):
            if level > max(wanted):
                break
            if level < level_table.STANDARD_COUNT:
                if in_hunt:
                    self.leave_to_menu()
                self.pick_level(level)
            else:
                # Missions follow level 14 on NEXT.
                self.game.step({"click": "text:NEXT"})
                self.game.step({"until_active": "text:OK", "timeout": 40})
            in_hunt = True
            attempts = 0
            while True:
                attempts += 1
                r = self.hunt(level)
                r["attempts"] = attempts
                if r["outcome"] == "won" or attempts > RETRIES:
                    break
                self.game.step({"until_active": "text:RESTART", "timeout": 10})
                self.game.step({"click": "text:RESTART"})
            r["environment"] = self.env
            if level in wanted:
                records.append(r)
                print("%-6s level %2d: %s after %d shot(s), %s s of %d left, %d coins" % (
                    self.env, level, r["outcome"], r["shots"], r["time_left"], r["time_limit"], r["coins"]),
                    flush=True)
            if r["outcome"] != "won":
                print("%s: level %d not won; the rest of the list stays locked" % (self.env, level), flush=True)
                break
        return records


def play_environment(env, wanted, seed, out):
    with tempfile.TemporaryDirectory(prefix="hs-bot-") as data:
        bot = LevelBot(env, data, seed, out / ("game-%s.log" % env))
        try:
            return bot.play(wanted)
        except StepFailed as e:
            print("%s: the bot got stuck: %s" % (env, e), flush=True)
            return [{"environment": env, "outcome": "stuck", "error": str(e)}]
        finally:
            bot.close()


def parse_levels(text):
    a, _, b = text.partition("-")
    return set(range(int(a), int(b or a) + 1))


def passed(r):
    return (r.get("outcome") == "won" and r.get("time_left") is not None
            and r["time_left"] >= r["time_limit"] / 4)


def write_report(records, out):
    lines = ["# The bot's hunt through every level", "",
             "Each level played from the main menu by its labels; a level passes when it is won with at least a "
             "quarter of its time left.", "",
             "| environment | level | outcome | attempts | kills | shots | time used (s) | time left (s) | coins | pass |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for r in records:
        if "level" not in r:
            lines.append("| %s | - | stuck: %s | | | | | | | no |" % (r["environment"], r.get("error", "")))
            continue
        used = r["time_limit"] - r["time_left"] if r["time_left"] is not None else "?"
        lines.append("| %s | %d | %s | %d | %d/%d | %d | %s | %s | %d | %s |" % (
            r["environment"], r["level"], r["outcome"], r["attempts"], r["kills"], r["kills_needed"], r["shots"],
            used, r["time_left"], r["coins"], "yes" if passed(r) else "NO"))
    won = sum(passed(r) for r in records)
    lines += ["", "%d of %d levels passed." % (won, len(records)), "", "![difficulty](difficulty.png)", ""]
    (out / "report.md").write_text("\n".join(lines))
    (out / "levels.json").write_text(json.dumps(records, indent=1))


def plot(records, out):
    """Time left (share of the limit) and shots per kill across levels 0 to
    29, one line per environment, drawn with ImageMagick."""
    w, h, left, top, pw, ph = 1000, 620, 80, 60, 860, 220
    colours = {"forest": "#3a8f3a", "snow": "#3a6fb0", "desert": "#c08a2a"}
    cmds = ["-size", "%dx%d" % (w, h), "xc:white", "-font", "DejaVu-Sans", "-pointsize", "16",
            "-fill", "black", "-annotate", "+%d+30" % left, "Difficulty across levels 0 to 29"]

    def panel(y0, title, value, vmax, fmt):
        c = ["-fill", "none", "-stroke", "#888", "-draw", "rectangle %d,%d %d,%d" % (left, y0, left + pw, y0 + ph),
             "-stroke", "none", "-fill", "black", "-annotate", "+%d+%d" % (left, y0 - 8), title]
        for i in range(0, 30, 5):
            x = left + pw * i / 29
            c += ["-annotate", "+%d+%d" % (x - 4, y0 + ph + 18), str(i)]
        c += ["-annotate", "+%d+%d" % (left - 60, y0 + 12), fmt % vmax, "-annotate", "+%d+%d" % (left - 30, y0 + ph), "0"]
        for env, colour in colours.items():
            pts = []
            for r in records:
                if r.get("environment") == env and "level" in r:
                    v = value(r)
                    if v is not None:
                        pts.append((left + pw * r["level"] / 29, y0 + ph - ph * min(v, vmax) / vmax))
            if len(pts) > 1:
                c += ["-fill", "none", "-stroke", colour, "-strokewidth", "2",
                      "-draw", "polyline " + " ".join("%.1f,%.1f" % p for p in pts)]
            for x, y in pts:
                c += ["-fill", colour, "-stroke", "none", "-draw", "circle %.1f,%.1f %.1f,%.1f" % (x, y, x + 3, y)]
        return c

    cmds += panel(top + 20, "time left, share of the limit (line: a quarter)",
                  lambda r: r["time_left"] / r["time_limit"] if r["time_left"] is not None else None, 1.0, "%.0f")
    y = top + 20 + ph - ph * 0.25
    cmds += ["-stroke", "#c33", "-draw", "line %d,%.1f %d,%.1f" % (left, y, left + pw, y), "-stroke", "none"]
    cmds += panel(top + 60 + ph + 20, "shots per kill",
                  lambda r: r["shots"] / max(r["kills"], 1), 5.0, "%.0f")
    lx = left
    for env, colour in colours.items():
        cmds += ["-fill", colour, "-annotate", "+%d+%d" % (lx, h - 12), env]
        lx += 120
    subprocess.run(["convert"] + cmds + [str(out / "difficulty.png")], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--envs", default="forest,snow,desert")
    ap.add_argument("--levels", default="0-29", help="a level or a range, e.g. 0-14")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=str(HERE.parents[1] / "build" / "bot"))
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    wanted = parse_levels(args.levels)
    envs = [e for e in args.envs.split(",") if e]
    for e in envs:
        if e not in ENVIRONMENTS:
            ap.error("unknown environment %r (forest, snow, desert)" % e)
    with ThreadPoolExecutor(len(envs)) as pool:
        results = list(pool.map(lambda e: play_environment(e, wanted, args.seed, out), envs))
    records = [r for rs in results for r in rs]
    write_report(records, out)
    plot(records, out)
    print("report: %s" % (out / "report.md"))
    expected = len(envs) * len(wanted)
    return 0 if sum(passed(r) for r in records) == expected else 1


if __name__ == "__main__":
    sys.exit(main())
