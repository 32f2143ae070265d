#!/usr/bin/env python3
"""Writes content/scenes/main_menu.json, the main-menu scene, from code.

The menu repeats itself (fifteen level buttons on three lists, six rifles
with their data sheets, rows of buttons of one look), so it is
made here and a change is one line: a rifle's figures in RIFLES, a button's
look in BUTTON_LOOKS, a list in LISTS. Deterministic: the same script writes
the same bytes.

    python3 tools/menugen/main_menu.py            # rewrites the scene
    python3 tools/menugen/main_menu.py --check    # exit 1 if it is stale
"""
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "scenes" / "main_menu.json"
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))
from palette import AMBER, CREAM, DARK_TEXT, MUTED  # noqa: E402

WARN = [1.0, 0.55, 0.45, 1]
PANEL = [0.07, 0.09, 0.07, 0.93]
CARD = [0.12, 0.15, 0.12, 0.97]

# Button looks: base colour, label colour, and the hover / press tints.
BUTTON_LOOKS = {
    "primary": ([0.84, 0.58, 0.17, 1], DARK_TEXT, [1.18, 1.18, 1.18, 1], [0.72, 0.72, 0.72, 1]),
    "secondary": ([0.17, 0.21, 0.17, 0.95], CREAM, [1.7, 1.7, 1.7, 1], [0.6, 0.6, 0.6, 1]),
    "danger": ([0.72, 0.22, 0.18, 1], CREAM, [1.25, 1.25, 1.25, 1], [0.7, 0.7, 0.7, 1]),
    "level": ([0.2, 0.25, 0.19, 0.96], CREAM, [1.6, 1.6, 1.6, 1], [0.6, 0.6, 0.6, 1]),
}

# The six rifles: their sheets and models come from the table the hunt's rig
# is written from, so the armory's figures are the rifle the player fires.
sys.path.insert(0, str(ROOT / "tools" / "scenegen"))
from rifle_table import MAX_DAMAGE, RIFLES, model, on_layer  # noqa: E402
from scene_json import render, write_or_check  # noqa: E402

# The level lists: tab label, object name, screen class (None: the list
# belongs to the tabbed screen itself), caption.
LISTS = [
    ("FOREST", "ForestList", "LevelSelection_MQ", "Pine forest at dawn"),
    ("SNOW", "SnowList", None, "Frozen valley"),
    ("DESERT", "DesertList", "LevelSelection2_MQ", "Open dunes"),
]
LEVELS_PER_LIST = 15

# The two panels of level lists: object name, header, level index of the
# first button, caption under the header. Each holds the forest, snow and
# desert lists of LISTS; the missions are the levels after the fifteenth.
PANELS = [
    ("LevelLists", "SELECT A LEVEL", 0, ""),
    ("MissionLists", "SELECT A MISSION", LEVELS_PER_LIST, "Mixed groups: every animal of the briefing counts"),
]

# The modes: label, caption, panel and tab opened, lock note. The mode
# screen opens MISSIONS after forest level 6 and DESERT HUNT after forest
# level 10; the DESERT tabs of both panels open with DESERT HUNT.
DESERT_MODE = 2
MODES = [
    ("HUNTING", "Forest and snow hunts", "LevelLists", "forest", ""),
    ("MISSIONS", "Levels 16 to 30", "MissionLists", "forest", "WIN FOREST LEVEL 6 TO OPEN"),
    ("DESERT HUNT", "Desert hunts", "LevelLists", "desert", "WIN FOREST LEVEL 10 TO OPEN"),
]

VIEWER_LAYER = 8
GROUND_GRID = 41  # vertices a side: 10 m apart
SCREEN_ROOT = {"type": "ScreenRoot", "scaling": "fit", "reference_size": [1920, 1080]}


# --- building blocks -------------------------------------------------------

def rect(anchor, pivot=None, pos=(0, 0), size=(100, 100), anchor_max=None):
    r = {"type": "WidgetRect", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
         "pivot": list(pivot or anchor), "position": list(pos), "size": list(size)}
    return r


def fill(inset=0):
    return {"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "position": [0, 0], "size": [-2 * inset, -2 * inset]}


def node(name, components=None, children=None, shown=True, **extra):
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color, shape="rect", param=0, **extra):
    c = {"type": "WidgetImage", "color": color}
    if shape != "rect":
        c["shape"] = shape
        c["shape_param"] = param
    c.update(extra)
    return c


def label(text, size, color=CREAM, align="center", valign="middle", wrap=False, **extra):
    c = {"type": "TextLabel", "text": text, "font_size": size, "align": align, "valign": valign,
         "color": color, "wrap": wrap}
    c.update(extra)
    return c


def text(name, s, size, where, color=CREAM, align="center", valign="middle", wrap=False, shown=True, **extra):
    return node(name, [where, label(s, size, color, align, valign, wrap, **extra)], shown=shown)


def device_words(o, mouse, touch):
    # The text says what to do with the device used last.
    o["components"].append({"type": "DeviceWords", "mouse": mouse, "touch": touch})
    return o


def bind(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, caption, where, on_click, look="secondary", font=40, shown=True, children=(), interactable=True):
    base, ink, hover, press = BUTTON_LOOKS[look]
    push = {"type": "PushButton", "highlighted_color": hover, "pressed_color": press,
            "disabled_color": [0.6, 0.6, 0.6, 0.7], "on_click": on_click}
    if not interactable:
        push["interactable"] = False
    kids = [node("Label", [fill(12), label(caption, font, ink)])] + list(children)
    return node(name, [where, image(base, "rounded_rect", 14), push], kids, shown=shown)


