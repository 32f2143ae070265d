#!/usr/bin/env python3
"""A hunt from launch to a won level, played the way a person plays it: the
real game in a real window under its own Xvfb, driven by nothing but X
input events (XTest: pointer moves, relative mouse motion, buttons, keys).

It finds what to press only by what the screen shows: the game's read-only
query stream (--query-stream) answers what a widget displays and where it
is in window pixels, and it never moves the game. The pointer's cursor is
read from the X server (XFixes): shown over every panel, hidden while the
mouse looks.

The path: AGREE, PLAY, HUNTING, FOREST, 1, START, SELECT, OK on the
briefing; Escape pauses, Enter resumes; a click on the view takes the
mouse and the right button then raises the scope;
relative mouse motion turns the view until the aim mark turns green and
names the heart, the brain or the lungs; the left button fires; the level is won and
NEXT opens the next one. There a shot brings the bears, and a hunter who
walks up to them (W) dies; the failed panel's RESTART, clicked, fills the
loading bar into the same level again, where the keyboard's focus leaving
the window pauses the hunt and RESUME, clicked, goes on.

It prints the real time from launch to the win.

    python3 tests/hunt/scenario/real_input_test.py [--exe build/app/huntscope] [--shots DIR]
"""
import argparse
import json
import os
import select
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tools" / "bot"))
from virtual_display import VirtualDisplay  # noqa: E402

try:
    from Xlib import X, display as xdisplay
    from Xlib.ext import xfixes, xtest
except ImportError:  # a Python of its own beside the system's python3-xlib
    sys.path.append("/usr/lib/python3/dist-packages")
    from Xlib import X, display as xdisplay
    from Xlib.ext import xfixes, xtest

AIM = "Canvas/SimpleAim"
ZONE = "Canvas/Zone"
GREEN = [0.0, 1.0, 0.0, 1.0]
# The zones worth a shot: the heart and the brain kill at once, a second
# shot in the lungs kills too.
KILLING = ("HEART", "BRAIN", "LUNGS")
PANELS = {"briefing": "Canvas/ObjectivePanel", "pause": "Canvas/PausedPanel", "success": "Canvas/SuccessPanel",
          "failed": "Canvas/FailedPanel", "loading": "Canvas/LoadingPanel", "report": "Canvas/ShotReport/Panel"}


class Failure(RuntimeError):
    pass


class OutOfTime(RuntimeError):
    """The level's clock ran out while the bot was aiming."""


