"""Scene objects of the hunt: the level controller, the level manager with
one mission layout per mission level, their spawn points and the player
positions, all filled from the per-level tables of levels.py."""
import math

from scene_json import node
from hunt import levels

# The player stands at the origin looking along +Z; the quarry is spawned
# on arcs in front of it, inside the open field the environment keeps clear,
# near enough that the thickest fog (snow) still shows it.
PLAYER_POSITIONS = [(0.0, 0.0, 0.0)]


def arc(count, radius, spread_deg, y=0.0):
    """`count` points on an arc of `radius` round the player, spread evenly
    over +-spread_deg either side of straight ahead, facing the player."""
    out = []
    for i in range(count):
        a = 0.0 if count == 1 else -spread_deg + 2.0 * spread_deg * i / (count - 1)
        r = math.radians(a)
        out.append(((round(radius * math.sin(r), 2), y, round(radius * math.cos(r), 2)), round(180.0 + a, 2)))
    return out


# The level controller's spawn points: levels 0 to 4 draw among the first
# four (the near arc), the others among all eight.
TARGET_POINTS = arc(4, 45.0, 20.0) + arc(4, 68.0, 26.0)
# Each mission layout's spawn points: room for its whole group with some
# to spare, so every draw finds a free point.
MISSION_POINTS = arc(6, 48.0, 32.0) + arc(6, 74.0, 32.0)


def spawn_points(name, points):
    return node(name, children=[node("Point%d" % i, position=list(p), rotation=[0, yaw, 0])
                                for i, (p, yaw) in enumerate(points)])


def player_root():
    return node("PlayerPositions", children=[node("Position%d" % i, position=list(p))
                                              for i, p in enumerate(PLAYER_POSITIONS)])


def mission_layout(m):
    group = levels.MISSION_GROUPS[m]
    assert len(MISSION_POINTS) >= levels.mission_target_count(m)
    return node("Mission%d" % (levels.STANDARD_COUNT + m), shown=False, components=[{
        "type": "MissionController",
        "Targets_Root": "./SpawnPoints",
        "Player_Root": "./PlayerPositions",
        "Total_TargetCount": levels.mission_target_count(m),
        "TargetCount": [n for _, n in group],
        "TargetsObject": [{"template": levels.TEMPLATES[a]} for a, _ in group],
    }], children=[spawn_points("SpawnPoints", MISSION_POINTS), player_root()])


def controller():
    assert len(TARGET_POINTS) >= max(levels.TARGET_COUNT)
    return node("LevelsController", components=[{
        "type": "LevelsContoller_MQ",
        "Targets_Root": "LevelsController/SpawnPoints",
        "Player_Root": "LevelsController/PlayerPositions",
        "TimeCount": levels.TIME_COUNT,
        "TargetCount": levels.TARGET_COUNT,
        "TargetsObject": [{"template": levels.TEMPLATES[a]} for a in levels.TARGET_ANIMALS],
        "TargetEntries": levels.TARGET_ENTRY,
        "InfraredLevels": levels.INFRARED_LEVELS,
        "DummyMaterials": ["animal_infrared" for _ in levels.INFRARED_LEVELS],
        "StandredMaterial": ["palette", "palette"],
        "infraimg": "Canvas/InfraredButton/Bar/Fill",
    }], children=[spawn_points("SpawnPoints", TARGET_POINTS), player_root()])


def manager():
    return node("LevelManager", components=[{
        "type": "Level_Managerss_MQ",
        "levels": ["LevelManager/Mission%d" % (levels.STANDARD_COUNT + m) for m in range(levels.MISSION_COUNT)],
        "index": 0,
    }], children=[mission_layout(m) for m in range(levels.MISSION_COUNT)])


def objects(env="forest"):
    return [controller(), manager()]