def back_key(button_path, priority=0):
    # The back key presses the panel's own way out.
    k = {"type": "BackKey", "on_back": [bind(button_path, "PushButton", "click")] if button_path else []}
    if priority:
        k["priority"] = priority
    return k


def panel_switch(name, hide, show):
    return node(name, [{"type": "PanelSwitch", "hide": hide, "show": show}])


def mesh(name, shape, material, pos=(0, 0, 0), rot=None, layer=None, **dims):
    c = {"type": "MeshVisual", "shape": shape, "material": material}
    c.update(dims)
    o = {"name": name, "position": [round(v, 4) for v in pos]}
    if rot:
        o["rotation"] = list(rot)
    if layer is not None:
        o["layer"] = layer
    o["components"] = [c]
    return o


# --- the backdrop ------------------------------------------------------------

def backdrop():
    rng = random.Random(13)
    trees = []
    for _ in range(56):
        x, z = rng.uniform(-62, 62), rng.uniform(6, 94)
        if abs(x) < 25 and z < 16:  # keep the trees off the title and buttons
            continue
        h = rng.uniform(3.0, 5.0)
        trees.append(node("Tree", children=[
            mesh("Trunk", "cylinder", "bark", (0, h / 2, 0), radius=0.3, height=round(h, 2)),
            mesh("Crown", "cone", "leaves", (0, round(h * 1.24, 2), 0), radius=round(h * 0.52, 2), height=round(h * 1.5, 2)),
        ], position=[round(x, 1), 0, round(z, 1)]))
    rocks = []
    for _ in range(8):
        r = rng.uniform(0.8, 1.7)
        rocks.append(node("Rock", [{"type": "MeshVisual", "shape": "sphere", "radius": round(r, 2), "material": "rock"}],
                          position=[round(rng.uniform(-22, 25), 1), round(r * 0.3, 2), round(rng.uniform(20, 60), 1)],
                          rotation=[0, rng.randrange(360), 0]))
    camera = node("MenuCamera", [{"type": "ViewCamera", "field_of_view": 55, "far": 400,
                                  "layer_mask": -1 & ~(1 << VIEWER_LAYER)}],
                  tag="MainCamera", position=[0, 1.7, 0], rotation=[4, 0, 0])
    return node("Backdrop", children=[
        camera,
        node("Atmosphere", [{"type": "SceneAtmosphere", "fog": True, "fog_color": [0.68, 0.75, 0.78, 1],
                             "fog_density": 0.018, "sky": "sky_forest", "sun_direction": [-0.4, -1, 0.6]}]),
        # A flat grid rather than one quad: the low quality levels fog per
        # vertex, and a quad's four far corners would paint the whole
        # clearing in the fog colour.
        node("Ground", [{"type": "MeshVisual", "shape": "terrain", "material": "ground_forest",
                         "resolution": GROUND_GRID, "heights": [0] * (GROUND_GRID * GROUND_GRID),
                         "terrain_size": [400, 400], "max_height": 1}], position=[-200, 0, -200]),
        node("Trees", children=trees + rocks),
    ])


# --- rifles: tools/modelgen's models ------------------------------------------

def rifle(index, layer=None):
    # The model lies along +z; the menu shows it side on, muzzle to the right.
    o = model(index)
    o.pop("components", None)  # no clips in the menu
    if layer is not None:
        on_layer(o, layer)
    return node("Rifle%d" % index, children=[node("Turn", children=[o], rotation=[0, 90, 0])],
                **({"layer": layer} if layer is not None else {}))


def part_position(index, name):
    """Where part `name` of rifle `index` sits, side on (x along the bore)."""
    part = next(c for c in model(index)["children"][0]["children"] if c["name"] == name)
    x, y, z = part.get("position", [0, 0, 0])
    return (z, y, -x)


def rifle_rack():
    # In front of the menu camera, to the right of the armory's column.
    models = []
    for i in range(len(RIFLES)):
        m = rifle(i)
        if i != 0:
            m["shown"] = False
        models.append(m)
    return node("RifleRack", children=models, shown=False, position=[0.52, 1.64, 1.75], rotation=[0, -18, -4],
                scale=[1.3, 1.3, 1.3])


