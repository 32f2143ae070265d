#!/usr/bin/env python3
"""Screenshots of the game as a player sees it, taken under Xvfb through the
runner's window scripts, and a contact sheet of them all.

    tools/screenshots/take.py [--out DIR]       # default build/screenshots/game

Three windowed runs at 1280x720, each a script of steps (`--script`) with
`screenshot` steps in it:

1. From launch: the privacy question, the main menu, and through PLAY,
   HUNTING, FOREST, level 1, START and SELECT into the forest hunt; the
   hunt after OK, the scope raised and zoomed on a stag, the shot riding in
   bullet time, and the success panel with the shot report of a heart shot.
2. The snow hunt (level 2, the bears) and a bear killed by a brain shot after
   the hunter has walked towards it.
3. The desert hunt (level 3, the deer) and a deer killed by two lung shots.

Runs 2 and 3 go straight into their hunt (the runner's `load_scene`, a
developer's shortcut past the menus). Before each shot the quarry is made
to stand (its navigation agent stopped), so that the bullet lands where it
was aimed in a run on real time. Writes DIR/NN_name.png, DIR/report_*.png
(the shot report's panel cut out of each success picture, at twice its
size), DIR/contact_sheet.png (ImageMagick's montage) and DIR/frames_*.log
(the runs' frame logs). Needs a built game (tools/build), Xvfb and
ImageMagick.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
from virtual_display import VirtualDisplay  # noqa: E402
GAME = ROOT / "build" / "app" / "huntscope"
WIDTH, HEIGHT = 1280, 720

# The shot report's panel on a 1280x720 frame: the canvas scales its
# 1920x1080 reference by 2/3; the panel is 380x800 units, 20 from the left
# edge, centred in height.
REPORT_CROP = "%dx%d+%d+%d" % (380 * 2 // 3 + 8, 800 * 2 // 3 + 8, 20 * 2 // 3 - 4, (1080 - 800) // 3 - 4)

HUNT_SCENE = "Game_Play_MQ"
ENV_FLAGS = {"forest": "Game_Controller_MQ.Forest", "snow": "Game_Controller_MQ.Snow",
             "desert": "Game_Controller_MQ.Desert"}
ORGANS = {"heart": "Root/Spine/Heart", "brain": "Root/Spine/Neck/Head/Brain Prefeb", "lungs": "Root/Spine/LungAnim",
          "body": "Root/Spine/BodyCollider"}


def shot(out, name):
    return {"screenshot": str(out / (name + ".png"))}


def press(label, timeout=20):
    return [{"until_active": "text:" + label, "timeout": timeout}, {"click": "text:" + label}, {"seconds": 0.4}]


def into_hunt(level, env):
    """Straight into a hunt, the tutorial already seen; OK pressed."""
    flags = {flag: name == env for name, flag in ENV_FLAGS.items()}
    return [{"set_store": {"GDPRConsentAd": 1, "Tutorial": 1}},
            {"set_state": dict(flags, **{"GlobalScripts.CurrLevelIndex": level})},
            {"load_scene": HUNT_SCENE}, {"until_scene": HUNT_SCENE, "timeout": 60}] + hunt_start()


def hunt_start():
    # OK, then the click into the view that captures the mouse.
    return [{"until_active": "text:OK", "timeout": 60}, {"seconds": 3}] + press("OK") + [{"seconds": 1},
                                                                                          {"mouse": "left"}]


def look_at(animal):
    # The quarry stands; the view turns to it (twice: the first turn moves
    # the rifle's sway, the second settles on where it stands now).
    return [{"call": animal, "component": "NavAgent", "method": "stop"},
            {"aim_at": animal + "/" + ORGANS["body"]}, {"seconds": 0.5},
            {"aim_at": animal + "/" + ORGANS["body"]}, {"seconds": 0.5}]


def scope_view(out, name, animal, organ, zoom_steps):
    # The scope raised and zoomed on the quarry for a picture, then dropped.
    # The rifle takes one zoom step a frame however far the wheel turned in
    # it, so each notch gets a frame of its own.
    notches = [s for _ in range(zoom_steps) for s in ({"wheel": 1}, {"frames": 2})]
    return [{"mouse": "right"}, {"seconds": 0.6}] + notches + [{"seconds": 0.6}] + aim(animal, organ) + [
        {"frames": 2}, shot(out, name), {"mouse": "right"}, {"seconds": 0.6}]


def aim(animal, organ):
    # The idle clip moves an organ by centimetres, which at 50 m is the
    # organ's width: the aim is taken again on the frame before the trigger.
    return [{"call": animal, "component": "NavAgent", "method": "stop"},
            {"aim_at": animal + "/" + ORGANS[organ]}, {"frames": 1}, {"aim_at": animal + "/" + ORGANS[organ]}]


def fire(animal, organ):
    return aim(animal, organ) + [{"mouse": "left"}]


def until_success(out, name):
    return [{"until_state": {"DamageManager.KilledAnimal": 1}, "timeout": 90},
            {"until_active": "Canvas/SuccessPanel", "timeout": 90}, {"seconds": 1.5}, shot(out, name)]


def run_menu_and_forest(out):
    steps = [{"set_store": {"Tutorial": 1}},
             {"until_active": "text:AGREE", "timeout": 30}, {"seconds": 0.5}, shot(out, "01_privacy")]
    steps += press("AGREE") + [{"until_scene": "MainMenu_MQ", "timeout": 40},
                               {"until_active": "text:PLAY", "timeout": 20}, {"seconds": 1.5},
                               shot(out, "02_main_menu")]
    for label in ["PLAY", "HUNTING", "FOREST", "1", "START"]:
        steps += press(label)
    steps += [{"seconds": 1}, shot(out, "03_armory")] + press("SELECT")
    steps += [{"until_scene": HUNT_SCENE, "timeout": 120}, {"until_active": "text:OK", "timeout": 60},
              {"seconds": 5}, shot(out, "04_forest_briefing")]
    steps += press("OK") + [{"seconds": 1}, {"mouse": "left"}]
    steps += look_at("Stag#0") + [shot(out, "05_forest_hunt")]
    steps += scope_view(out, "06_scope_view", "Stag#0", "heart", 3)
    # The camera leaves the rifle's kick to ride with the bullet a few
    # seconds into bullet time (about a hundredth of the game's pace).
    steps += fire("Stag#0", "heart") + [{"seconds": 6}, shot(out, "07_bullet_time")]
    steps += until_success(out, "08_success_stag_heart")
    return steps


def run_snow(out):
    # The hunter walks a few seconds towards the bears first, so that this
    # kill is nearer than the others (the quarry stands 45 m out at first).
    steps = into_hunt(1, "snow") + look_at("Bear#1") + [{"key_down": "W"}, {"seconds": 4}, {"key_up": "W"}]
    steps += look_at("Bear#1") + [shot(out, "09_snow_hunt")]
    steps += fire("Bear#1", "brain") + until_success(out, "10_success_bear_brain")
    return steps


def run_desert(out):
    # Two lung shots: the first wounds, the second kills.
    steps = into_hunt(2, "desert") + look_at("Deer#0") + [shot(out, "11_desert_hunt")]
    steps += fire("Deer#0", "lungs") + [{"seconds": 0.3}, {"until_state": {"follow.followChk": False}, "timeout": 60},
                                        {"seconds": 3}]
    steps += fire("Deer#0", "lungs") + until_success(out, "12_success_deer_lungs")
    return steps


RUNS = [("forest", run_menu_and_forest), ("snow", run_snow), ("desert", run_desert)]

CAPTIONS = {
    "01_privacy": "launch: the privacy question",
    "02_main_menu": "the main menu",
    "03_armory": "the armory",
    "04_forest_briefing": "forest: the briefing",
    "05_forest_hunt": "the forest hunt",
    "06_scope_view": "the scope, zoomed on a stag",
    "07_bullet_time": "bullet time",
    "08_success_stag_heart": "success: stag, heart shot",
    "09_snow_hunt": "the snow hunt",
    "10_success_bear_brain": "success: bear, brain shot",
    "11_desert_hunt": "the desert hunt",
    "12_success_deer_lungs": "success: deer, two lung shots",
}


def play(name, steps, out, display, exe):
    with tempfile.TemporaryDirectory(prefix="hs-shots-") as data:
        script = Path(data) / "script.json"
        script.write_text(json.dumps({"steps": steps}, indent=1))
        env = dict(os.environ, DISPLAY=display)
        args = [str(exe), "--script", str(script), "--data-dir", str(Path(data) / "store"),
                "--frame-log", str(out / ("frames_%s.log" % name))]
        started = time.monotonic()
        run = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit("screenshots: the %s run ended with %d:\n%s" % (name, run.returncode, run.stderr[-3000:]))
        print("screenshots: %s run, %.0f s" % (name, time.monotonic() - started), flush=True)


def contact_sheet(out, names):
    args = ["montage", "-font", "DejaVu-Sans", "-pointsize", "18", "-background", "#222", "-fill", "#eee"]
    for name in names:
        args += ["-label", CAPTIONS[name], str(out / (name + ".png"))]
    args += ["-tile", "3x", "-geometry", "480x270+8+8", str(out / "contact_sheet.png")]
    subprocess.run(args, check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=Path, default=ROOT / "build" / "screenshots" / "game")
    ap.add_argument("--exe", type=Path, default=Path(os.environ.get("HUNTSCOPE", GAME)))
    ap.add_argument("--runs", default=",".join(name for name, _ in RUNS), help="which runs, e.g. snow,desert")
    args = ap.parse_args()
    for tool in ("Xvfb", "montage", "convert"):
        if not shutil.which(tool):
            sys.exit("screenshots: %s is missing (tools/bootstrap installs it)" % tool)
    if not args.exe.exists():
        sys.exit("screenshots: no game at %s (tools/build builds it)" % args.exe)
    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    screen = VirtualDisplay(WIDTH, HEIGHT)
    display = screen.display
    try:
        for name, steps in RUNS:
            if name in args.runs.split(","):
                play(name, steps(out), out, display, args.exe)
    finally:
        screen.close()
    # What the runs asked for wrote (all of it for a full run).
    taken = [name for name in CAPTIONS if (out / (name + ".png")).exists()]
    for name in taken:
        if name.startswith(("08_", "10_", "12_")):
            report = out / ("report_%s.png" % name.split("_", 2)[2])
            subprocess.run(["convert", str(out / (name + ".png")), "-crop", REPORT_CROP, "+repage",
                            "-scale", "200%", str(report)], check=True)
    contact_sheet(out, taken)
    print("screenshots: %d pictures and contact_sheet.png in %s" % (len(taken), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
