"""Scene objects of the hunt: animals."""
from pathlib import Path

from scene_json import load_fragment

HERE = Path(__file__).resolve().parent


def objects(env="forest"):
    return load_fragment(HERE / "fragments" / "animals.json")