def viewer_stage():
    # The gun viewer's rifles at the world origin, on a layer only the
    # viewer's camera sees; the one the armory shows is shown when the viewer
    # opens, and the stations turn with it. The muzzle station sits at the
    # rifles' mean muzzle, as their barrels differ in length.
    models = [rifle(i, VIEWER_LAYER) for i in range(len(RIFLES))]
    for m in models[1:]:
        m["shown"] = False
    gun = node("ViewerRifle", children=models, scale=[1.5, 1.5, 1.5], layer=VIEWER_LAYER)
    butt, scope = (part_position(0, n) for n in ("Butt", "Scope"))
    muzzle = [sum(part_position(i, "Muzzle")[0] for i in range(len(RIFLES))) / len(RIFLES)]
    stations = [
        ("ButtStation", (butt[0] + 0.08, butt[1] + 0.12, -0.55)), ("ButtLook", (butt[0] + 0.06, butt[1] + 0.05, 0)),
        ("BodyStation", (-0.02, 0.12, -0.6)), ("BodyLook", (-0.02, 0, 0)),
        ("MagStation", (0.05, -0.16, -0.45)), ("MagLook", (0.02, -0.08, 0)),
        ("ScopeStation", (scope[0] + 0.02, scope[1] + 0.12, -0.42)), ("ScopeLook", (scope[0], scope[1] + 0.02, 0)),
        ("MuzzleStation", (muzzle[0] - 0.12, 0.06, -0.4)), ("MuzzleLook", (muzzle[0] - 0.03, 0.0, 0)),
    ]
    gun["children"] += [node(n, position=[round(v, 4) for v in p]) for n, p in stations]
    camera = node("ViewerCamera", [
        {"type": "ViewCamera", "field_of_view": 40, "near": 0.05, "far": 50, "depth": 1,
         "layer_mask": 1 << VIEWER_LAYER, "clear": "color", "clear_color": [0.09, 0.11, 0.09, 1]},
        {"type": "CameraLookSc", "gun": "ViewerStage/ViewerRifle",
         **{f: "ViewerStage/ViewerRifle/" + s for f, s in [
             ("backBut", "ButtStation"), ("body", "BodyStation"), ("mag", "MagStation"), ("scope", "ScopeStation"),
             ("muzzle", "MuzzleStation"), ("backbuLook", "ButtLook"), ("bodyLook", "BodyLook"),
             ("magLook", "MagLook"), ("scopeLook", "ScopeLook"), ("muzzleLook", "MuzzleLook")]},
         "targetPos": "ViewerStage/TargetPos", "targetLook": "ViewerStage/TargetLook"},
        {"type": "ChosenRifleModel", "models": ["ViewerStage/ViewerRifle/Rifle%d" % i for i in range(len(RIFLES))]}],
        shown=False, position=[0, 0, -2])
    return node("ViewerStage", children=[gun, node("TargetPos"), node("TargetLook"), camera])


# --- screens -------------------------------------------------------------------

MENU = "MenuController"
LEVELS = "Canvas/LevelSelection"
LISTS_PATH = LEVELS + "/LevelLists"
TABBED = "LevelSelection1_MQ"


def main_panel():
    col = []
    rows = [("Settings", "SETTINGS", [bind("Switches/OpenSettings", "PanelSwitch", "Switch")]),
            ("Rate", "RATE US", [bind(MENU, "MainMenuScript_MQ", "OnRateButtonClicked")]),
            ("More", "MORE GAMES", [bind(MENU, "MainMenuScript_MQ", "OnMoreButtonClicked")]),
            ("Privacy", "PRIVACY POLICY", [bind(MENU, "MainMenuScript_MQ", "OnClickPrivacy"),
                                           bind("Switches/HideSettingsButton", "PanelSwitch", "Switch")]),
            ("Exit", "EXIT", [bind(MENU, "MainMenuScript_MQ", "OnExit")])]
    col.append(button("Play", "PLAY", rect((0, 0.5), (0, 0.5), (120, -70), (520, 110)),
                      [bind(MENU, "MainMenuScript_MQ", "OnPlayButtonClicked")], "primary", 56))
    # The staged hunt with the guard dog, beside PLAY: CONTINUE goes on with
    # it, NEW GAME starts its missions over.
    col.append(button("Continue", "CONTINUE", rect((0, 0.5), (0, 0.5), (680, -70), (400, 110)),
                      [bind(MENU, "MainMenuScript_MQ", "OnClickContinue")], font=40))
    col.append(button("NewGame", "NEW GAME", rect((0, 0.5), (0, 0.5), (680, 40), (400, 74)),
                      [bind(MENU, "MainMenuScript_MQ", "OnClickNewGame")], font=34))
    for i, (n, caption, click) in enumerate(rows):
        col.append(button(n, caption, rect((0, 0.5), (0, 0.5), (120, 40 + 84 * i), (520, 74)), click, font=34))
    # Escape (a phone's back button) on the main menu asks to exit, below
    # every panel that opens over it.
    return node("MainMenuPanel", [back_key("Canvas/MainMenuPanel/Exit", priority=-1)], children=col)


def tab_clicks(panel, tab):
    lists = LEVELS + "/" + panel
    if tab == "forest":
        return [bind(lists, TABBED, "Environmen_SelForest")]
    if tab == "snow":
        return [bind(lists, TABBED, "Environmen_SelSnow")]
    # The desert tab is silent; the desert list's own switch clicks and
    # clears the forest flag that list's refresh set.
    return [bind(lists, TABBED, "Desert_Selection"),
            bind(lists + "/DesertList", "LevelSelection2_MQ", "Environmen_Sel", False)]


def mode_card(i, title, caption, panel, tab, note):
    click = [bind("Switches/Open" + panel, "PanelSwitch", "Switch")] + tab_clicks(panel, tab)
    locked = i > 0
    base, _, hover, press = BUTTON_LOOKS["level"]
    children = [
        node("Lock", [fill(), image([0, 0, 0, 0.45], "rounded_rect", 18, raycast_target=False)], shown=locked),
        node("Label", [rect((0.5, 0), (0.5, 0), (0, 90), (420, 70)), label(title, 50, CREAM)]),
        node("LockNote", [rect((0.5, 1), (0.5, 1), (0, -34), (420, 44)), label(note, 24, WARN)], shown=locked),
        node("Caption", [rect((0.5, 0), (0.5, 0), (0, 160), (420, 44)), label(caption, 30, MUTED)]),
        node("Band", [rect((0, 0), (0, 0), (0, 0), (0, 14), anchor_max=(1, 0)), image(AMBER, raycast_target=False)]),
    ]
    push = {"type": "PushButton", "highlighted_color": hover, "pressed_color": press,
            "disabled_color": [0.75, 0.75, 0.75, 0.85], "interactable": not locked, "on_click": click}
    return node("Mode%d" % i, [rect((0.5, 0.5), (0.5, 0.5), (-500 + 500 * i, 0), (460, 300)),
                               image(base, "rounded_rect", 18), push], children)


