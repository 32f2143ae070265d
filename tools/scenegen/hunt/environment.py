"""Scene objects of the hunt: environment."""
from pathlib import Path

from scene_json import load_fragment

HERE = Path(__file__).resolve().parent


def objects(env="forest"):
    return load_fragment(HERE / "fragments" / "environment.json")
