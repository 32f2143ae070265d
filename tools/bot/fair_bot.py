#!/usr/bin/env python3
"""A bot that hunts as a player does, by what the screen shows.

    tools/bot/fair_bot.py [--envs forest,snow,desert] [--levels 0-29] [--tries 3] [--out DIR]

It moves the game only by a player's input: clicks on labels, mouse motion
to look, the mouse buttons and the wheel. It learns the game only from what
the widgets show: the hunt map's marks (where each living animal is, round
the player who looks up the map), the aim mark's colour (green on an
animal), the zone word, the distance, the kill counter, the clock and the
panels. It never sets the game's state or store, never asks where an object
is in the world and never turns the view onto a target for itself.

Per environment it starts from a fresh store and plays the levels in order
from the menus, each up to --tries times (RESTART after a loss), going on
with NEXT after a win; the desert opens with forest level 10, so the desert
is played on the forest's store once the forest is done. It writes
DIR/fair_bot.md (a table: level, won, tries, time left), DIR/fair_bot.json and
DIR/difficulty.png (time left and shots per kill across the levels),
and exits 0 when every level asked for was won within the tries.
"""
import argparse
import json
import math
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "scenegen"))
from game_client import GameClient, StepFailed  # noqa: E402
from hunt import levels as level_table  # noqa: E402
from play_levels import ENVIRONMENTS as TABS, clock_seconds, parse_levels, plot  # noqa: E402
MARKS = ["Canvas/HuntMap/Marks/Mark%d" % i for i in range(12)]
AIM, ZONE, DISTANCE = "Canvas/SimpleAim", "Canvas/Zone", "Canvas/Distance"
COUNTER, CLOCK = "Canvas/KillCounter/Count", "Canvas/Timer/Value"
COMPLETE, FAILED = "text:LEVEL COMPLETE", "text:LEVEL FAILED"
MAP_RANGE = 150.0  # metres to the map's rim
MAP_RADIUS = 128.0  # canvas units from the map's centre to its rim
# The organ a level wants under the mark before the shot (the briefing says so).
WANTED_ZONE = {13: "Brain", 14: "Heart"}
# Otherwise the organs that drop an animal soonest, best first.
ORGANS = ["Heart", "Brain", "Lungs"]


def kills(text):
    m = re.match(r"^(\d+)/(\d+)$", text or "")
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


