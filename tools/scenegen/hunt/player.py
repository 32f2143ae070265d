"""Scene objects of the hunt: the player's rig, the rifle and bullet time."""
from pathlib import Path

from scene_json import load_fragment

HERE = Path(__file__).resolve().parent


def objects(env="forest"):
    return load_fragment(HERE / "fragments" / "player.json")


def canvas_widgets():
    """The rifle's widgets on the hunt screen: scopes, aim mark, zone and
    distance texts, the zoom slider and the scope buttons."""
    return load_fragment(HERE / "fragments" / "player_widgets.json")