def mode_screen():
    cards = [mode_card(i, *m) for i, m in enumerate(MODES)]
    return node("Modescrollview", [{"type": "ModeSelection_MQ", "levelsContent": [
        LEVELS + "/Modescrollview/Cards/Mode%d" % i for i in range(len(MODES))]},
        back_key(LEVELS + "/Modescrollview/Back")], [
        text("Header", "CHOOSE A HUNT", 64, rect((0, 0), (0, 0), (80, 40), (1000, 90)), align="left"),
        node("Cards", children=cards),
        button("Back", "BACK", rect((0, 1), (0, 1), (60, -40), (260, 90)),
               [bind(MENU, "MainMenuScript_MQ", "OnBackToMain")]),
    ])


def level_list(panel, first, tab, obj, cls, caption, index):
    lists_path = LEVELS + "/" + panel
    path = lists_path + "/" + obj
    owner = path if cls else lists_path
    owner_cls = cls or TABBED
    buttons = []
    for k in range(LEVELS_PER_LIST):
        col, row = k % 5, k // 5
        where = rect((0.5, 0.5), (0.5, 0.5), (-(174 * 2) + 174 * col, -136 + 140 * row), (150, 120))
        kids = [
            node("Locked", [fill(), image([0.02, 0.03, 0.02, 0.62], "rounded_rect", 14, raycast_target=False)], [
                node("Bar", [rect((0.5, 1), (0.5, 1), (0, -14), (60, 8)), image(WARN, raycast_target=False)])]),
            node("Open", [rect((0.5, 1), (0.5, 1), (0, -14), (60, 8)), image(AMBER, raycast_target=False)],
                 shown=False),
            node("Mark", [fill(-6), image(AMBER, "ring", 0.05, raycast_target=False)], shown=False),
        ]
        b = button("Level%d" % (first + k + 1), str(first + k + 1), where,
                   [bind(owner, owner_cls, "SelectLevel", first + k)], "level", 48, children=kids)
        # Children 1 and 2 are the locked and open marks: the label first.
        buttons.append(b)
    grid = node("Grid", children=buttons)
    body = node("Body", children=[
        text("Caption", caption, 30, rect((0.5, 0), (0.5, 0), (0, 262), (900, 40)), MUTED),
        grid,
        text("Objective", "Choose a mission" if first else "Choose a level", 40, rect((0.5, 1), (0.5, 1), (0, -150), (1100, 60)), AMBER),
        text("LockedNote", "", 30, rect((0.5, 1), (0.5, 1), (0, -100), (1100, 50)), WARN, shown=False),
        button("Start", "START", rect((1, 1), (1, 1), (-60, -40), (320, 100)),
               [bind(owner, owner_cls, "Select_Env"), bind("Switches/OpenArmory", "PanelSwitch", "Switch")],
               "primary", 48, shown=False),
    ])
    fields = {
        "Levels": [path + "/Body/Grid/Level%d" % (first + k + 1) for k in range(LEVELS_PER_LIST)],
        "LevelSelectors": [path + "/Body/Grid/Level%d/Mark" % (first + k + 1) for k in range(LEVELS_PER_LIST)],
        "FirstLevel": first,
        "Start_button": path + "/Body/Start",
        "Obj_text": path + "/Body/Objective",
        "LockedNote": path + "/Body/LockedNote",
        "BackMain": lists_path + "/Chrome/Back",
        "GunSelectionPanel": "Canvas/Armory",
        "GunsModels": "RifleRack",
    }
    comps = []
    if cls:
        comps.append(dict({"type": cls}, **fields, firstscrollbar=path + "/Body/Grid"))
    return node(obj, comps, [body], shown=False), fields


def level_lists(panel, header, first, note):
    lists_path = LEVELS + "/" + panel
    lists, tabbed_fields = [], None
    for i, entry in enumerate(LISTS):
        o, fields = level_list(panel, first, *entry, i)
        lists.append(o)
        if entry[2] is None:
            tabbed_fields = fields
    tabs = []
    for i, (tab, obj, _, _) in enumerate(LISTS):
        border = node("Border", [rect((0.5, 1), (0.5, 1), (0, 0), (200, 8)), image(AMBER, raycast_target=False)],
                      shown=False)
        kids = [border]
        tab_path = lists_path + "/Chrome/Tabs/Tab" + tab.title()
        if tab == "DESERT":
            # Shut, with the mode screen's note, until DESERT HUNT opens.
            kids.append(node("Lock", [fill(), image([0, 0, 0, 0.5], "rounded_rect", 14, raycast_target=False)]))
        b = button("Tab" + tab.title(), tab, rect((0.5, 0), (0.5, 0), (-290 + 290 * i, 130), (260, 80)),
                   tab_clicks(panel, tab.lower()), font=36, children=kids)
        if tab == "DESERT":
            b["components"].append({"type": "ModeGate", "mode": DESERT_MODE, "locked": [tab_path + "/Lock",
                                                                                       lists_path + "/Chrome/DesertNote"]})
        tabs.append(b)
    chrome_kids = [
        text("Header", header, 60, rect((0, 0), (0, 0), (80, 30), (900, 90)), align="left"),
        node("Tabs", children=tabs),
        # Under the DESERT tab, between the tabs and the list's caption.
        text("DesertNote", MODES[DESERT_MODE][4], 24, rect((0.5, 0), (0.5, 0), (290, 216), (420, 36)), WARN),
        button("Back", "BACK", rect((0, 1), (0, 1), (60, -40), (260, 90)),
               [bind(lists_path, TABBED, "OnBackButton"), bind("Switches/Close" + panel, "PanelSwitch", "Switch")]),
    ]
    if note:
        chrome_kids.append(text("Note", note, 30, rect((1, 0), (1, 0), (-80, 55), (760, 44)), MUTED, align="right"))
    chrome = node("Chrome", [back_key(lists_path + "/Chrome/Back")], chrome_kids)
    screen = dict({"type": TABBED}, **tabbed_fields,
                  borders=[lists_path + "/Chrome/Tabs/Tab%s/Border" % t.title() for t, _, _, _ in LISTS],
                  Mission1Levels=lists_path + "/ForestList", Mission2Levels=lists_path + "/SnowList",
                  Mission3Levels=lists_path + "/DesertList", Modescrollview=LEVELS + "/Modescrollview")
    return node(panel, [screen], [chrome] + lists, shown=False)