class FairHunter:
    """One game process; plays levels from the menu by their labels."""

    def __init__(self, data_dir, seed, log, trace=None):
        self.game = GameClient(data_dir, seed=seed, log=log)
        self.trace = trace or (lambda s: None)
        self.shots = 0  # fired in the level being played
        self.px_per_degree = 8.0  # learned from how the map turns

    def close(self):
        return self.game.close()

    def look(self, label):
        g = self.game
        fields = [[m, "WidgetRect", "position"] for m in MARKS]
        d = g.dump(label, watch=MARKS + [AIM, ZONE, DISTANCE, COUNTER, CLOCK, COMPLETE, FAILED], fields=fields)
        w = d["watch"]
        marks = []
        for m, f in zip(MARKS, d.get("fields", [])):
            if w[m].get("active"):
                x, y = f["value"][0], f["value"][1]
                marks.append((math.degrees(math.atan2(x, -y)), math.hypot(x, y)))
        return w, marks

    def on_animal(self, w):
        c = w[AIM].get("color") or [1, 0, 0, 1]
        return c[1] > 0.5 and c[1] >= c[0]

    def turn(self, degrees):
        dx = max(-600.0, min(600.0, degrees * self.px_per_degree))
        self.game.step({"look": [dx, 0]})
        self.game.step({"frames": 2})

    def move(self, yaw, pitch):
        """Looks by (yaw, pitch) degrees (pitch down positive)."""
        self.game.step({"look": [yaw * self.px_per_degree, pitch * self.px_per_degree]})
        self.game.step({"frames": 1})

    def scan(self, rows, cols, at, fire_on=()):
        """Looks over a grid of (yaw, pitch) offsets, from `at`, and notes the
        zone word wherever the mark turns green; returns the runs of each
        zone along the rows, as (zone, row, [cols]), and where it ended. The
        moment the word names a zone of `fire_on` it fires there instead and
        returns None for the runs."""
        g = self.game
        yaw, pitch = at
        runs = []
        for i, p in enumerate(rows):
            run, run_zone = [], None
            for c in (cols if i % 2 == 0 else list(reversed(cols))):
                self.move(c - yaw, p - pitch)
                yaw, pitch = c, p
                w = g.dump("sweep", watch=[AIM, ZONE])["watch"]
                zone = (w[ZONE].get("text") or "").strip().title() if self.on_animal(w) else None
                if zone and zone in fire_on:
                    self.trace("fire at %s on sight (%.1f, %.1f)" % (zone, yaw, pitch))
                    self.fire()
                    return None, (yaw, pitch)
                if zone != run_zone and run:
                    runs.append((run_zone, p, run))
                    run = []
                run_zone = zone
                if zone:
                    run.append(c)
            if run:
                runs.append((run_zone, p, run))
        return runs, (yaw, pitch)

    def sweep(self, wanted, metres=50.0):
        """Looks round the view for the quarry and fires at an organ. A coarse
        sweep, row by row out from level, finds where the mark turns green;
        a fine one over that patch finds the organs under the zone word (the
        heart or brain drops an animal with one shot, the lungs with two).
        It fires at the middle of the widest run of the best organ it saw
        (the wanted one on the organ levels) and returns True; otherwise it
        comes back to where it started and returns False."""
        order = [wanted] if wanted else ORGANS
        # A near animal fills more of the view: the sweep's steps grow with
        # it (and the lowest rows, where a near body stands, come sooner).
        k = max(1.0, min(25.0, 50.0 / max(metres, 1.0)))
        coarse, at = self.scan([k * r for r in (0.0, 0.3, -0.3, 0.6, -0.6, 0.9, 1.3, 1.8)],
                               [k * x * 0.2 for x in range(-7, 8)], (0, 0),
                               fire_on=order)
        if coarse is None:
            self.move(-at[0], -at[1])
            return True
        if not coarse:
            self.move(-at[0], -at[1])
            return False
        hits = [(c, p) for _, p, cs in coarse for c in cs]
        cy = sum(c for c, _ in hits) / len(hits)
        cp = sum(p for _, p in hits) / len(hits)
        fine, at = self.scan([cp + 0.1 * k * i for i in range(-4, 5)], [cy + 0.1 * k * i for i in range(-6, 7)], at,
                             fire_on=order[:1])
        if fine is None:
            self.move(-at[0], -at[1])
            return True
        best = None
        for zone, p, cs in fine:
            if zone in order:
                key = (order.index(zone), -len(cs))
                if best is None or key < best[0]:
                    best = (key, zone, p, sorted(cs)[len(cs) // 2])
        if best is None:
            self.trace("no organ under the mark (%s)" % sorted({z for z, _, _ in fine}))
            self.move(-at[0], -at[1])
            return False
        _, zone, p, c = best
        self.move(c - at[0], p - at[1])
        # The quarry may have stepped on while the patch was searched: find
        # the organ again close by, on its row and the rows beside it, and
        # fire the moment the zone word names it.
        at = (c, p)
        for dp in (0.0, 0.1, -0.1, 0.2, -0.2):
            for dc in (0.0, 0.1, -0.1, 0.2, -0.2, 0.3, -0.3, 0.4, -0.4, 0.6, -0.6):
                self.move(c + dc - at[0], p + dp - at[1])
                at = (c + dc, p + dp)
                w = self.game.dump("aim", watch=[AIM, ZONE, DISTANCE])["watch"]
                if self.on_animal(w) and (w[ZONE].get("text") or "").strip().title() == zone:
                    self.trace("fire at %s (%.1f, %.1f) %s" % (zone, at[0], at[1], w[DISTANCE].get("text")))
                    self.fire()
                    self.move(-at[0], -at[1])
                    return True
        self.trace("lost the %s again" % zone)
        self.move(-at[0], -at[1])
        return False

    def fire(self):
        # A press held for a few frames, as a finger or a mouse button is.
        self.shots += 1
        self.game.step({"mouse_down": "left"})
        self.game.step({"frames": 3})
        self.game.step({"mouse_up": "left"})

    def await_shot(self, before):
        """The bullet flies, and a shot that can finish the level rides with
        the bullet in slow motion for several seconds. Waits for the counter
        or a panel to change; once the clock on screen runs at its normal
        pace again (a second gone in two), the bullet has landed without a
        kill. Returns whether the counter or a panel changed."""
        shown = []
        for i in range(60):
            self.game.step({"seconds": 0.5})
            w, _ = self.look("after shot")
            if kills(w[COUNTER].get("text")) != before or w[COMPLETE].get("active") or w[FAILED].get("active"):
                self.trace("after the shot (%.1f s): %s" % (0.5 * (i + 1), w[COUNTER].get("text")))
                return True
            shown.append(clock_seconds(w[CLOCK].get("text")))
            if len(shown) >= 5 and None not in shown[-5:] and shown[-5] - shown[-1] >= 1:
                break
        self.trace("the shot did not kill")
        return False

    def hunt(self, level):
        """Plays one hunt from its briefing to its end: "won", "lost"."""
        g = self.game
        g.press("OK", timeout=30)
        g.step({"frames": 5})
        wanted = WANTED_ZONE.get(level)
        at_zero = 0
        while True:
            w, marks = self.look("hunt")
            # The clock at 0:00 brings the failed panel; a panel that never
            # comes is a game that hangs, which the bot reports as a loss.
            at_zero = at_zero + 1 if w[CLOCK].get("text") == "0:00" else 0
            if at_zero > 40:
                return "stuck", None
            if w[COMPLETE].get("active"):
                return "won", clock_seconds(w[CLOCK].get("text"))
            if w[FAILED].get("active"):
                self.trace("failed at %s" % w[CLOCK].get("text"))
                return "lost", clock_seconds(w[CLOCK].get("text"))
            zone = (w[ZONE].get("text") or "").strip().title()
            if self.on_animal(w) and zone in ([wanted] if wanted else ORGANS):
                self.fire()
                self.await_shot(kills(w[COUNTER].get("text")))
                continue
            if not marks:
                g.step({"seconds": 0.5})
                continue
            # The nearest animal on the map; turn until it is straight ahead.
            bearing, reach = min(marks, key=lambda m: m[1])
            self.trace("nearest at %.0f degrees, %.0f m" % (bearing, reach / MAP_RADIUS * MAP_RANGE))
            # A near animal is wide: near enough ahead sooner.
            metres = reach / MAP_RADIUS * MAP_RANGE
            if abs(bearing) > max(2.0, min(15.0, 100.0 / max(metres, 1.0))):
                self.turn(bearing)
                _, after = self.look("turned")
                if after:
                    b2, _ = min(after, key=lambda m: m[1])
                    turned = bearing - b2
                    if abs(bearing) > 5 and abs(turned) > 0.5 and (turned > 0) == (bearing > 0):
                        # How far the view turned for what was sent: learn it.
                        k = self.px_per_degree * bearing / turned
                        self.px_per_degree = max(1.0, min(60.0, 0.5 * self.px_per_degree + 0.5 * k))
                continue
            # Ahead on the map but not under the mark: sweep round the map's
            # bearing, row by row from level down (the quarry stands below
            # the eye), then back to level and look at the map again.
            if self.sweep(wanted, metres):
                self.await_shot(kills(w[COUNTER].get("text")))

    def tab_open(self, tab, level):
        """Whether the environment's tab can be pressed, as the lists show
        it (a shut tab is shaded and says what opens it); back to the main
        menu either way."""
        g = self.game
        g.press("PLAY")
        g.press("MISSIONS" if level >= level_table.STANDARD_COUNT else "HUNTING")
        open_ = g.dump("tabs", watch=["text:" + tab])["watch"]["text:" + tab].get("interactable", False)
        for _ in range(2):
            g.step({"key": "Escape"})
            g.step({"frames": 3})
        return open_

    def play_list_from_menu(self, env, wanted, tries, log):
        """From the main menu, each wanted level in order, a record each. After
        a win NEXT loads the next hunt, so its menu pick is skipped."""
        g = self.game
        records = []
        pending_menu = True
        for level in sorted(wanted):
            record = {"environment": env, "level": level, "won": False, "tries": 0, "time_left": None,
                      "time_limit": level_table.TIME_COUNT[level]}
            start = time.monotonic()
            self.shots = 0
            if pending_menu:
                g.step({"until_active": "text:PLAY", "timeout": 60})
                if not self.tab_open(TABS[env], level):
                    record["locked"] = "the %s tab is shut" % TABS[env]
                    records.append(record)
                    log("%s level %d: the %s tab is shut" % (env, level, TABS[env]))
                    break
                g.pick_level(TABS[env], level)
            for t in range(tries):
                record["tries"] = t + 1
                outcome, left = self.hunt(level)
                if outcome == "won":
                    record["won"], record["time_left"] = True, left
                    break
                if outcome == "stuck":
                    record["stuck"] = "no panel after the clock ran out"
                    break
                if t + 1 < tries:
                    g.press("RESTART")
            record["real_seconds"] = round(time.monotonic() - start, 1)
            # What the counter showed at the end, and the shots of every try.
            record["kills"] = kills(g.dump("counter", watch=[COUNTER])["watch"][COUNTER].get("text"))[0]
            record["shots"] = self.shots
            records.append(record)
            log("%s level %d: %s in %d tries, %s s left" % (env, level, "won" if record["won"] else "lost",
                                                             record["tries"], record["time_left"]))
            if not record["won"]:
                if "stuck" not in record:
                    g.press("HOME", timeout=10)
                break
            if level + 1 in wanted and level + 1 < level_table.LEVEL_COUNT:
                g.press("NEXT", timeout=30)
                pending_menu = False
            else:
                g.press("HOME", timeout=30)
                g.step({"until_scene": "MainMenu_MQ", "timeout": 60})
                pending_menu = True
        return records



def run_env(env, wanted, tries, seed, data, out, log, trace=None):
    hunter = FairHunter(data, seed, out / ("fair-%s.log" % env), trace)
    try:
        hunter.game.agree_and_reach_menu()
        return hunter.play_list_from_menu(env, wanted, tries, log)
    except StepFailed as e:
        log("%s: stuck: %s" % (env, e))
        return [{"environment": env, "stuck": str(e)}]
    finally:
        hunter.close()




def write_table(records, out):
    lines = ["# The fair bot's hunts", "",
             "Played only by what the screen shows (labels, the map, the aim mark, the zone word, the counter, the "
             "clock and the panels), with a player's input.", "",
             "| environment | level | won | tries | time left (s) | time limit (s) |", "|---|---|---|---|---|---|"]
    for r in records:
        if "level" not in r:
            lines.append("| %s | - | stuck: %s | | | |" % (r["environment"], r.get("stuck", "")))
            continue
        won = "yes" if r["won"] else r.get("locked") or r.get("stuck") or "no"
        lines.append("| %s | %d | %s | %d | %s | %d |" % (r["environment"], r["level"], won,
                                                         r["tries"], r["time_left"] if r["time_left"] is not None
                                                         else "-", r["time_limit"]))
    (out / "fair_bot.md").write_text("\n".join(lines) + "\n")
    (out / "fair_bot.json").write_text(json.dumps(records, indent=1) + "\n")
    # The difficulty plot: time left and shots per kill across the levels.
    plot([r for r in records if "level" in r and r["won"]], out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--envs", default="forest,snow,desert")
    ap.add_argument("--levels", default="0-29")
    ap.add_argument("--tries", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", default=str(HERE.parents[1] / "build" / "fair_bot"))
    ap.add_argument("--trace", action="store_true", help="say what the bot sees and does")
    args = ap.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    wanted = parse_levels(args.levels)
    envs = [e for e in args.envs.split(",") if e]
    if any(e not in TABS for e in envs):
        ap.error("unknown environment in %r (forest, snow, desert)" % args.envs)

    def log(s):
        print(s, flush=True)

    records = []
    with tempfile.TemporaryDirectory(prefix="hs-fair-") as root:
        forest_store = Path(root) / "forest"
        for env in envs:
            data = Path(root) / env
            if env == "desert" and forest_store.is_dir():
                # The desert opens with forest level 10: the same player's
                # progress, carried on from the forest's store.
                shutil.copytree(forest_store, data)
            data.mkdir(exist_ok=True)
            records += run_env(env, wanted, args.tries, args.seed, data, out, log, log if args.trace else None)
            write_table(records, out)
    print("table: %s" % (out / "fair_bot.md"))
    won = sum(1 for r in records if r.get("won"))
    return 0 if won == len(envs) * len(wanted) else 1


if __name__ == "__main__":
    sys.exit(main())