class Screen:
    """What the window shows, through the game's read-only query stream."""

    def __init__(self, proc):
        self.proc = proc

    def read(self, *paths, timeout=20):
        self.proc.stdin.write(json.dumps({"dump": "screen", "watch": list(paths)}) + "\n")
        self.proc.stdin.flush()
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        if not ready:
            raise Failure("the game did not answer a query within %d s" % timeout)
        line = self.proc.stdout.readline()
        if not line:
            raise Failure("the game ended (exit %s)" % self.proc.poll())
        answer = json.loads(line)
        if "error" in answer:
            raise Failure("query %s: %s" % (paths, answer["error"]))
        return answer

    def after_a_frame(self, *paths):
        """The screen as a frame drawn after everything sent so far shows it."""
        self.read()
        return self.read(*paths)

    def shown(self, path):
        w = self.read(path)["watch"][path]
        return w["exists"] and w["active"]

    def wait_for(self, path, timeout=60):
        """Waits until the widget is shown; returns its watch entry."""
        end = time.time() + timeout
        while time.time() < end:
            w = self.read(path)["watch"][path]
            if w["exists"] and w["active"] and "rect" in w:
                return w
            time.sleep(0.05)
        raise Failure("%s was not shown within %d s (scene %s)" % (path, timeout, self.read()["scene"]))

    def wait_gone(self, path, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if not self.shown(path):
                return
            time.sleep(0.05)
        raise Failure("%s still shown after %d s" % (path, timeout))

    def wait_scene(self, name, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            if self.read()["scene"] == name:
                return
            time.sleep(0.05)
        raise Failure("scene %s not reached within %d s" % (name, timeout))


class Hands:
    """A mouse and a keyboard on the X server: XTest events only."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.window = None
        if not self.d.has_extension("XFIXES"):
            raise Failure("the X server has no XFIXES to read the cursor")
        self.d.xfixes_query_version()
        # The server's pointer acceleration would make a move of 8 pixels
        # more than eight moves of 1: motion as sent, so a move and its way
        # back meet.
        self.d.change_pointer_control(accel=(1, 1), threshold=1)
        self.d.sync()

    def find_window(self, title="huntscope", timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            net_name = self.d.intern_atom("_NET_WM_NAME")
            for w in self.root.query_tree().children:
                try:
                    prop = w.get_full_property(net_name, 0)
                    name = prop.value.decode() if prop else w.get_wm_name()
                    if name == title and w.get_attributes().map_state == X.IsViewable:
                        self.window = w
                        return
                except Exception:  # a window gone while we looked
                    pass
            time.sleep(0.1)
        raise Failure("no window titled %s" % title)

    def origin(self):
        t = self.window.translate_coords(self.root, 0, 0)
        return -t.x, -t.y

    def move_to(self, x, y):
        ox, oy = self.origin()
        xtest.fake_input(self.d, X.MotionNotify, x=int(round(ox + x)), y=int(round(oy + y)))
        self.d.sync()

    def move_by(self, dx, dy):
        xtest.fake_input(self.d, X.MotionNotify, detail=True, x=int(dx), y=int(dy))
        self.d.sync()

    def button(self, b, down):
        xtest.fake_input(self.d, X.ButtonPress if down else X.ButtonRelease, b)
        self.d.sync()

    def click(self, b=1, hold=0.05):
        self.button(b, True)
        time.sleep(hold)
        self.button(b, False)

    def click_at(self, rect):
        x, y, w, h = rect
        self.move_to(x + w / 2, y + h / 2)
        time.sleep(0.05)
        self.click()

    def key(self, keysym_name, down=None, hold=0.05):
        from Xlib import XK
        code = self.d.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        if down is None or down:
            xtest.fake_input(self.d, X.KeyPress, code)
            self.d.sync()
        if down is None:
            time.sleep(hold)
        if down is None or not down:
            xtest.fake_input(self.d, X.KeyRelease, code)
            self.d.sync()

    def focus_away(self):
        """The keyboard's focus leaves the game's window, as when the
        player switches to another."""
        self.window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()
        time.sleep(0.2)
        self.root.set_input_focus(X.RevertToNone, X.CurrentTime)
        self.d.sync()

    def cursor_shown(self):
        """Whether the X server draws a cursor now (SDL hides it by an empty one)."""
        image = self.d.xfixes_get_cursor_image(self.root)
        return any((p >> 24) & 0xFF for p in image.cursor_image)


class RealInputPlay:
    def __init__(self, exe, shots):
        self.exe = exe
        self.shots = Path(shots) if shots else None
        self.notes = []

    def say(self, what):
        line = "%6.1f s  %s" % (time.time() - self.t0, what)
        self.notes.append(line)
        print(line, flush=True)

    def shot(self, name):
        """A screenshot of the whole X screen, with the cursor drawn in when shown."""
        if not self.shots:
            return
        self.shots.mkdir(parents=True, exist_ok=True)
        out = self.shots / (name + ".png")
        subprocess.run(["import", "-display", self.vd.display, "-window", "root", str(out)], check=True)
        image = self.hands.d.xfixes_get_cursor_image(self.hands.root)
        if any((p >> 24) & 0xFF for p in image.cursor_image):
            raw = bytearray()
            for p in image.cursor_image:
                raw += bytes([(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, (p >> 24) & 0xFF])
            cursor = out.with_suffix(".cursor.rgba")
            cursor.write_bytes(bytes(raw))
            at = "+%d+%d" % (image.x - image.xhot, image.y - image.yhot)
            subprocess.run(["convert", str(out), "(", "-size", "%dx%d" % (image.width, image.height), "-depth", "8",
                            "rgba:" + str(cursor), ")", "-geometry", at, "-composite", str(out)], check=True)
            cursor.unlink()

    def press(self, label, timeout=60):
        w = self.screen.wait_for("text:" + label, timeout)
        if not w.get("interactable", True):
            raise Failure("%s is not interactable" % label)
        self.hands.click_at(w["rect"])
        return w

    def expect_cursor(self, shown, where):
        # The window takes a frame to hand the capture to X.
        end = time.time() + 5
        while time.time() < end:
            self.screen.after_a_frame()
            if self.hands.cursor_shown() == shown:
                return
            time.sleep(0.05)
        raise Failure("%s: the cursor is %s" % (where, "hidden" if shown else "shown"))

    def panel_up(self, name, timeout=60):
        self.screen.wait_for(PANELS[name], timeout)
        self.expect_cursor(True, "over the %s panel" % name)
        self.shot(name)
        self.say("%s panel shown with the cursor" % name)

    def aim(self):
        """Turns the view by relative mouse motion until the mark is green
        and names a zone that kills at once: a sweep across the field for any
        green, then a spiral of small steps round it for the heart or the
        brain (or, when neither comes, whatever part is under the mark).
        Returns the zone."""
        s, h = self.screen, self.hands

        def reading():
            # The wide view's mark turns green on an animal; the scope's view
            # hides the mark and names the zone under its crosshair.
            w = s.after_a_frame(AIM, ZONE, PANELS["failed"])["watch"]
            if w[PANELS["failed"]]["active"]:
                raise OutOfTime()
            zone = (w[ZONE].get("text") or "").strip().upper() if w[ZONE]["active"] else ""
            return (w[AIM]["active"] and w[AIM].get("color") == GREEN) or bool(zone), zone

        def centre(zone, reach=6):
            """Moves to the middle of the zone under the mark, one pixel at a
            time out to each edge and back, across and then up and down:
            the shot has the whole organ's width to spare."""
            for ax in ((1, 0), (0, 1)):
                ends = []
                for sign in (1, -1):
                    n = 0
                    while n < reach:
                        h.move_by(sign * ax[0], sign * ax[1])
                        n += 1
                        if reading()[1] != zone:
                            break
                    h.move_by(-sign * ax[0] * n, -sign * ax[1] * n)
                    ends.append(n)
                shift = (ends[0] - ends[1]) // 2
                h.move_by(shift * ax[0], shift * ax[1])
            return reading()[1] == zone

        def spiral(step=1, turns=16):
            """Small steps round the point, out to `turns` steps away; the
            zone found, or None."""
            x = y = 0
            run, d = 1, 0
            moves = [(1, 0), (0, 1), (-1, 0), (0, -1)]
            while run <= turns:
                for _ in range(2):
                    dx, dy = moves[d % 4]
                    for _ in range(run):
                        h.move_by(dx * step, dy * step)
                        x, y = x + dx, y + dy
                        on, zone = reading()
                        if on and zone in KILLING and centre(zone):
                            return zone
                    d += 1
                run += 1
            h.move_by(-x * step, -y * step)
            return None

        def scoped():
            return not s.after_a_frame(AIM)["watch"][AIM]["active"]

        def sweep(steps, rows):
            """Row by row (each `rows` pixels from where it began), the view
            turned `steps` at a time; whether the mark turned green (the view
            stays there; else it ends back at the height it began)."""
            height = 0
            for row in rows:
                h.move_by(0, row - height)
                height = row
                for dx in steps:
                    h.move_by(dx, 0)
                    on, zone = reading()
                    if on:
                        self.say("the mark turned green on an animal (%s)" % (zone or "no zone"))
                        return True
            h.move_by(0, -height)
            return False

        while True:
            # Scoped: across the field ahead and back.
            if not scoped():
                h.click(3)
            if not sweep([8] * 60 + [-8] * 120 + [8] * 60, [0, 6, -6]):
                # Nothing close by: the scope down, the whole way round with
                # the wide view, then the scope up on what it found.
                h.click(3)
                if not sweep([8] * 240, [0, 8, -8]):
                    continue
                h.click(3)
                s.after_a_frame()
            on, zone = reading()
            if on and zone in KILLING and centre(zone):
                return zone
            found = spiral()
            if found:
                return found
            # No organ in reach: whatever the mark is on, as a player would.
            on, zone = reading()
            if on:
                return zone or "animal"

    def shoot_to_win(self, tries=5):
        """Aims and fires until the kill counts. A shot that does not kill
        (the rifle's own view comes back without a kill) is followed by
        another; a level whose time runs out is started again with RESTART,
        as a player would."""
        s, h = self.screen, self.hands
        for attempt in range(tries):
            try:
                while True:
                    zone = self.aim()
                    h.click(1)
                    self.say("fired on the %s" % zone)
                    if self.killed():
                        return
            except OutOfTime:
                self.say("the time ran out")
                self.press("RESTART")
                self.screen.wait_for(PANELS["briefing"], 60)
                self.press("OK")
                s.wait_gone(PANELS["briefing"])
                time.sleep(0.5)
                h.move_to(640, 300)
                h.click(3)
                self.expect_cursor(False, "looking again")
        raise Failure("%d hunts and no kill" % tries)

    def killed(self):
        """After a shot: whether the kill counted (slow motion and all)."""
        s = self.screen
        fired = time.time()
        hit = set()
        parts = ["Canvas/HitText"] + ["Canvas/HitText/" + z for z in ("Body", "Head", "Brain", "Heart", "Lungs")]
        while time.time() - fired < 20:
            w = s.read(AIM, "Canvas/KillCounter/Count", *parts)["watch"]
            for p in parts:
                if w[p]["exists"] and w[p]["active"]:
                    hit.add(p.split("/")[-1] + ("=" + w[p]["text"] if w[p].get("text") else ""))
            if w["Canvas/KillCounter/Count"].get("text", "").startswith("1/"):
                self.say("the kill counts")
                return True
            if time.time() - fired > 4 and w[AIM]["active"]:
                break  # back behind the rifle, nothing down
            time.sleep(0.2)
        self.say("no kill (the screen showed %s)" % (", ".join(sorted(hit)) or "no hit"))
        return False

    def run(self):
        with tempfile.TemporaryDirectory(prefix="hs_real_input_") as data, VirtualDisplay() as vd:
            self.vd = vd
            env = dict(os.environ, DISPLAY=vd.display)
            self.t0 = time.time()
            log = open(Path(data) / "game.log", "w")
            proc = subprocess.Popen([str(self.exe), "--query-stream", "--data-dir", data], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1, env=env)
            try:
                self.screen, self.hands = Screen(proc), Hands(vd.display)
                self.hands.find_window()
                try:
                    self.play()
                except Failure:
                    self.shot("failure")
                    raise
            finally:
                proc.kill()
                proc.wait()
                log.close()

    def play(self):
        s, h = self.screen, self.hands
        s.wait_for("text:AGREE", 30)
        self.shot("privacy")
        self.press("AGREE")
        self.say("AGREE")
        for label in ["PLAY", "HUNTING", "FOREST", "1", "START", "SELECT"]:
            self.press(label)
            self.say(label)
            time.sleep(0.3)
        s.wait_scene("Game_Play_MQ", 60)
        self.panel_up("briefing")
        self.press("OK")
        s.wait_gone(PANELS["briefing"])
        self.say("OK: the hunt runs")

        # The keyboard pauses and resumes.
        h.key("Escape")
        self.panel_up("pause")
        h.key("Return")
        s.wait_gone(PANELS["pause"])
        self.say("Escape paused, Enter resumed")

        # A press on the view takes the mouse for looking, and only that; the
        # right button then raises the scope.
        h.move_to(640, 360)
        h.click(3)
        self.expect_cursor(False, "looking")
        self.say("right button on the view: the mouse looks")
        self.shoot_to_win()
        s.wait_for("text:NEXT", 60)
        self.win = time.time() - self.t0
        self.panel_up("success")
        print("launch to win: %.1f s" % self.win, flush=True)
        self.shot("report")  # the shot report stands beside the success panel
        self.press("NEXT")
        self.say("NEXT")

        # Level 2 hunts bears: a shot brings them, and a hunter who walks
        # up to them does not come back.
        self.panel_up("briefing", 60)
        h.key("space")
        s.wait_gone(PANELS["briefing"])
        self.say("Space pressed OK")
        h.move_to(640, 300)
        h.click(1)
        self.expect_cursor(False, "looking")
        time.sleep(0.3)
        h.click(1)  # the shot: the first click only took the mouse
        h.key("w", down=True)
        try:
            self.panel_up("failed", 90)
        finally:
            h.key("w", down=False)
        self.press("RESTART")
        self.say("RESTART clicked")
        self.panel_up("loading", 10)
        self.panel_up("briefing", 60)
        self.say("the same level again, waiting for OK")

        # Switching away from the window pauses the hunt.
        h.key("Return")
        s.wait_gone(PANELS["briefing"])
        time.sleep(0.5)
        h.focus_away()
        self.screen.wait_for(PANELS["pause"], 10)
        self.say("the window lost the focus: paused")
        self.press("RESUME")
        s.wait_gone(PANELS["pause"])
        self.say("RESUME clicked")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.environ.get("HUNTSCOPE", str(ROOT / "build" / "app" / "huntscope")))
    ap.add_argument("--shots", help="folder for the screenshots of each panel, the cursor drawn in")
    args = ap.parse_args()
    play = RealInputPlay(args.exe, args.shots)
    try:
        play.run()
    except Failure as e:
        print("FAILED: %s" % e, flush=True)
        return 1
    print("real-input playthrough: won in %.1f s from launch" % play.win, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
