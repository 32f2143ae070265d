"""Scene objects of the hunt: the player's rig, the rifles and bullet time.

The rig holds all six armory rifles under the weapon handler, each with the
Gun settings of its armory sheet (rifle_table.py). Rifle 0 is shown and the
others hidden; the hunt screen shows the chosen one while the scene is
created (rifle_models(), rifle_bolts(), dummy_rifles() are its lists), and the
handler starts with the rifle that is shown.
"""
from scene_json import node
from hunt import animals
from rifle_table import RIFLES, model, on_layer

RIFLE_LAYER = 8            # drawn by the rifle-model camera only
TRACER_LAYER = 9           # the bullet's tracer, seen from the rifle, not from beside it
WORLD_MASK = -1 & ~(1 << RIFLE_LAYER)
FOLLOW_MASK = WORLD_MASK & ~(1 << TRACER_LAYER)
VIEW = "Player/FPSCamera"
WEAPONS = VIEW + "/Weapons"
DUMMIES = VIEW + "/FirstGun"
# Where the rifle sits in front of the eye: to the right and below, the
# butt just behind the near plane as if in the shoulder.
RIFLE_AT = [0.16, -0.15, 0.46]
# The follow camera's rest pose beside the rifle (the rifle's CamReset puts
# it back here), and where it glides to at a bullet-time shot.
FOLLOW_REST = ([-0.545, 0.0699997, -0.982], [0, 27.055, 0])
FOLLOW_END = ([0.3, 0.15, -0.7], [6, -10, 0])


def rifle_path(i):
    return WEAPONS + "/Rifle%d" % i


def rifle_models():
    """The rifle objects by armory index (the hunt screen's GunsModel)."""
    return [rifle_path(i) for i in range(len(RIFLES))]


def rifle_bolts():
    """Each rifle's bolt by armory index (the hunt screen's GunsBolt)."""
    return [rifle_path(i) + "/Model/BoltHandle" for i in range(len(RIFLES))]


def dummy_rifles():
    """The rifle seen from outside in bullet time, by armory index (the hunt
    screen's DummyGuns); they sit under the rifles' shared firstGun."""
    return [DUMMIES + "/Dummy%d" % i for i in range(len(RIFLES))]


def camera(depth, **fields):
    return dict({"type": "ViewCamera", "depth": depth}, **fields)


def rifle(i):
    r = RIFLES[i]
    o = on_layer(model(i), RIFLE_LAYER)
    o["name"] = "Rifle%d" % i
    o["position"] = RIFLE_AT
    if i != 0:
        o["shown"] = False
    gun = {
        "type": "Gun",
        "Bullets": {"template": "templates/hunt/bullet.json"},
        "Shell": {"template": "templates/hunt/shell.json"},
        "ShellSpawn": rifle_path(i) + "/ShellSpawn",
        "ZoomFOVLists": r.fields_of_view(),
        "FireRate": r.cycle_seconds(),
        "CooldownTime": r.cooldown,
        "BulletDamage": r.damage,
        "OwnershipKey": "Gun%d" % i if i else "",
        "SoundGunFire": "rifle_shot",
        "SoundBoltStart": "bolt_open",
        "SoundBoltEnd": "bolt_close",
        "SoundReloadStart": "reload_start",
        "SoundReloadEnd": "reload_end",
        "SoundDryClick": "dry_click",
        "ChamberMark": "Canvas/Chamber/Mark",
        "ChamberText": "Canvas/Chamber/State",
        "crossHairOwnUse": ["Canvas/Scope0", "Canvas/Scope1", "Canvas/Scope2"],
        "simpleAim": "Canvas/SimpleAim",
        "mainSlider": "Canvas/ZoomSlider",
        "followCam": VIEW + "/FollowCam",
        "gunCam": VIEW + "/GunCamera",
        "firstGun": DUMMIES,
        "DummyModel": dummy_rifles()[i],
        "time": "TimeManager",
        "followCamEndPosition": VIEW + "/FollowCamEnd",
        "followInitialPosition": VIEW + "/FollowCamEnd",
        # The glow is seen by the follow camera, so it sits on the dummy's muzzle.
        "fireGlow": dummy_rifles()[i] + "/Model/Muzzle",
        "tempChk": False,
    }
    o["components"] = o.get("components", []) + [{"type": "SoundEmitter"}, gun]
    # Casings leave the ejection port on the right of the receiver.
    o["children"].append(node("ShellSpawn", position=[0.04, 0.02, 0.0], rotation=[0, 0, 0]))
    return o


