"""The staged objectives of "Game_Play_KV1".

Every level index the game can carry into this scene gets the same short
hunt in stages, so the handler's data covers every index it can read:

    0  Kill     the guard dog and three beasts at the camp
    1  Kill     the player is moved to the gate; two wolves beyond it
    2  Kill     the player is moved up the ridge; a boar below
    3  Secure   the final checkpoint (the message of level 1 shows here)
    4  Rescue   the prisoners' pen (level 1's last message)

A stage cue reports each animal of a kill stage that falls to the
handler's counter, and moves the hunt on (Progressed, then the fade behind
which the next stage's animals appear) once all of them are down.
The clock is the handler's: the four kills of the first stage at the
level band's seconds per kill.
"""
from scene_json import node
from hunt import environment, level

LEVEL_COUNT = 30
HANDLER = "Objectives"
DOG = "templates/animals/guard_dog.json"


def _on_ground(x, z):
    return [x, round(environment.ground_height(x, z), 2), z]


def _point(points, i):
    (x, _, z), yaw = points[i]
    return _on_ground(x, z), yaw


# Spawn points: the hunt's own (hunt.level), which the map keeps clear of
# scenery and in sight of the player; name, position, heading.
SPAWNS = [(name,) + _point(points, i) for name, points, i in [
    ("DogPen", level.MISSION_POINTS, 2), ("BeastA", level.TARGET_POINTS, 0), ("BeastB", level.TARGET_POINTS, 3),
    ("BeastC", level.MISSION_POINTS, 4), ("WolfA", level.MISSION_POINTS, 7), ("WolfB", level.MISSION_POINTS, 9),
    ("BoarA", level.TARGET_POINTS, 6)]]
# Where the player is moved for a stage: a few steps about the clearing
# the map keeps round the player's own position.
STANDS = [(name, _on_ground(x, z)) for name, x, z in [("Gate", 3, 5), ("Ridge", -4, 8), ("Final", 0, 10),
                                                       ("Pen", 5, 9)]]
# The stages: type, the player's stand (or None), and the animals as
# (template, spawn point).
STAGES = [
    ("Kill", None, [(DOG, "DogPen"), ("templates/animals/stag.json", "BeastA"),
                    ("templates/animals/boar.json", "BeastB"), ("templates/animals/stag.json", "BeastC")]),
    ("Kill", "Gate", [("templates/animals/wolf.json", "WolfA"), ("templates/animals/wolf.json", "WolfB")]),
    ("Kill", "Ridge", [("templates/animals/boar.json", "BoarA")]),
    ("Secure", "Final", []),
    ("Rescue", "Pen", []),
]
# The hunt screen judges the level on every animal of the kill stages, the
# dog included: each counts its own death.
KILLS = sum(len(animals) for _, _, animals in STAGES)


def _pole(name, position, colour):
    # A checkpoint flag: low-poly pole and pennant, hidden until its stage.
    return node(name, shown=False, position=position, children=[
        node("Pole", [{"type": "MeshVisual", "shape": "cylinder", "radius": 0.06, "height": 3,
                       "material": "bark"}], position=[0, 1.5, 0]),
        node("Pennant", [{"type": "MeshVisual", "shape": "box", "size": [0.9, 0.5, 0.04],
                          "material": colour}], position=[0.45, 2.7, 0]),
    ])


def _stage(kind, stand, animals):
    o = {"type": kind, "AsociatedObjects": [
        {"Prefab": {"template": template}, "AObject": "KV1Spawns/" + point, "DisableOnNext": True}
        for template, point in animals]}
    if stand:
        o["SwitchPlayer"] = True
        o["PositionRef"] = "KV1Stands/" + stand
        o["Use"] = True
        o["AsociatedObjectsToEnable"] = ["Checkpoints/" + stand + "Flag"]
        o["AsociatedObjectsToDisable"] = ["Checkpoints/" + s + "Flag" for s, _ in STANDS if s != stand]
    return o


def level_data():
    return [{"Name": "Camp", "All": [_stage(*s) for s in STAGES]} for _ in range(LEVEL_COUNT)]


# What the objective popup types: the staged hunt in a few words, in place
# of a hunt level's quarry and clock.
BRIEFING = ("Clear the camp: its guard dog and three beasts. Then the wolves past the gate "
            "and the boar below the ridge.")


def binding(operation):
    """A binding that runs one of the handler's operations."""
    return {"target": HANDLER, "component": "ObjectiveHandler", "operation": operation}


def objects(canvas="Canvas", start_at_once=False, briefing_text=None):
    spawns = node("KV1Spawns", children=[node(n, position=p, rotation=[0, h, 0]) for n, p, h in SPAWNS])
    stands = node("KV1Stands", children=[node(n, position=p) for n, p in STANDS])
    flags = node("Checkpoints", children=[_pole(n + "Flag", p, "flag_cloth") for n, p in STANDS])
    handler = node(HANDLER, [
        {"type": "ObjectiveHandler", "AllObjectives": level_data(),
         "players": "Player", "players1": "Player1", "Player": "Hunters",
         "toFade": canvas + "/StageFade", "lastcheckpointtext": canvas + "/CheckpointBox/CheckpointText",
         "killedEnemies": canvas + "/ObjectiveKills/Count"},
        {"type": "StageCue", "handler": HANDLER,
         "on_start": [binding("PreObjective")] + ([binding("InitObjeiveMech")] if start_at_once else []) + (
             [{"target": briefing_text, "component": "TypingText", "operation": "ShowDlgBar",
               "argument": BRIEFING}] if briefing_text else []),
         "on_down": [binding("EnemyKilled")],
         "on_cleared": [binding("Progressed"), binding("StartFade")]},
    ])
    return [spawns, stands, flags, handler]


def _rect(anchor, position, size):
    return {"type": "WidgetRect", "anchor_min": anchor, "anchor_max": anchor, "pivot": [0.5, 0.5],
            "position": position, "size": size}


def widgets():
    """The stage's kill counter (under the hunt screen's own, top left) and
    the checkpoint message box (top centre); then the full-screen fade
    between stages, which covers everything. Anchors count from the
    top-left corner."""
    counter = node("ObjectiveKills", [_rect([0, 0], [400, 170], [250, 80]),
                                      {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 18,
                                       "color": [0.05, 0.07, 0.05, 0.7], "raycast_target": False}], children=[
        node("Count", [_rect([1, 0.5], [-80, 0], [130, 70]),
                       {"type": "TextLabel", "text": "0/0", "font_size": 44, "color": [1, 1, 1, 1],
                        "align": "right", "valign": "middle"}]),
        node("Caption", [_rect([0, 0.5], [70, 0], [120, 60]),
                         {"type": "TextLabel", "text": "STAGE", "font_size": 26, "color": [0.72, 0.74, 0.68, 1],
                          "align": "left", "valign": "middle"}])])
    box = node("CheckpointBox", [_rect([0.5, 0], [0, 300], [900, 90]),
                                 {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 24,
                                  "color": [0.05, 0.07, 0.05, 0.85], "raycast_target": False}], shown=False, children=[
        node("CheckpointText", [_rect([0.5, 0.5], [0, 0], [880, 80]),
                                {"type": "TextLabel", "text": "", "font_size": 40, "color": [1, 0.85, 0.2, 1],
                                 "align": "center", "valign": "middle"}])])
    fade = node("StageFade", [{"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1],
                               "offset_min": [0, 0], "offset_max": [0, 0]},
                              {"type": "WidgetImage", "color": [0, 0, 0, 0], "raycast_target": False}], shown=False)
    return [counter, box], [fade]