def sheet_panel(i):
    gun = RIFLES[i]
    rows = [("ZOOM", gun.zoom_text()), ("FIRE RATE", "%d shots / min" % gun.shots_a_minute()), ("PRICE", gun.price)]
    kids = [
        text("Name", gun.name, 52, rect((0, 0), (0, 0), (40, 30), (560, 70)), AMBER, align="left"),
        text("Kind", gun.kind, 28, rect((0, 0), (0, 0), (40, 100), (560, 40)), MUTED, align="left"),
    ]
    for r, (key, value) in enumerate(rows):
        y = 170 + 70 * r
        kids.append(text(key.title().replace(" ", ""), key, 30, rect((0, 0), (0, 0), (40, y), (240, 50)), MUTED,
                         align="left"))
        kids.append(text(key.title().replace(" ", "") + "Value", value, 34, rect((0, 0), (0, 0), (280, y), (320, 50)),
                         CREAM, align="right"))
    y = 170 + 70 * len(rows)
    kids.append(text("Damage", "DAMAGE", 30, rect((0, 0), (0, 0), (40, y), (240, 50)), MUTED, align="left"))
    kids.append(node("DamageBar", [rect((0, 0), (0, 0), (300, y + 15), (300, 20)),
                                   image([0.25, 0.28, 0.24, 1], "rounded_rect", 8)], [
        node("Fill", [fill(), image(AMBER, "rounded_rect", 8, fill_method="horizontal",
                                    fill_amount=gun.damage / MAX_DAMAGE)])]))
    return node("Sheet%d" % i, [fill(), image(CARD, "rounded_rect", 22)], kids, shown=(i == 0))


def armory():
    sheets = node("Sheets", [rect((0, 0.5), (0, 0.5), (60, 10), (640, 470))],
                  [sheet_panel(i) for i in range(len(RIFLES))])
    coins = node("Coins", [rect((1, 0), (1, 0), (-60, 40), (380, 80)), image(CARD, "rounded_rect", 20)], [
        node("Coin", [rect((0, 0.5), (0, 0.5), (22, 0), (44, 44)), image(AMBER, "circle")]),
        node("Cash", [rect((0, 0), (0.5, 0.5), (42, 0), (-84, 0), anchor_max=(1, 1)),
                      label("$ 0", 40, CREAM, align="left")]),
    ])
    controls = node("Controls", children=[
        button("Previous", "PREVIOUS", rect((1, 1), (1, 1), (-680, -40), (240, 100)),
               [bind("Canvas/Armory", "Guns_Selection_MQ", "PreviousModleBtn")], font=34),
        button("Next", "NEXT", rect((1, 1), (1, 1), (-420, -40), (240, 100)),
               [bind("Canvas/Armory", "Guns_Selection_MQ", "NextModleBtn")], font=34),
        button("Buy", "BUY", rect((1, 1), (1, 1), (-60, -40), (340, 100)),
               [bind("Canvas/Armory", "Guns_Selection_MQ", "buy_Guns")], "primary", 46, shown=False),
        button("Select", "SELECT", rect((1, 1), (1, 1), (-60, -40), (340, 100)),
               [bind("Switches/ArmoryToHunt", "PanelSwitch", "Switch"),
                bind(LISTS_PATH, TABBED, "Start_Game")], "primary", 46),
        text("Price", "", 40, rect((1, 1), (1, 1), (-60, -150), (340, 56)), AMBER, align="center"),
        button("Inspect", "INSPECT", rect((0, 1), (0, 1), (60, -40), (300, 90)),
               [bind("Switches/OpenViewer", "PanelSwitch", "Switch")], font=34),
        button("Back", "BACK", rect((0, 1), (0, 1), (380, -40), (300, 90)),
               [bind("Switches/CloseArmory", "PanelSwitch", "Switch")]),
    ])
    notes = [
        node("Lock", [rect((1, 0.5), (1, 0.5), (-360, -150), (320, 90)), image([0.05, 0.05, 0.05, 0.8], "rounded_rect", 16)],
             [node("Label", [fill(), label("LOCKED", 42, WARN)])], shown=False),
        node("Purchased", [rect((1, 0.5), (1, 0.5), (-300, 170), (440, 80)), image([0.1, 0.3, 0.12, 0.92], "rounded_rect", 16)],
             [node("Label", [fill(), label("RIFLE BOUGHT", 40, CREAM)])], shown=False),
        node("LowCash", [rect((1, 0.5), (1, 0.5), (-300, 170), (440, 80)), image([0.4, 0.1, 0.08, 0.92], "rounded_rect", 16)],
             [node("Label", [fill(), label("NOT ENOUGH COINS", 36, CREAM)])], shown=False),
    ]
    script = {"type": "Guns_Selection_MQ", "GunsPrefebs": "Canvas/Armory/Controls",
              "Gun_Model": ["RifleRack/Rifle%d" % i for i in range(len(RIFLES))],
              "Gun_Specification": ["Canvas/Armory/Sheets/Sheet%d" % i for i in range(len(RIFLES))],
              "GunsBuy": "Canvas/Armory/Controls/Buy", "Selectbtn": "Canvas/Armory/Controls/Select",
              "LockImage": "Canvas/Armory/Lock", "PurchasedText": "Canvas/Armory/Purchased",
              "LowCashText": "Canvas/Armory/LowCash", "cash": "Canvas/Armory/Coins/Cash",
              "CashRequired": "Canvas/Armory/Controls/Price"}
    return node("Armory", [script, back_key("Canvas/Armory/Controls/Back")], [
        node("Column", [rect((0, 0), (0, 0), (0, 0), (760, 0), anchor_max=(0, 1)), image(PANEL)]),
        text("Header", "ARMORY", 64, rect((0, 0), (0, 0), (60, 40), (620, 90)), align="left"),
        coins, sheets, controls] + notes, shown=False)


