"""Drives a headless huntscope through its step stream.

    with GameClient(data_dir="/tmp/hs", seed=1) as game:
        game.step({"frames": 60})
        line = game.dump("menu", watch=["text:PLAY"])

Steps go to the game one a line; a dump answers with its state line, and a
step that could not be carried out answers with {"error": ..., "step": N},
which `step` raises as StepFailed unless asked to tolerate it. The client
only talks to the runner: it never reaches into the game.
"""
import json
import os
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_EXE = ROOT / "build" / "app" / "huntscope"


class StepFailed(RuntimeError):
    pass


class GameClient:
    def __init__(self, data_dir, seed=1, exe=None, dt=None, log=None):
        args = [str(exe or os.environ.get("HUNTSCOPE", DEFAULT_EXE)), "--headless", "--step-stream",
                "--data-dir", str(data_dir), "--seed", str(seed)]
        if dt:
            args += ["--dt", str(dt)]
        self._log = open(log, "w") if log else subprocess.DEVNULL
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=self._log, text=True, bufsize=1)
        self.steps_sent = 0
        self.dt = dt or 1 / 60

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            self.proc.wait(timeout=60)
        if self._log is not subprocess.DEVNULL:
            self._log.close()
        return self.proc.returncode

    def _send(self, step):
        self.proc.stdin.write(json.dumps(step) + "\n")
        self.proc.stdin.flush()
        self.steps_sent += 1

    def _read(self):
        line = self.proc.stdout.readline()
        if not line:
            raise StepFailed("the game ended (exit %s)" % self.proc.poll())
        return json.loads(line)

    def step(self, step, tolerate=False):
        """Runs one step; returns None, or the error text when tolerated.

        A step's failure only shows as an answer line, so a marker dump
        follows it and the answer (error or marker) is read back."""
        self._send(step)
        self._send({"dump": "__sync__"})
        answer = self._read()
        if "error" in answer:
            self._read()  # the marker
            if tolerate:
                return answer["error"]
            raise StepFailed("%s: %s" % (json.dumps(step), answer["error"]))
        return None

    def dump(self, label="state", watch=None, fields=None):
        step = {"dump": label}
        if watch:
            step["watch"] = watch
        if fields:
            step["fields"] = fields
        self._send(step)
        answer = self._read()
        if "error" in answer:
            raise StepFailed("%s: %s" % (json.dumps(step), answer["error"]))
        return answer

    def shown(self, path):
        """Whether the object at `path` exists and is shown."""
        w = self.dump("probe", watch=[path])["watch"][path]
        return w.get("exists", False) and w.get("active", False)

    def watch(self, *paths, label="watch"):
        """The dump line of `paths`; its "watch" holds what each shows."""
        return self.dump(label, watch=list(paths))

    def press(self, label, timeout=10):
        """Waits for the button that reads `label` and presses it."""
        self.step({"until_active": "text:" + label, "timeout": timeout})
        self.step({"click": "text:" + label})

    def agree_and_reach_menu(self):
        """From launch to the main menu: the privacy question (asked until
        the player has agreed once), the splash, the menu's PLAY."""
        if self.step({"until_active": "text:AGREE", "timeout": 10}, tolerate=True) is None:
            self.step({"click": "text:AGREE"})
        self.step({"until_scene": "MainMenu_MQ", "timeout": 30})
        self.step({"until_active": "text:PLAY", "timeout": 10})

    def pick_level(self, tab, level):
        """From the main menu into a hunt: PLAY, HUNTING (MISSIONS for the
        levels after the fifteenth), the environment's tab, the level's
        button (numbered from 1), START and the armory's SELECT, through the
        loading bar (500 frames) into the hunt scene."""
        mode = "MISSIONS" if level >= 15 else "HUNTING"
        for label in ["PLAY", mode, tab, str(level + 1), "START"]:
            self.press(label)
            self.step({"seconds": 0.3})
        self.press("SELECT")
        self.step({"until_scene": "Game_Play_MQ", "timeout": max(40, 600 * self.dt)})
