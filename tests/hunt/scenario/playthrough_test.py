#!/usr/bin/env python3
"""The hunt played from launch in each environment, as a player meets it.

Every case starts the real executable headless on a fresh progress store and
goes through the privacy question, the main menu (PLAY, HUNTING, the
environment's tab, a level, START, the armory's SELECT) and the loading bar
into the hunt, by the labels a player reads; in the hunt it only presses
buttons and keys, looks (`aim_at`, as a player aims) and fires. It asserts
what the player sees: panels, labels, the kill counter, the clock, coins,
the level NEXT opens, and the progress saved.

    playthrough_test.py --env snow --case WinAndNext
    playthrough_test.py --warm DIR          # builds the navigation cache once

ctest runs the table of environments x cases (tests/hunt/scenario/
CMakeLists.txt). A case copies the navigation mesh that --warm cached into
its own data folder (as a second launch finds it) so that each run does not
spend seconds of CPU rebuilding the same mesh; the progress store is always
new.
"""
import argparse
import os
import re
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))
from game_client import GameClient  # noqa: E402
from hunt import levels  # noqa: E402

# Per environment: the level list's tab, the level controller's flag, the
# weather shown over the map and the store key of its level list.
ENVIRONMENTS = {
    "forest": {"tab": "FOREST", "flag": "Game_Controller_MQ.Forest", "weather": "Rain", "unlocked": "Unlocked"},
    "snow": {"tab": "SNOW", "flag": "Game_Controller_MQ.Snow", "weather": "Snowfall", "unlocked": "Unlocked1"},
    "desert": {"tab": "DESERT", "flag": "Game_Controller_MQ.Desert", "weather": "DustStorm", "unlocked": "Unlocked2"},
}
WEATHER = ["Environment/Weather/" + w for w in ("Rain", "Snowfall", "DustStorm")]
CASES = ["WinAndNext", "TimeOut", "PauseAndResume", "Restart", "Home", "DeathByABear"]

OBJECTIVE = "Canvas/ObjectivePanel"
BRIEFING = "Canvas/ObjectivePanel/Card/Briefing"
TIMER = "Canvas/Timer/Value"
COUNTER = "Canvas/KillCounter/Count"
ZONE = "Canvas/Zone"
SUCCESS = "Canvas/SuccessPanel"
FAILED = "Canvas/FailedPanel"
PAUSED = "Canvas/PausedPanel"
GOOD_JOB = "Canvas/GoodJobPanel"
TIME_UP = "Canvas/TimeUp"
LOADING = "Canvas/LoadingPanel"
REPORT = "Canvas/ShotReport/Panel"
REPORT_ROWS = {name: REPORT + "/%sRow/Value" % name for name in ("Distance", "TimeToDrop", "Shots", "Coins")}
HUD = [OBJECTIVE, BRIEFING, TIMER, COUNTER, SUCCESS, FAILED, PAUSED, GOOD_JOB, TIME_UP, LOADING, REPORT]

NAVCACHE = None  # the --cache folder, set by main
SEED = 1
DT = 0.05  # the frame time of the cases, from --dt


def clock(minutes, seconds):
    # The hunt clock's text: whole minutes, then two-digit seconds ("2:00").
    return "%d:%02d" % (minutes, seconds)


