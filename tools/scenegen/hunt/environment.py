"""Scene objects of the hunt: environment."""
from pathlib import Path

from scene_json import load_fragment

HERE = Path(__file__).resolve().parent

# Per environment, in the order of the dressing's tables: snow, forest, desert.
ENVIRONMENTS = ("Snow", "Forest", "Desert")
SKIES = ["sky_snow", "sky_forest", "sky_desert"]
# The scope's reflection per environment: a gradient of that sky.
SCOPE_MAPS = [
    {"top": [0.55, 0.6, 0.68], "horizon": [0.84, 0.86, 0.88], "bottom": [0.7, 0.72, 0.74]},
    {"top": [0.22, 0.42, 0.75], "horizon": [0.72, 0.8, 0.84], "bottom": [0.3, 0.34, 0.28]},
    {"top": [0.3, 0.5, 0.78], "horizon": [0.9, 0.8, 0.62], "bottom": [0.72, 0.6, 0.42]},
]
TERRAIN = {"Snow": "ground_snow", "Forest": "ground_forest", "Desert": "ground_desert"}


def controller(terrain_paths, tree_paths):
    c = {"type": "Game_Controller_MQ", "skyboxes": SKIES, "ScopeMaterial": "scope_glass", "ScopeCupemap": SCOPE_MAPS,
         "TerrainMesh": terrain_paths, "TreeMesh": tree_paths}
    for env in ENVIRONMENTS:
        c[env + "Terrain"] = TERRAIN[env]
    return c


def objects(env="forest"):
    root = load_fragment(HERE / "fragments" / "environment.json")
    root[0]["components"] = [controller(["Environment/Ground"], [])]
    return root
