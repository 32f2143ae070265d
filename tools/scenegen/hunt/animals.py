"""Scene objects of the hunt: animals.

The quarry is not placed here: the level controller (level.py) copies it
from the generated templates of tools/modelgen at its spawn points, so
each level finds the animals its table names. This module holds what the
animals need of the rest of the scene: their ears for the rifle's shots.
"""
from scene_json import node


def player_health():
    """The player's health, which the animals' attacks lower: a component for
    the object tagged "Player" (100 health; at 0 the level fails), with its
    bar beside the hunt screen's clock (hud.py's PlayerHealth)."""
    return {"type": "DamageCharacter", "TotalHealth": 100, "HealthBar": "Canvas/PlayerHealth/Fill"}


def objects(env="forest"):
    # Every shot of the rifle is heard by the animals within earshot.
    return [node("ShotHearing", [{"type": "ShotHearing"}])]