def modal(name, size, kids, shown=False, extra=None):
    return node(name, extra, [
        node("Shade", [fill(), image([0, 0, 0, 0.6])]),
        node("Card", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), size), image(CARD, "rounded_rect", 24)], kids),
    ], shown=shown)


def settings():
    # Two columns of rows on one card: what the player hears and sees on the
    # left, the controls on the right. Each button's label says its state;
    # the sliders' end labels stand clear of where the handle can go.
    card = "Canvas/Settings/Card"

    def slider(name, x, y, lo, hi, value, on_change):
        return node(name, [rect((0.5, 0), (0.5, 0), (x, y), (420, 36)), image([0.25, 0.28, 0.24, 1], "rounded_rect", 12),
                           {"type": "ValueSlider", "min": lo, "max": hi, "value": value, "whole_numbers": True,
                            "fill": card + "/%s/Fill" % name, "handle": card + "/%s/Handle" % name,
                            "on_value_changed": on_change}], [
            node("Fill", [rect((0, 0), (0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                          image(AMBER, "rounded_rect", 12, raycast_target=False)]),
            node("Handle", [rect((0, 0.5), (0.5, 0.5), (0, 0), (56, 56)), image(CREAM, "circle")]),
        ])

    def ends(name, x, y, lo, hi):
        # The track is 420 wide and the handle's half width 28 overhangs it.
        return [text(name + "Min", lo, 24, rect((0.5, 0), (1, 0), (x - 250, y - 4), (90, 44)), MUTED, align="right"),
                text(name + "Max", hi, 24, rect((0.5, 0), (0, 0), (x + 250, y - 4), (90, 44)), MUTED, align="left")]

    def row(name, caption, x, y, target, operation):
        return button(name, caption, rect((0.5, 0), (0.5, 0), (x, y), (520, 90)),
                      [bind(target, operation[0], operation[1])], font=32)

    left, right = -350, 350
    panel, controls = "Canvas/Settings", "Canvas/Settings/Card/Controls"
    kids = [
        text("Header", "SETTINGS", 60, rect((0.5, 0), (0.5, 0), (0, 30), (800, 80))),
        row("Sound", "SOUND ON", left, 140, panel, ("SettingPanel_MQ", "Soundfun")),
        row("Music", "MUSIC ON", left, 250, panel, ("SettingPanel_MQ", "Musicfun")),
        text("QualityLabel", "GRAPHICS QUALITY", 28, rect((0.5, 0), (0.5, 0), (left - 90, 370), (320, 44)), MUTED,
             align="left"),
        text("QualityName", "HIGH", 32, rect((0.5, 0), (0.5, 0), (left + 170, 370), (180, 44)), AMBER, align="right"),
        slider("Quality", left, 440, 0, 5, 2, [bind(panel, "SettingPanel_MQ", "QualityFun")]),
        *ends("Quality", left, 440, "LOW", "ULTRA"),
        text("SoundHint", "Sound mutes or unmutes every sound of the game", 24,
             rect((0.5, 0), (0.5, 0), (left, 520), (540, 70)), MUTED, wrap=True),
        node("Controls", [fill(), {"type": "ControlSettings",
                                   "BulletCameraText": card + "/BulletCamera/Label",
                                   "InvertYText": card + "/InvertY/Label",
                                   "AimMarkText": card + "/AimMark/Label",
                                   "SensitivityText": card + "/SensitivityLabel",
                                   "SensitivitySlider": card + "/Sensitivity"}]),
        row("BulletCamera", "BULLET CAMERA ON", right, 140, controls, ("ControlSettings", "BulletCameraFun")),
        row("InvertY", "INVERT Y OFF", right, 250, controls, ("ControlSettings", "InvertYFun")),
        text("SensitivityLabel", "MOUSE SENSITIVITY 100%", 28, rect((0.5, 0), (0.5, 0), (right, 370), (520, 44)), MUTED),
        slider("Sensitivity", right, 440, 1, 16, 4, [bind(controls, "ControlSettings", "SensitivityFun")]),
        *ends("Sensitivity", right, 440, "25%", "400%"),
        row("AimMark", "AIM MARK GREEN", right, 520, controls, ("ControlSettings", "AimMarkFun")),
        button("Back", "BACK", rect((0.5, 1), (0.5, 1), (0, -40), (300, 90)),
               [bind("Switches/CloseSettings", "PanelSwitch", "Switch")]),
    ]
    return modal("Settings", (1440, 780), kids, extra=[{"type": "SettingPanel_MQ", "MySLider": card + "/Quality",
                                                       "SoundText": card + "/Sound/Label",
                                                       "MusicText": card + "/Music/Label",
                                                       "QualityName": card + "/QualityName"},
                                                      back_key("Canvas/Settings/Card/Back")])


def exit_panel():
    kids = [
        text("Question", "LEAVE HUNTSCOPE?", 54, rect((0.5, 0), (0.5, 0), (0, 50), (700, 80))),
        text("Hint", "Your progress is saved.", 30, rect((0.5, 0), (0.5, 0), (0, 140), (700, 44)), MUTED),
        button("Yes", "YES", rect((0.5, 1), (1, 1), (-20, -40), (260, 96)),
               [bind(MENU, "MainMenuScript_MQ", "OnClickYes")], "danger", 44),
        button("No", "NO", rect((0.5, 1), (0, 1), (20, -40), (260, 96)),
               [bind(MENU, "MainMenuScript_MQ", "OnClickNo")], "secondary", 44),
    ]
    return modal("ExitPanel", (760, 380), kids, extra=[{"type": "onenableexit", "isInterstitial": True},
                                                   back_key("Canvas/ExitPanel/Card/No")])


def privacy_panel():
    kids = [
        text("Header", "PRIVACY", 56, rect((0.5, 0), (0.5, 0), (0, 36), (800, 80))),
        text("Body", "Your progress stays on this device. Adverts may be shown between screens. "
             "Read the full policy on our web page.", 32, rect((0.5, 0), (0.5, 0), (0, 130), (800, 170)),
             CREAM, wrap=True, line_spacing=1.15),
        button("Read", "READ POLICY", rect((0.5, 1), (1, 1), (-20, -40), (340, 90)),
               [bind(MENU, "MainMenuScript_MQ", "OnPrivacyButtonClicked")], "primary", 36),
        button("Close", "CLOSE", rect((0.5, 1), (0, 1), (20, -40), (340, 90)),
               [bind(MENU, "MainMenuScript_MQ", "OnClickCross"),
                bind("Switches/ShowSettingsButton", "PanelSwitch", "Switch")], "secondary", 36),
    ]
    return modal("PrivacySubPanel", (900, 470), kids, extra=[back_key("Canvas/PrivacySubPanel/Card/Close")])


def viewer_panel():
    parts = [("Butt", "BUTT", "ButtFun"), ("Body", "BODY", "bodyFun"), ("Mag", "MAGAZINE", "MagFun"),
             ("Scope", "SCOPE", "scopeFun"), ("Muzzle", "MUZZLE", "MuzzleFun"), ("Overview", "OVERVIEW", "Back")]
    cam = "ViewerStage/ViewerCamera"
    buttons = [button(n, caption, rect((1, 0.5), (1, 0.5), (-60, -300 + 108 * i), (300, 90)),
                      [bind(cam, "CameraLookSc", op)], font=34) for i, (n, caption, op) in enumerate(parts)]
    return node("Viewer", [back_key("Canvas/Viewer/Back")], [
        text("Header", "RIFLE VIEWER", 60, rect((0, 0), (0, 0), (60, 40), (800, 90)), align="left"),
        device_words(text("Hint", "Drag to turn the rifle; click a part to look closer", 30,
                          rect((0, 0), (0, 0), (60, 130), (900, 44)), MUTED, align="left"),
                     "Drag to turn the rifle; click a part to look closer",
                     "Swipe to turn the rifle; tap a part to look closer"),
        node("Parts", children=buttons),
        button("Back", "BACK", rect((0, 1), (0, 1), (60, -40), (260, 90)),
               [bind(cam, "CameraLookSc", "Back"), bind("Switches/CloseViewer", "PanelSwitch", "Switch")]),
    ], shown=False)


def loading_panel():
    # A hunt load has no cancel: the back key is taken and does nothing.
    return node("Loading", [fill(), image([0.05, 0.06, 0.05, 1]), back_key(None, 100)], [
        text("Title", "LOADING THE HUNT", 60, rect((0.5, 0.5), (0.5, 0.5), (0, -120), (1200, 90))),
        node("BarBack", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 30)), image([0.2, 0.23, 0.2, 1], "rounded_rect", 12)]),
        node("Bar", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 30)),
                     image(AMBER, "rounded_rect", 12, fill_method="horizontal", fill_amount=0)]),
        text("Percent", "<size=35>0%</size>", 35, rect((0.5, 0.5), (0.5, 0.5), (0, 70), (400, 60)), CREAM,
             rich_text=True),
        text("Tip", "Tip: a still animal is an easy shot. Breathe out, then fire.", 30,
             rect((0.5, 1), (0.5, 1), (0, -80), (1400, 50)), MUTED),
    ], shown=False)


