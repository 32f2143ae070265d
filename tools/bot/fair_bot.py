#!/usr/bin/env python3
"""A bot that hunts as a player does, by what the screen shows.

    tools/bot/fair_bot.py [--envs forest,snow,desert] [--levels 0-29] [--tries 3] [--out DIR]

It moves the game only by a player's input: clicks on labels, a click into
the view to take the mouse for looking (after OK and after any panel that
let it go), mouse motion to look, the mouse buttons and the wheel. It learns
the game only from what the widgets show and where they are drawn: the
briefing, the hunt map's marks (where each living animal is, round the
player who looks up the map), the aim mark's colour (green on an animal),
the zone word, the distance, the kill counter, the clock, the panels and the
mode screen's lock notes. It never sets the game's state or store, never
asks where an object is in the world and never turns the view onto a target
for itself.

Per environment it starts from a fresh store and plays the levels in order
from the menus, each up to --tries times (RESTART after a loss), going on
with NEXT after a win. Where the list it wants is shut, it reads the note
that says what opens it ("WIN FOREST LEVEL 10 TO OPEN") and first plays the
forest levels up to that one, as a new player must. It writes
DIR/fair_bot.md (a table: level, won, tries, time left), DIR/fair_bot.json and
DIR/difficulty.png (time left and shots per kill across the levels),
and exits 0 when every level asked for was won within the tries.
"""
import argparse
import json
import math
import re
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
MAP_PLAYER, MAP_RIM = "Canvas/HuntMap/Player", "Canvas/HuntMap/Rim"
AIM, ZONE, DISTANCE = "Canvas/SimpleAim", "Canvas/Zone", "Canvas/Distance"
COUNTER, CLOCK = "Canvas/KillCounter/Count", "Canvas/Timer/Value"
COMPLETE, FAILED = "text:LEVEL COMPLETE", "text:LEVEL FAILED"
BRIEFING = "Canvas/ObjectivePanel/Card/Briefing"
# Up with the scope: the zoom slider and the step on its handle.
ZOOM_SLIDER, ZOOM_STEP = "Canvas/ZoomSlider", "Canvas/ZoomSlider/Handle/Step"
# The mode cards' lock notes, for the missions and for the desert.
MODE_NOTES = {"MISSIONS": "Canvas/LevelSelection/Modescrollview/Cards/Mode1/LockNote",
              "DESERT HUNT": "Canvas/LevelSelection/Modescrollview/Cards/Mode2/LockNote"}