def clock_of(seconds):
    return clock(seconds // 60, seconds % 60)


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


class Playthrough(unittest.TestCase):
    env = "forest"

    def setUp(self):
        self.where = ENVIRONMENTS[self.env]
        self.data = tempfile.TemporaryDirectory(prefix="hs-play-")
        self.log = Path(self.data.name) / "game.log"
        # Coarse frames keep each case quick: the time-out plays its level's
        # whole limit on 0.1 s frames.
        dt = 0.1 if self._testMethodName == "test_TimeOut" else DT
        self.game = GameClient(self.data.name, seed=SEED, dt=dt, log=self.log)

    def tearDown(self):
        code = self.game.close()
        if code not in (0, None):
            print(self.log.read_text()[-4000:], file=sys.stderr)
        self.assertEqual(code, 0, "the game exits cleanly at the end of its input")
        self.data.cleanup()

    # -- what a player does ----------------------------------------------

    def look(self, label="look", extra=()):
        d = self.game.dump(label, watch=HUD + WEATHER + list(extra))
        return d, d["watch"]

    def shown(self, w, path):
        return w[path].get("exists", False) and w[path].get("active", False)

    def launch_into_level(self, level):
        """Launch to the hunt of `level` of this environment's list, its
        briefing typed and waiting for OK; returns that look."""
        g = self.game
        if self.env == "desert":
            # The desert opens with forest level 10: a player who has won it.
            g.step({"set_store": {"Unlocked": 10}})
        d, w = self.look("launch", ["text:AGREE"])
        self.assertEqual(d["scene"], "StartScreen")
        g.agree_and_reach_menu()
        d = g.dump("menu")
        self.assertEqual(d["scene"], "MainMenu_MQ")
        self.assertEqual(d["store"].get("GDPRConsentAd"), 1, "the privacy answer is kept")
        g.pick_level(self.where["tab"], level)
        g.step({"until_active": "text:OK", "timeout": 30})
        self.wait_for_briefing(level)
        d, w = self.look("briefed")
        self.assertEqual(d["state"]["GlobalScripts.CurrLevelIndex"], level)
        self.expect_environment(d)
        self.assertTrue(self.shown(w, OBJECTIVE))
        self.assertEqual(w[BRIEFING]["text"], levels.briefing(level))
        self.assertEqual(w[TIMER]["text"], clock_of(levels.TIME_COUNT[level]), "the clock waits for OK")
        self.assertEqual(w[COUNTER]["text"], "0/%d" % levels.KILLS[level])
        self.assertFalse(d["state"]["GlobalScripts.GameStarted"])
        return d, w

    def wait_for_briefing(self, level):
        # The briefing types one letter at a time, a frame at least each.
        self.game.step({"seconds": max(6, (len(levels.briefing(level)) + 5) * self.game.dt)})

    def expect_environment(self, d):
        """The hunt is dressed as the environment picked: its flag alone is
        set and its weather alone is shown."""
        for env, where in ENVIRONMENTS.items():
            # The snow list runs with the forest and desert flags clear.
            self.assertEqual(d["state"][where["flag"]], env == self.env, where["flag"])
        for path in WEATHER:
            self.assertEqual(self.shown(d["watch"], path), path.endswith("/" + self.where["weather"]), path)

    def hunt_for(self, seconds, level=0):
        """Launch into `level`, OK, and hunt for `seconds`."""
        self.launch_into_level(level)
        self.start_hunt()
        self.game.step({"seconds": seconds})

    def start_hunt(self):
        self.game.press("OK")
        self.game.step({"seconds": 1})
        d, w = self.look("hunting")
        self.assertFalse(self.shown(w, OBJECTIVE))
        self.assertTrue(d["state"]["GlobalScripts.GameStarted"])
        return d, w

    def aim_at_a_standing_heart(self, animal, count):
        """Aims at each quarry's heart in turn until one stands still with
        its heart under the mark (a moving animal walks off the bullet's
        line); returns the look at that moment and the heart's path."""
        g = self.game
        hearts = ["%s#%d/Root/Spine/Heart" % (animal, k) for k in range(count)]
        for attempt in range(200):
            heart = hearts[attempt % count]
            if g.step({"aim_at": heart}, tolerate=True) is not None:
                continue
            at = g.dump("where", watch=[heart])["watch"][heart].get("position")
            g.step({"frames": 6})
            g.step({"aim_at": heart})
            g.step({"frames": 1})
            d = g.dump("aimed", watch=[ZONE, heart, "tag:MainCamera"])
            still = at and distance(at, d["watch"][heart]["position"]) < 0.02
            if still and d["watch"][ZONE].get("text") == "HEART":
                return d, heart
        self.fail("no %s stood with its heart under the mark" % animal)

    def shoot_until_a_kill(self, animal, count):
        """Fires at standing hearts until a quarry falls; every shot that
        can end the level rides in bullet time. Returns the look when the
        last shot was fired, its heart and the shots fired."""
        g = self.game
        for shots in range(1, 6):
            aimed, heart = self.aim_at_a_standing_heart(animal, count)
            g.step({"mouse": "left"})
            g.step({"seconds": 0.1})
            d = g.dump("fired")
            self.assertLess(d["time_scale"], 0.05, "the shot that can end the level rides in bullet time")
            self.assertTrue(d["state"]["follow.followChk"], "the camera rides with the bullet")
            while d["time_scale"] < 0.9 and d["state"]["DamageManager.KilledAnimal"] == 0:
                g.step({"seconds": 0.5})
                d = g.dump("flying")
            if d["state"]["DamageManager.KilledAnimal"] > 0:
                return aimed, heart, shots
            g.step({"seconds": 1.2})  # the bolt
        self.fail("five shots at standing hearts and no kill")

    # -- the cases --------------------------------------------------------

    def test_WinAndNext(self):
        g = self.game
        before, _ = self.launch_into_level(0)
        coins0 = before["store"].get("Coins", 0)
        self.start_hunt()
        g.step({"mouse": "left"})  # the click into the view that captures the mouse
        aimed, heart, shots = self.shoot_until_a_kill(levels.target_animal(0), levels.TARGET_COUNT[0])
        d, w = self.look("killed")
        self.assertEqual(w[COUNTER]["text"], "1/1")
        self.assertTrue(self.shown(w, GOOD_JOB), "the good-job story types first")
        self.assertFalse(self.shown(w, SUCCESS))
        self.assertTrue(self.shown(w, REPORT), "the shot report shows with the story")
        gained = d["store"]["Coins"] - coins0
        self.assertGreater(gained, 200, "the zones' coins and the kill's 200")
        stopped_at = w[TIMER]["text"]
        self.assertNotEqual(stopped_at, clock_of(levels.TIME_COUNT[0]), "the clock ran until the kill")

        g.step({"until_active": SUCCESS, "timeout": 60})
        g.step({"seconds": 4})  # the unlock waits 3 s
        rows = [REPORT + "/Title", REPORT + "/Animal"] + list(REPORT_ROWS.values())
        d, w = self.look("success", rows + ["text:NEXT", "text:RESTART", "text:HOME"])
        self.assertTrue(self.shown(w, SUCCESS))
        self.assertEqual(w[TIMER]["text"], stopped_at, "the kill stopped the clock")
        self.assertFalse(self.shown(w, GOOD_JOB))
        self.assertFalse(self.shown(w, FAILED))
        for label in ("NEXT", "RESTART", "HOME"):
            self.assertTrue(self.shown(w, "text:" + label), label)
        # The shot report beside the panel, from the real shot.
        self.assertTrue(self.shown(w, REPORT))
        self.assertEqual(w[REPORT + "/Title"]["text"], "HEART SHOT")
        self.assertEqual(w[REPORT + "/Animal"]["text"], levels.target_animal(0).upper())
        self.assertEqual(w[REPORT_ROWS["Shots"]]["text"], str(shots))
        self.assertEqual(w[REPORT_ROWS["Coins"]]["text"], "$%d" % gained)
        metres = re.fullmatch(r"(\d+) m", w[REPORT_ROWS["Distance"]]["text"])
        self.assertIsNotNone(metres, w[REPORT_ROWS["Distance"]]["text"])
        shot_from = distance(aimed["watch"]["tag:MainCamera"]["position"], aimed["watch"][heart]["position"])
        self.assertAlmostEqual(int(metres.group(1)), shot_from, delta=2.0)
        self.assertRegex(w[REPORT_ROWS["TimeToDrop"]]["text"], r"^\d+\.\d\d s$")
        # The saved progress: the next level of this environment's list is open.
        self.assertEqual(d["store"].get(self.where["unlocked"]), 1)
        if self.env != "forest":
            # The forest list keeps what it held before (the desert's opening ten).
            self.assertEqual(d["store"].get("Unlocked", 0), 10 if self.env == "desert" else 0,
                             "a win elsewhere opens nothing in the forest list")
        self.assertEqual(d["store"].get("Pressed"), 1)

        g.press("NEXT")
        g.step({"until_state": {"GlobalScripts.CurrLevelIndex": 1}, "timeout": 10})
        g.step({"until_active": "text:OK", "timeout": 30})
        self.wait_for_briefing(1)
        d, w = self.look("next")
        self.assertEqual(d["scene"], "Game_Play_MQ")
        self.assertEqual(d["time_scale"], 1.0)
        self.expect_environment(d)
        self.assertTrue(self.shown(w, OBJECTIVE))
        self.assertFalse(self.shown(w, SUCCESS))
        self.assertFalse(self.shown(w, REPORT), "the new hunt has no shot yet")
        self.assertEqual(w[BRIEFING]["text"], levels.briefing(1))
        self.assertEqual(w[COUNTER]["text"], "0/%d" % levels.KILLS[1])
        self.assertEqual(w[TIMER]["text"], clock_of(levels.TIME_COUNT[1]))
        self.assertEqual(d["store"]["Coins"], coins0 + gained, "the coins are kept")

        # Back in the menus the won level's successor is open (its START
        # shows) and the armory shows the coins.
        self.start_hunt()
        g.press("PAUSE")
        g.press("HOME")
        g.step({"until_scene": "MainMenu_MQ", "timeout": 30})
        for label in ["PLAY", "HUNTING", self.where["tab"], "2", "START"]:
            g.press(label)
            g.step({"seconds": 0.3})
        cash = g.watch("text:SELECT", "Canvas/Armory/Coins/Cash")["watch"]
        self.assertTrue(self.shown(cash, "text:SELECT"))
        self.assertEqual(cash["Canvas/Armory/Coins/Cash"]["text"], "$ %d" % (coins0 + gained))

    def test_TimeOut(self):
        g = self.game
        self.hunt_for(0)
        g.step({"until_active": FAILED, "timeout": levels.TIME_COUNT[0] + 30})
        g.step({"seconds": 2})
        d, w = self.look("failed", ["text:RESTART", "text:HOME", "text:NEXT"])
        self.assertTrue(self.shown(w, TIME_UP))
        self.assertTrue(self.shown(w, FAILED))
        self.assertFalse(self.shown(w, SUCCESS))
        self.assertTrue(self.shown(w, "text:RESTART"))
        self.assertTrue(self.shown(w, "text:HOME"))
        self.assertFalse(w["text:NEXT"].get("exists"), "a failed level offers no NEXT")
        self.assertEqual(w[TIMER]["color"], [1.0, 0.0, 0.0, 1.0], "the clock ran out in red")
        self.assertEqual(w[COUNTER]["text"], "0/1")
        self.assertEqual(d["state"]["DamageManager.KilledAnimal"], 0)
        self.assertEqual(d["store"].get(self.where["unlocked"], 0), 0, "a failed level opens nothing")

    def test_PauseAndResume(self):
        g = self.game
        self.hunt_for(2)
        g.press("PAUSE")
        g.step({"frames": 2})
        at_pause = self.look("paused")[1][TIMER]["text"]
        g.step({"seconds": 4})
        d, w = self.look("still paused", ["text:RESUME", "text:RESTART", "text:HOME"])
        self.assertTrue(self.shown(w, PAUSED))
        for label in ("RESUME", "RESTART", "HOME"):
            self.assertTrue(self.shown(w, "text:" + label), label)
        self.assertEqual(w[TIMER]["text"], at_pause, "the clock holds while paused")
        self.assertEqual(d["time_scale"], 0.0)
        g.press("RESUME")
        g.step({"seconds": 3})
        d, w = self.look("resumed")
        self.assertFalse(self.shown(w, PAUSED))
        self.assertEqual(d["time_scale"], 1.0)
        self.assertTrue(d["state"]["GlobalScripts.GameStarted"])
        self.assertNotEqual(w[TIMER]["text"], at_pause, "and runs on after RESUME")

    def test_Restart(self):
        g = self.game
        self.hunt_for(5)
        g.step({"mouse": "left"})  # the click on the view captures the mouse
        g.step({"seconds": 1})
        # A captured pointer presses no button: the keyboard pauses.
        g.step({"key": "Escape"})
        g.press("RESTART")
        g.step({"seconds": 1})
        d, w = self.look("loading")
        self.assertTrue(self.shown(w, LOADING), "the restart fills its loading bar")
        self.assertFalse(self.shown(w, PAUSED))
        g.step({"until_active": "text:OK", "timeout": 30})
        self.wait_for_briefing(0)
        d, w = self.look("restarted")
        self.assertEqual(d["scene"], "Game_Play_MQ")
        self.assertEqual(d["state"]["GlobalScripts.CurrLevelIndex"], 0, "the same level")
        self.expect_environment(d)
        self.assertFalse(self.shown(w, LOADING))
        self.assertTrue(self.shown(w, OBJECTIVE))
        self.assertEqual(w[BRIEFING]["text"], levels.briefing(0))
        self.assertEqual(w[TIMER]["text"], clock_of(levels.TIME_COUNT[0]), "the whole limit again, waiting for OK")
        self.assertEqual(w[COUNTER]["text"], "0/1")
        self.assertEqual(d["time_scale"], 1.0)
        self.start_hunt()

    def test_Home(self):
        g = self.game
        self.hunt_for(2)
        g.press("PAUSE")
        g.press("HOME")
        g.step({"until_scene": "MainMenu_MQ", "timeout": 30})
        g.step({"until_active": "text:PLAY", "timeout": 10})
        d = g.dump("menu")
        self.assertEqual(d["time_scale"], 1.0)
        self.assertFalse(d["state"]["GlobalScripts.GameStarted"])
        self.assertEqual(d["store"].get(self.where["unlocked"], 0), 0, "a hunt left unfinished opens nothing")
        # The menu plays a second hunt as well as the first.
        g.pick_level(self.where["tab"], 0)
        g.step({"until_active": "text:OK", "timeout": 30})
        self.wait_for_briefing(0)
        d, w = self.look("again")
        self.expect_environment(d)
        self.assertEqual(w[BRIEFING]["text"], levels.briefing(0))
        self.assertEqual(w[TIMER]["text"], clock_of(levels.TIME_COUNT[0]))
        self.start_hunt()

    def test_DeathByABear(self):
        # Level 1 hunts bears, which turn on a hunter who comes within 25 m.
        # A player who has won level 0 of this list before finds level 1 open.
        g = self.game
        g.step({"set_store": {self.where["unlocked"]: 1}})
        self.launch_into_level(1)
        self.start_hunt()
        g.step({"key_down": "W"})
        for _ in range(10):
            g.step({"aim_at": "tag:Body"}, tolerate=True)
            g.step({"seconds": 2})
            if self.shown(self.look("walking")[1], FAILED):
                break
        g.step({"key_up": "W"})
        g.step({"until_active": FAILED, "timeout": 30})
        bears = ["Bear#%d" % k for k in range(levels.TARGET_COUNT[1])]
        d, w = self.look("killed by a bear", bears + ["tag:Player", "Canvas/BloodImage"])
        self.assertTrue(self.shown(w, FAILED))
        self.assertTrue(self.shown(w, "Canvas/BloodImage"), "the fatal blow veils the view in red")
        self.assertFalse(self.shown(w, TIME_UP), "not a time-out")
        me = w["tag:Player"]["position"]
        nearest = min(distance(w[b]["position"], me) for b in bears if self.shown(w, b))
        self.assertLess(nearest, 6.0, "a bear stands over the hunter")
        self.assertEqual(d["time_scale"], 0.0, "the hunter's death stops the game")
        self.assertEqual(d["state"]["DamageManager.KilledAnimal"], 0)
        self.assertNotEqual(w[TIMER]["text"], clock(0, 0), "time was left")
        self.assertEqual(d["store"].get(self.where["unlocked"]), 1, "a lost level opens nothing more")


def warm(folder):
    """Builds the hunt's navigation mesh into the cache folder FOLDER."""
    folder.mkdir(parents=True, exist_ok=True)
    os.environ["XDG_CACHE_HOME"] = str(folder)
    data = tempfile.TemporaryDirectory(prefix="hs-warm-")
    g = GameClient(data.name, seed=1)
    g.step({"load_scene": "Game_Play_MQ"})
    g.step({"until_scene": "Game_Play_MQ", "timeout": 30})
    g.step({"frames": 2})
    return 0 if g.close() == 0 else 1


def main():
    global NAVCACHE, SEED, DT
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--env", choices=sorted(ENVIRONMENTS), default="forest")
    ap.add_argument("--case", choices=CASES)
    ap.add_argument("--seed", type=int, default=1, help="the game's seed")
    ap.add_argument("--dt", type=float, default=DT, help="the frame time of the cases but the time-out")
    ap.add_argument("--cache", type=Path, help="the cache folder (XDG_CACHE_HOME) the cases share")
    ap.add_argument("--warm", type=Path, metavar="DIR", help="build the navigation cache into DIR and exit")
    args = ap.parse_args()
    if args.warm:
        return warm(args.warm)
    NAVCACHE, SEED, DT = args.cache, args.seed, args.dt
    if NAVCACHE:
        os.environ["XDG_CACHE_HOME"] = str(NAVCACHE)
    Playthrough.env = args.env
    suite = unittest.TestSuite([Playthrough("test_" + c) for c in ([args.case] if args.case else CASES)])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