def saving_notice():
    # Shown by SavingNotice, once a launch, while progress cannot be saved.
    path = "Canvas/SavingNotice"
    return node("SavingNotice", [{"type": "SavingNotice", "card": path + "/Card", "message": path + "/Card/Message"}], [
        node("Card", [rect((1, 0), (1, 0), (-60, 60), (800, 340)), image(CARD, "rounded_rect", 24)], [
            text("Title", "PROGRESS IS NOT BEING SAVED", 38, rect((0.5, 0), (0.5, 0), (0, 24), (740, 56)), WARN),
            text("Message", "", 28, rect((0.5, 0), (0.5, 0), (0, 88), (740, 120)), CREAM, wrap=True,
                 line_spacing=1.1),
            button("Close", "OK", rect((0.5, 1), (0.5, 1), (0, -24), (220, 72)),
                   [bind(path, "SavingNotice", "Close")], font=34),
        ], shown=False)])


def switches():
    a = "Canvas/Armory"
    bodies = [LEVELS + "/%s/%s/Body" % (panel, obj) for panel, _, _, _ in PANELS for _, obj, _, _ in LISTS]
    chrome = [LEVELS + "/%s/Chrome" % panel for panel, _, _, _ in PANELS]
    return node("Switches", children=[
        panel_switch("OpenSettings", [], ["Canvas/Settings"]),
        panel_switch("CloseSettings", ["Canvas/Settings"], []),
        # The privacy notice hides the main buttons; SETTINGS goes with them.
        panel_switch("HideSettingsButton", ["Canvas/MainMenuPanel/Settings"], []),
        panel_switch("ShowSettingsButton", [], ["Canvas/MainMenuPanel/Settings"]),
    ] + [s for panel, _, _, _ in PANELS for s in (
        panel_switch("Open" + panel, [LEVELS + "/Modescrollview"], [LEVELS + "/" + panel]),
        panel_switch("Close" + panel, [LEVELS + "/" + panel], []))] + [
        # The armory covers the level list without switching it off, so the
        # list keeps its tab, flags and chosen level. Both panels' parts are
        # switched: only the panel that is open shows them.
        panel_switch("OpenArmory", chrome + ["Canvas/LevelShade"] + bodies, [a, "RifleRack"]),
        panel_switch("CloseArmory", [a, "RifleRack"], chrome + ["Canvas/LevelShade"] + bodies),
        panel_switch("ArmoryToHunt", [a, "RifleRack"], []),
        panel_switch("OpenViewer", [a, "RifleRack"], ["Canvas/Viewer", "ViewerStage/ViewerCamera"]),
        panel_switch("CloseViewer", ["Canvas/Viewer", "ViewerStage/ViewerCamera"], [a, "RifleRack"]),
    ])