# How far the map's rim reaches, as a player learns it from a few hunts
# (an animal at the rim stands about this far off when the distance reads).
MAP_RIM_METRES = 160.0
# The organs that drop an animal soonest, best first; a briefing that asks
# for a "BRAIN SHOT" or "HEART SHOT" wants that one alone.
ORGANS = ["Heart", "Brain", "Lungs"]
# The ones that drop it with one shot: fired at the moment they show. A lung
# shot wounds first and the animal bolts, so the lungs are taken only where
# a search found neither of these.
ONE_SHOT = ["Heart", "Brain"]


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
        self.left_over = (0.0, 0.0)  # of a pixel, from the last motion
        self.scoped_share = None  # how much slower the scope turns, once learned
        self.forest_won = 0  # forest levels won in order from the first, this run

    def close(self):
        return self.game.close()

    def look(self, label):
        """What the hunt screen shows now, and the map's marks as (bearing in
        degrees, clockwise from the view; distance in metres), read from
        where each mark is drawn round the player's dot."""
        g = self.game
        d = g.dump(label, watch=MARKS + [MAP_PLAYER, MAP_RIM, AIM, ZONE, DISTANCE, COUNTER, CLOCK, COMPLETE,
                                         FAILED])
        w = d["watch"]
        marks = []
        me, rim = w[MAP_PLAYER].get("rect"), w[MAP_RIM].get("rect")
        if me and rim and rim[2] > 0:
            cx, cy = me[0] + me[2] / 2, me[1] + me[3] / 2
            per_metre = MAP_RIM_METRES / (rim[2] / 2)
            for m in MARKS:
                r = w[m].get("rect") if w[m].get("active") else None
                if r:
                    x, y = r[0] + r[2] / 2 - cx, r[1] + r[3] / 2 - cy
                    marks.append((math.degrees(math.atan2(x, -y)), math.hypot(x, y) * per_metre))
        return w, marks

    def take_the_mouse(self):
        """Clicks into the view where the pointer is (where OK or the last
        panel's button was), as a player does to start looking."""
        self.game.step({"mouse": "left"})
        self.game.step({"frames": 2})

    def on_animal(self, w):
        c = w[AIM].get("color") or [1, 0, 0, 1]
        return c[1] > 0.5 and c[1] >= c[0]

    def motion(self, dx, dy):
        """Moves the mouse by (dx, dy) pixels. A mouse moves by whole pixels:
        the part of a pixel left over is kept for the next motion, so that a
        sweep and the way back add up to nothing."""
        fx, fy = self.left_over[0] + dx, self.left_over[1] + dy
        px, py = round(fx), round(fy)
        self.left_over = (fx - px, fy - py)
        if px or py:
            self.game.step({"look": [px, py]})

    def turn(self, degrees):
        self.motion(max(-600.0, min(600.0, degrees * self.px_per_degree)), 0)
        self.game.step({"frames": 2})

    def move(self, yaw, pitch):
        """Looks by (yaw, pitch) degrees (pitch down positive)."""
        self.motion(yaw * self.px_per_degree, pitch * self.px_per_degree)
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
                               fire_on=[z for z in order if z in ONE_SHOT] or order)
        if coarse is None:
            self.move(-at[0], -at[1])
            return True
        if not coarse:
            self.trace("nothing under the mark in the sweep")
            self.move(-at[0], -at[1])
            return False
        self.trace("the sweep saw %s" % sorted({z for z, _, _ in coarse}))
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
        if best is None or (wanted and best[1] != wanted) or best[1] not in ONE_SHOT:
            # Too small to find in the open view: over the middle of what
            # was seen, through the scope.
            seen = [(c, p) for _, p, cs in fine for c in cs] or hits
            c = sum(x for x, _ in seen) / len(seen)
            p = sum(y for _, y in seen) / len(seen)
            self.move(c - at[0], p - at[1])
            self.trace("through the scope over %s" % sorted({z for z, _, _ in fine}))
            if self.scoped_shot([z for z in order if z in ONE_SHOT] or order):
                self.move(-c, -p)
                return True
            at = (c, p)
            if best is None:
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

    def scoped(self):
        w = self.game.dump("scope", watch=[ZOOM_SLIDER, ZOOM_STEP])["watch"]
        return bool(w[ZOOM_SLIDER].get("active")), w[ZOOM_STEP].get("text")

    def scope(self, up):
        """Raises or drops the scope with the right button, and zooms in a
        step with the wheel once it is up; whether it is up now."""
        if self.scoped()[0] != up:
            self.game.step({"mouse": "right"})
            self.game.step({"seconds": 0.2})
            if up:
                self.game.step({"wheel": 1})
            self.game.step({"seconds": 0.5})  # the view closes in
        return self.scoped()[0]

    def learn_scoped_turn(self):
        """How far the view turns through the scope for a pixel, against the
        open view: turns a way through it, reads the map, and turns back."""
        _, before = self.look("scoped")
        if not before:
            return
        b0 = min(before, key=lambda m: m[1])[0]
        px = 240
        self.motion(px, 0)
        self.game.step({"frames": 2})
        _, after = self.look("scoped, turned")
        self.motion(-px, 0)
        self.game.step({"frames": 2})
        if after:
            turned = b0 - min(after, key=lambda m: m[1])[0]
            if turned > 0.5:
                self.scoped_share = max(0.02, min(1.0, turned * self.px_per_degree / px))
                self.trace("the scope turns %.2f of the open view" % self.scoped_share)

    def scoped_shot(self, order):
        """Through the scope, searches round where the mark is for an organ
        of `order` (best first) and fires the moment the zone word names
        one; drops the scope after. Whether it fired."""
        if not self.scope(True):
            return False
        if self.scoped_share is None:
            self.learn_scoped_turn()
        share = self.scoped_share or 0.3
        px_deg = self.px_per_degree / share
        # A spiral out from the mark, in steps of 0.04 degrees (a pixel or
        # more through the scope), up to 0.8 degrees out.
        step = max(0.04, 1.0 / px_deg)
        at, fired = (0.0, 0.0), False
        ring = 0
        while not fired and ring * step <= 0.8:
            cells = [(0, 0)] if ring == 0 else [(i, j) for i in range(-ring, ring + 1) for j in range(-ring, ring + 1)
                                                if max(abs(i), abs(j)) == ring]
            for i, j in cells:
                x, y = i * step, j * step
                self.motion((x - at[0]) * px_deg, (y - at[1]) * px_deg)
                self.game.step({"frames": 1})
                at = (x, y)
                zone = (self.game.dump("scoped aim", watch=[ZONE])["watch"][ZONE].get("text") or "").strip().title()
                if zone in order:
                    self.trace("fire through the scope at %s (%.2f, %.2f)" % (zone, x, y))
                    self.fire()
                    fired = True
                    break
            ring += 1
        self.game.step({"seconds": 0.3})
        self.motion(-at[0] * px_deg, -at[1] * px_deg)
        self.scope(False)
        return fired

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

    def wanted_organ(self):
        """The organ the briefing asks for, once it has typed out."""
        g = self.game
        g.step({"until_active": "text:OK", "timeout": 30})
        text = ""
        for _ in range(40):
            now = g.dump("briefing", watch=[BRIEFING])["watch"][BRIEFING].get("text") or ""
            if now and now == text:
                break
            text = now
            g.step({"seconds": 0.5})
        m = re.search(r"\b(BRAIN|HEART) SHOT", text.upper())
        return m.group(1).title() if m else None

    def hunt(self, level):
        """Plays one hunt from its briefing to its end: "won", "lost"."""
        g = self.game
        wanted = self.wanted_organ()
        g.press("OK", timeout=30)
        g.step({"frames": 5})
        self.take_the_mouse()
        at_zero = 0
        self.clicked_at = None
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
            done, needed = kills(w[COUNTER].get("text"))
            if needed and done >= needed:
                # Every kill made: the story and the panel are on their way.
                g.step({"seconds": 0.5})
                continue
            zone = (w[ZONE].get("text") or "").strip().title()
            if self.on_animal(w) and zone in ([wanted] if wanted else ONE_SHOT):
                self.fire()
                self.await_shot(kills(w[COUNTER].get("text")))
                continue
            if not marks:
                g.step({"seconds": 0.5})
                continue
            # The nearest animal on the map; turn until it is straight ahead.
            bearing, metres = min(marks, key=lambda m: m[1])
            self.trace("nearest at %.0f degrees, %.0f m (%.1f px a degree)" % (bearing, metres, self.px_per_degree))
            # A near animal is wide: near enough ahead sooner.
            if abs(bearing) > max(2.0, min(15.0, 100.0 / max(metres, 1.0))):
                self.turn(bearing)
                _, after = self.look("turned")
                if after:
                    b2, _ = min(after, key=lambda m: m[1])
                    turned = bearing - b2
                    if abs(bearing) > 5 and abs(turned) < 0.05:
                        # The view stood still: the mouse is free (a panel
                        # took it) or the camera rides with a bullet. Click
                        # into the view again, at most once in a while.
                        now = clock_seconds(w[CLOCK].get("text"))
                        if now is not None and now != self.clicked_at:
                            self.trace("the view did not turn: clicking into it")
                            self.clicked_at = now
                            self.take_the_mouse()
                        else:
                            g.step({"seconds": 0.5})
                        continue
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

    def what_opens(self, env, level):
        """None when the list of `level` can be chosen now; otherwise the
        forest level (from 0) whose win opens it, as the mode screen's lock
        note says ("WIN FOREST LEVEL 10 TO OPEN"), or -1 for a list shut
        with no such note. Back to the main menu either way."""
        g = self.game
        g.press("PLAY")
        g.step({"until_active": "text:HUNTING", "timeout": 10})
        g.step({"seconds": 0.3})  # the cards settle as the screen opens
        modes = ["MISSIONS"] if level >= level_table.STANDARD_COUNT else []
        if env == "desert":
            modes.append("DESERT HUNT")
        shown = g.dump("modes", watch=["text:" + m for m in modes] + [MODE_NOTES[m] for m in modes])["watch"]
        needed = None
        for m in modes:
            if not shown["text:" + m].get("interactable", False):
                note = re.search(r"WIN FOREST LEVEL (\d+) TO OPEN", (shown[MODE_NOTES[m]].get("text") or "").upper())
                needed = max(needed if needed is not None else -1, int(note.group(1)) - 1 if note else -1)
        if needed is None:
            # The modes are open: is the environment's tab?
            g.press("MISSIONS" if level >= level_table.STANDARD_COUNT else "HUNTING")
            g.step({"seconds": 0.3})
            tab = "text:" + TABS[env]
            if not g.dump("tabs", watch=[tab])["watch"][tab].get("interactable", False):
                needed = -1
            g.step({"key": "Escape"})
            g.step({"frames": 3})
        g.step({"key": "Escape"})
        g.step({"frames": 3})
        return needed

    def play_list_from_menu(self, env, wanted, tries, log, opening=False):
        """From the main menu, each wanted level in order, a record each. After
        a win NEXT loads the next hunt, so its menu pick is skipped. A list
        that is shut is opened first by the forest levels its note names
        (their records say "opening")."""
        g = self.game
        records = []
        pending_menu = True
        for level in sorted(wanted):
            record = {"environment": env, "level": level, "won": False, "tries": 0, "time_left": None,
                      "time_limit": level_table.TIME_COUNT[level]}
            if opening:
                record["opening"] = True
            if pending_menu:
                g.step({"until_active": "text:PLAY", "timeout": 60})
                needed = self.what_opens(env, level)
                if needed is not None and needed >= 0 and env != "forest":
                    log("%s level %d: its list opens with forest level %d; playing the forest first" %
                        (env, level, needed))
                    first = self.forest_won
                    opened = self.play_list_from_menu("forest", list(range(first, needed + 1)), tries, log,
                                                      opening=True)
                    records += opened
                    if not all(r.get("won") for r in opened):
                        break
                    g.step({"until_active": "text:PLAY", "timeout": 60})
                    needed = self.what_opens(env, level)
                if needed is not None:
                    record["locked"] = "its list is shut"
                    records.append(record)
                    log("%s level %d: its list is shut" % (env, level))
                    break
                g.pick_level(TABS[env], level)
            start = time.monotonic()
            self.shots = 0
            for t in range(tries):
                record["tries"] = t + 1
                outcome, left = self.hunt(level)
                if outcome == "won":
                    record["won"], record["time_left"] = True, left
                    if env == "forest":
                        self.forest_won = max(self.forest_won, level + 1)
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
            log("%s%s level %d: %s in %d tries, %s s left" % ("(opening) " if opening else "", env, level,
                                                               "won" if record["won"] else "lost",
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
        if r.get("opening"):
            won += " (to open the list)"
        lines.append("| %s | %d | %s | %d | %s | %d |" % (r["environment"], r["level"], won,
                                                         r["tries"], r["time_left"] if r["time_left"] is not None
                                                         else "-", r["time_limit"]))
    (out / "fair_bot.md").write_text("\n".join(lines) + "\n")
    (out / "fair_bot.json").write_text(json.dumps(records, indent=1) + "\n")
    # The difficulty plot: time left and shots per kill across the levels.
    plot([r for r in records if "level" in r and r["won"] and not r.get("opening")], out)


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
        for env in envs:
            # Every list from a fresh store, as a new player meets it.
            data = Path(root) / env
            data.mkdir()
            records += run_env(env, wanted, args.tries, args.seed, data, out, log, log if args.trace else None)
            write_table(records, out)
    print("table: %s" % (out / "fair_bot.md"))
    asked = [r for r in records if not r.get("opening")]
    won = sum(1 for r in asked if r.get("won"))
    return 0 if won == len(envs) * len(wanted) else 1


if __name__ == "__main__":
    sys.exit(main())