def dummy(i):
    # The same model on the world's layer, without clips: seen from outside.
    o = model(i)
    o["name"] = "Dummy%d" % i
    o.pop("components", None)
    if i != 0:
        o["shown"] = False
    muzzle = next(c for c in o["children"][0]["children"] if c["name"] == "Muzzle")
    muzzle["components"] = [{"type": "ParticleEffect", "preset": "muzzle_glow", "play_on_start": False}]
    return o


def touch_controls():
    # A phone's controls: the whole screen looks, a fire pad on the right
    # and a scope pad above it. Screen buttons sit above the pads and keep
    # their fingers.
    return node("TouchControls", [{"type": "TouchLookPad", "rect": [0, 0, 1, 1]}], [
        node("Shoot", [{"type": "TouchButtonArea", "rect": [0.8, 0.55, 0.18, 0.32], "button": "Shoot"}]),
        node("Zoom", [{"type": "TouchButtonArea", "rect": [0.84, 0.3, 0.14, 0.22], "button": "Zoom"}]),
    ])


def rig():
    view = node("FPSCamera", [
        camera(0, field_of_view=60, far=1500, layer_mask=WORLD_MASK),
        # The thermal view: keyed on heat, so the red-hot quarry stands out
        # of the land in every environment.
        {"type": "CameraColorFilter", "enabled": False, "heat": 1},
        {"type": "camRAy", "simpleAim": "Canvas/SimpleAim", "showDistance": "Canvas/Distance",
         "BodyDetectiontext": "Canvas/Zone"},
    ], [
        node("GunCamera", [camera(1, clear="depth", layer_mask=1 << RIFLE_LAYER, field_of_view=50, near=0.01,
                                  far=10)]),
        node("FollowCam", [
            camera(2, enabled=False, field_of_view=50, near=0.01, far=1500, layer_mask=FOLLOW_MASK),
            {"type": "CameraFocusBlur", "enabled": False, "focus_range": 3, "max_radius": 5},
            {"type": "SmoothFollow", "enabled": False, "distance": 0.9, "height": 0.18, "damping": 10,
             "clearance": 0.2},
        ], position=FOLLOW_REST[0], rotation=FOLLOW_REST[1]),
        node("FollowCamEnd", position=FOLLOW_END[0], rotation=FOLLOW_END[1]),
        node("FirstGun", children=[dummy(i) for i in range(len(RIFLES))], shown=False, position=RIFLE_AT),
        node("Weapons", [
            {"type": "WeaponHandler", "view_camera": VIEW, "zoom_slider": "Canvas/ZoomSlider",
             "start_with_shown": True},
            {"type": "KeyboardWeaponInput"},
            {"type": "TouchWeaponInput"},
            {"type": "ScoreDisplay", "label": "Canvas/KillScore"},
        ], [rifle(i) for i in range(len(RIFLES))]),
    ], tag="MainCamera", position=[0, 1.6, 0])
    return node("Player", [
        {"type": "CharacterMover", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "PlayerController", "view": VIEW, "rifle_camera": VIEW + "/GunCamera", "walk_speed": 2.5},
        # What the animals' attacks lower; at 0 the level fails.
        animals.player_health(),
    ], [view, touch_controls()], tag="Player", position=[0, 0, 0])


def bullet_time():
    return [
        # Off until the infrared view shows the quarry through it.
        node("AnimalCamera", [camera(3, field_of_view=35, far=300, viewport=[0.77, 0.03, 0.2, 0.22],
                                     layer_mask=WORLD_MASK, enabled=False)], position=[-6, 3, 70], rotation=[10, 39, 0]),
        node("TimeManager", [{"type": "TimeManager_MQ"}]),
        node("ActionPresets", [{"type": "follow"}]),
        node("BulletDetector", [{"type": "bulletDetector", "ActionPresets": "ActionPresets", "time": "TimeManager"}]),
        node("ActionCamera", [camera(4, enabled=False), {"type": "ActionCamera", "presets": ["ActionPresets"]}]),
    ]


def objects(env="forest"):
    return [rig()] + bullet_time()


def centred(pos, size, anchor=(0.5, 0.5)):
    return {"type": "WidgetRect", "anchor_min": list(anchor), "anchor_max": list(anchor), "pivot": [0.5, 0.5],
            "position": list(pos), "size": list(size)}


