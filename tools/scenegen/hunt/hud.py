"""Scene objects of the hunt: the hunt screen and its canvas."""
from pathlib import Path

from scene_json import load_fragment
from hunt import environment, player

HERE = Path(__file__).resolve().parent


def objects(env="forest"):
    return load_fragment(HERE / "fragments" / "hud.json")


def canvas(env="forest"):
    shell = load_fragment(HERE / "fragments" / "hud_canvas.json")[0]
    shell["children"] = (player.canvas_widgets() + environment.canvas_widgets() +
                         load_fragment(HERE / "fragments" / "hud_widgets.json"))
    return shell