def scene():
    controller = node(MENU, [
        {"type": "MainMenuScript_MQ", "loadingText": "Canvas/Loading/Percent", "loadingBar": "Canvas/Loading/Bar",
         "loading": "Canvas/Loading", "ExitPanel": "Canvas/ExitPanel", "MainMenuPanel": "Canvas/MainMenuPanel",
         "LevelSelection": LEVELS, "PrivacySubPanel": "Canvas/PrivacySubPanel",
         "Playbtn": "Canvas/MainMenuPanel/Play", "RateBtn": "Canvas/MainMenuPanel/Rate",
         "Morebtn": "Canvas/MainMenuPanel/More", "ExitBtn": "Canvas/MainMenuPanel/Exit",
         "PrivacyBtn": "Canvas/MainMenuPanel/Privacy",
         "live": ["Canvas/Brand", "Canvas/Tagline", "Canvas/LevelShade", "Canvas/Version"]}])
    canvas = node("Canvas", [SCREEN_ROOT], [
        text("Brand", "HUNTSCOPE", 130, rect((0, 0), (0, 0), (110, 90), (1100, 150)), CREAM, align="left"),
        text("Tagline", "<color=#E8C060>forest</color> \u00b7 <color=#D0E8FF>snow</color> \u00b7 "
             "<color=#F0B070>desert</color>", 40, rect((0, 0), (0, 0), (120, 240), (900, 60)), CREAM,
             align="left", rich_text=True),
        text("Version", "A sniper hunting game", 26, rect((1, 1), (1, 1), (-40, -30), (600, 40)), MUTED,
             align="right"),
        node("LevelShade", [fill(), image([0.03, 0.04, 0.03, 0.72])], shown=False),
        main_panel(),
        saving_notice(),
        node("LevelSelection", [{"type": "onenableLSelection", "isInterstitial": True}],
             [mode_screen()] + [level_lists(*p) for p in PANELS], shown=False),
        armory(),
        viewer_panel(),
        settings(),
        exit_panel(),
        privacy_panel(),
        loading_panel(),
        # The armory's timed loading panel and the rifle display it reveals.
        node("GunsLoading", [{"type": "LoadingForgunselection", "GunsObject": "Canvas/GunsDisplay"}], shown=False),
        node("GunsDisplay", shown=False),
    ])
    sound = node("ButtonClickSound", [{"type": "SoundEmitter", "clip": "menu_click", "volume": 0.8}])
    return {"objects": [backdrop(), rifle_rack(), viewer_stage(), controller, sound, switches(), canvas]}


def main():
    text = render(scene()["objects"], "The main menu. Generated by tools/menugen/main_menu.py; edit that, not this.")
    return write_or_check(OUT, text, "tools/menugen/main_menu.py")


if __name__ == "__main__":
    sys.exit(main())