def handler_call(operation):
    # The screen reaches whichever rifle is current through the handler.
    return [{"target": WEAPONS, "component": "WeaponHandler", "operation": operation}]


def scope(i):
    # One overlay per environment (CurrLevelIndex mod 3): the dark mask with
    # its round window, and the reticle across it.
    return node("Scope%d" % i, [
        {"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "offset_min": [0, 0], "offset_max": [0, 0]},
        {"type": "WidgetImage", "shape": "scope_mask", "color": [0.02, 0.02, 0.02, 1], "raycast_target": False},
    ], [node("Reticle", [centred((0, 0), (900, 900)),
                         {"type": "WidgetImage", "shape": "crosshair", "shape_param": 3, "color": [0.05, 0.05, 0.05, 1],
                          "raycast_target": False}])], shown=False)


def reading(name, y, colour):
    # Left-aligned from 40 units right of the screen's centre: clear of the
    # aim mark's right arm (28 units).
    return node(name, [centred((140, y), (200, 44)),
                       {"type": "TextLabel", "text": "", "font_size": 30, "color": colour, "align": "left",
                        "valign": "middle"}])


def chamber():
    # The rifle's state at the lower left, beside the map's button and below
    # the hints: a round in the chamber (READY) or the bolt or magazine at
    # work; the mark flashes at a dry trigger pull.
    return node("Chamber", [centred((620, -68), (230, 56), anchor=(0, 1)),
                            {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 16,
                             "color": [0, 0, 0, 0.45], "raycast_target": False}], [
        node("Mark", [centred((30, 0), (26, 26), anchor=(0, 0.5)),
                      {"type": "WidgetImage", "shape": "circle", "color": [0.3, 0.9, 0.3, 1],
                       "raycast_target": False}]),
        node("State", [centred((130, 0), (150, 44), anchor=(0, 0.5)),
                       {"type": "TextLabel", "text": "READY", "font_size": 26, "color": [1, 1, 1, 1],
                        "align": "left", "valign": "middle"}]),
    ])


def scope_button(name, caption, x, operation):
    return node(name, [
        centred((x, -150), (190, 90), anchor=(1, 1)),
        {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 20, "color": [0.1, 0.12, 0.1, 0.75]},
        {"type": "PushButton", "on_click": handler_call(operation)},
    ], [node("Label", [centred((0, 0), (190, 90)),
                       {"type": "TextLabel", "text": caption, "font_size": 34, "color": [1, 1, 1, 1], "align": "center",
                        "valign": "middle"}])])


def canvas_widgets():
    """The rifle's widgets on the hunt screen: scopes, aim mark, zone and
    distance texts, the zoom slider and the scope buttons."""
    slider = node("ZoomSlider", [
        centred((-90, 0), (40, 420), anchor=(1, 0.5)),
        {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 16, "color": [0, 0, 0, 0.45]},
        {"type": "ValueSlider", "min": 0, "max": len(RIFLES[0].zooms) - 1, "value": 0, "whole_numbers": True,
         "direction": "bottom_to_top", "handle": "Canvas/ZoomSlider/Handle",
         "on_value_changed": handler_call("zoom_slider_moved")},
    ], [node("Handle", [centred((0, 0), (56, 56), anchor=(0.5, 0)),
                        {"type": "WidgetImage", "shape": "circle", "color": [1, 1, 1, 0.9]}], [
        # The zoom step the slider stands at, 0 at the widest view.
        node("Step", [centred((0, 0), (56, 56)),
                      {"type": "TextLabel", "text": "0", "font_size": 30, "color": [0.1, 0.1, 0.1, 1],
                       "align": "center", "valign": "middle", "raycast_target": False},
                      {"type": "SliderReadout", "slider": "Canvas/ZoomSlider"}])])], shown=False)
    return [scope(i) for i in range(3)] + [
        node("SimpleAim", [centred((0, 0), (56, 56)),
                           {"type": "WidgetImage", "shape": "crosshair", "shape_param": 3, "color": [1, 1, 1, 1],
                            "raycast_target": False}]),
        reading("Distance", -40, [1, 1, 1, 1]),
        reading("Zone", 0, [1, 0.9, 0.3, 1]),
        chamber(),
        slider,
        scope_button("ScopeButton", "SCOPE", -170, "scope_up"),
        scope_button("DropButton", "DROP", -380, "scope_down"),
    ]
