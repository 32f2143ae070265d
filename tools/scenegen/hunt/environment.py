"""Scene objects of the hunt: the map that the environment set-up dresses as
forest, snow or desert.

The terrain is an open, flat hunting field (where the player stands and the
quarry spawns) inside a ring of hills that rise towards the map's edge, so
the fog and the hills hide where the map ends. Heights come from a seeded
value noise; the scenery (trees, bushes, rocks, cliffs, walls, a pipeline)
is scattered from one seed per group, keeping clear of each other, of the
player, of the spawn points and of every line of sight from a player
position to a spawn point: the player must see the quarry.

Everything is deterministic: the same code writes the same scene.

    environment.objects()            # the map, its weather and sounds
    environment.canvas_widgets()     # the infrared button and its bar; a scene
                                     # with a level controller shows it on levels
                                     # 13 and 14 through objects(infrared_button=True)
    environment.ground_height(x, z)  # the terrain's height there
"""
import json
import math
import random
import re

from scene_json import CONTENT, node

# The terrain: SIZE metres square, centred on the player, RES x RES heights.
SIZE = 800.0
RES = 65
MAX_HEIGHT = 40.0
ORIGIN = (-SIZE / 2, -SIZE / 2)
TERRAIN_SEED = 1207
# The open field: an ellipse round FIELD_CENTRE, flat inside.
FIELD_CENTRE = (0.0, 50.0)
FIELD_RADII = (150.0, 170.0)

# Per environment, in the order of the dressing's tables: snow, forest, desert.
SKIES = ["sky_snow", "sky_forest", "sky_desert"]
# The scope's reflection per environment: a gradient of that sky.
SCOPE_MAPS = [
    {"top": [0.55, 0.6, 0.68], "horizon": [0.84, 0.86, 0.88], "bottom": [0.7, 0.72, 0.74]},
    {"top": [0.22, 0.42, 0.75], "horizon": [0.72, 0.8, 0.84], "bottom": [0.3, 0.34, 0.28]},
    {"top": [0.3, 0.5, 0.78], "horizon": [0.9, 0.8, 0.62], "bottom": [0.72, 0.6, 0.42]},
]
# The scenery's colours per environment (the palette's variants).
PALETTES = {"Snow": "palette_snow", "Forest": "palette", "Desert": "palette_desert"}
GROUNDS = {"Snow": "ground_snow", "Forest": "ground_forest", "Desert": "ground_desert"}
# The pond's bank: mud in the forest, ice in the snow, a dry clay pan in the desert.
DIRT = {"Snow": "dirt_snow", "Forest": "dirt_forest", "Desert": "dirt_desert"}
# The scene's own fog, which the desert keeps: a warm, sandy haze.
OWN_FOG = {"fog": True, "fog_color": [0.8, 0.72, 0.56, 1], "fog_density": 0.0045}


# --- terrain -------------------------------------------------------------

def _lattice(seed, ix, iz):
    # A repeatable value in [0, 1) per lattice point.
    h = (ix * 374761393 + iz * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000)


def _value_noise(seed, x, z):
    ix, iz = math.floor(x), math.floor(z)
    fx, fz = x - ix, z - iz
    sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
    a, b = _lattice(seed, ix, iz), _lattice(seed, ix + 1, iz)
    c, d = _lattice(seed, ix, iz + 1), _lattice(seed, ix + 1, iz + 1)
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz


def _fbm(x, z):
    total, amp, freq, norm = 0.0, 1.0, 1.0 / 140.0, 0.0
    for octave in range(4):
        total += amp * _value_noise(TERRAIN_SEED + octave, x * freq, z * freq)
        norm += amp
        amp *= 0.5
        freq *= 2.0
    return total / norm


def _smoothstep(a, b, v):
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


def field_distance(x, z):
    """1 on the field's edge, below 1 inside it."""
    return math.hypot((x - FIELD_CENTRE[0]) / FIELD_RADII[0], (z - FIELD_CENTRE[1]) / FIELD_RADII[1])


def _height01(x, z):
    hills = _smoothstep(1.0, 1.8, field_distance(x, z))
    rim = _smoothstep(SIZE * 0.3, SIZE * 0.48, max(abs(x), abs(z)))
    return round(min(1.0, hills * (0.12 + 0.5 * _fbm(x, z)) + rim * 0.45), 4)


def _grid():
    step = SIZE / (RES - 1)
    return [_height01(ORIGIN[0] + i * step, ORIGIN[1] + j * step) for j in range(RES) for i in range(RES)]


HEIGHTS = _grid()


def ground_height(x, z):
    """The terrain's height at (x, z), bilinear between its grid points."""
    step = SIZE / (RES - 1)
    gx = min(RES - 1.001, max(0.0, (x - ORIGIN[0]) / step))
    gz = min(RES - 1.001, max(0.0, (z - ORIGIN[1]) / step))
    i, j = int(gx), int(gz)
    fx, fz = gx - i, gz - j
    h = lambda a, b: HEIGHTS[b * RES + a]
    top = h(i, j) + (h(i + 1, j) - h(i, j)) * fx
    bottom = h(i, j + 1) + (h(i + 1, j + 1) - h(i, j + 1)) * fx
    return (top + (bottom - top) * fz) * MAX_HEIGHT


def slope(x, z):
    d = 2.0
    return max(abs(ground_height(x + d, z) - ground_height(x - d, z)),
               abs(ground_height(x, z + d) - ground_height(x, z - d))) / (2 * d)


def ground():
    terrain = {"resolution": RES, "heights": HEIGHTS, "max_height": MAX_HEIGHT}
    return node("Ground", tag="scene", position=[ORIGIN[0], 0, ORIGIN[1]], components=[
        dict({"type": "MeshVisual", "shape": "terrain", "material": GROUNDS["Forest"], "terrain_size": [SIZE, SIZE]},
             **terrain),
        dict({"type": "CollisionTerrain", "size": [SIZE, SIZE]}, **terrain),
    ])


# --- scenery -------------------------------------------------------------

def _template(kind):
    text = (CONTENT / "templates" / "scenery" / (kind + ".json")).read_text()
    doc = json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))
    return doc.get("object", doc)


def _bounds(kind):
    model = json.loads((CONTENT / "models" / (kind + ".model.json")).read_text())
    p = model["lods"][0]["positions"]
    pts = p if p and isinstance(p[0], list) else [p[i:i + 3] for i in range(0, len(p), 3)]
    lo = [min(q[k] for q in pts) for k in range(3)]
    hi = [max(q[k] for q in pts) for k in range(3)]
    return lo, hi


# Scenery kinds: group, footprint radius (m) for spacing, how deep the foot
# sits in the ground, whether it is tall enough to hide an animal.
KINDS = {
    "pine": ("TreeMesh", 2.2, 0.4, True),
    "broadleaf": ("TreeMesh", 2.6, 0.4, True),
    "dead_tree": ("TreeMesh", 1.6, 0.4, True),
    "bush": ("GroundBrushMesh", 1.0, 0.15, False),
    "rock": ("stonemesh", 0.9, 0.12, False),
    "desert_rock": ("stonemesh", 1.3, 0.12, True),
    "boulder": ("stonemesh", 2.2, 0.25, True),
    "cliff": ("CliffMesh", 6.5, 0.5, True),
    "wall": ("WallMesh", 3.2, 0.1, True),
    "pipe": ("PipeMesh", 4.2, 0.05, True),
}


def _sight_lines():
    # Every player position to every spawn point (level and mission layouts).
    from hunt import level
    spawns = [p for p, _ in level.TARGET_POINTS + level.MISSION_POINTS]
    return [((px, pz), (sx, sz)) for px, _, pz in level.PLAYER_POSITIONS for sx, _, sz in spawns], spawns


def _segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / (dx * dx + dz * dz)))
    return math.hypot(p[0] - (ax + t * dx), p[1] - (az + t * dz))


class Scatter:
    """Places scenery one piece at a time, keeping every rule."""

    def __init__(self):
        self.placed = []  # (x, z, radius)
        self.lines, spawns = _sight_lines()
        from hunt import level
        self.keep_clear = [(x, z, 12.0) for x, _, z in level.PLAYER_POSITIONS] + [(x, z, 7.0) for x, _, z in spawns]
        self.keep_clear.append((POND[0], POND[1], POND[2] + 3.0))

    def fits(self, kind, x, z):
        _, r, _, tall = KINDS[kind]
        if max(abs(x), abs(z)) > SIZE / 2 - 30:
            return False
        if slope(x, z) > (0.9 if kind == "cliff" else 0.45):
            return False
        for cx, cz, cr in self.keep_clear:
            if math.hypot(x - cx, z - cz) < cr + r:
                return False
        for px, pz, pr in self.placed:
            if math.hypot(x - px, z - pz) < pr + r + 1.0:
                return False
        if tall or kind == "bush":
            for a, b in self.lines:
                if _segment_distance((x, z), a, b) < r + 2.5:
                    return False
        return True

    def take(self, kind, x, z):
        self.placed.append((x, z, KINDS[kind][1]))


# A pond to the player's left, away from every line of fire: x, z, radius.
POND = (-62.0, 18.0, 11.0)


# Where a land's palette alone would leave a tree looking wrong, the model
# it shows there instead (DressedModel): in the desert the pines and the
# broadleaves stand as acacias and cacti, in the snow the pines are firs
# under snow and the broadleaves bare. Same place, same collider (the
# trunk's), same sight lines: no stand-in reaches out as far as the room
# its tree keeps from every line of sight.
DRESSED = {
    "pine": [{"palette_desert": "cactus", "palette_snow": "snowy_pine"},
             {"palette_desert": "acacia", "palette_snow": "snowy_pine"}],
    "broadleaf": [{"palette_desert": "acacia", "palette_snow": "dead_tree"}],
}


def _dressing(kind, index):
    options = DRESSED.get(kind)
    if not options:
        return None
    chosen = options[index % len(options)]
    return {"type": "DressedModel", "materials": sorted(chosen),
            "models": ["models/%s.model.json" % chosen[m] for m in sorted(chosen)]}


def _piece(kind, name, x, z, yaw, scale, index=0):
    tmpl = _template(kind)
    group, _, sink, _ = KINDS[kind]
    comps = []
    for c in tmpl["components"]:
        if c["type"] == "CollisionMesh":
            # A box round the model keeps the scene file short.
            lo, hi = _bounds(kind)
            c = {"type": "CollisionBox", "size": [round(hi[k] - lo[k], 2) for k in range(3)],
                 "center": [round((hi[k] + lo[k]) / 2, 2) for k in range(3)]}
            if kind == "bush":
                continue  # the player and a bullet pass through a bush
        comps.append(c)
    dressing = _dressing(kind, index)
    if dressing:
        comps.append(dressing)
    return node(name, tag="scene", position=[round(x, 2), round(ground_height(x, z) - sink * scale, 2), round(z, 2)],
                rotation=[0, round(yaw, 1), 0], scale=[scale, scale, scale], components=comps), group


def _scatter_group(scatter, seed, kinds, count, where, scale=(0.85, 1.25), tries=4000):
    rng = random.Random(seed)
    out = []
    for _ in range(tries):
        if len(out) >= count:
            break
        x, z = where(rng)
        kind = rng.choice(kinds)
        if not scatter.fits(kind, x, z):
            continue
        scatter.take(kind, x, z)
        out.append((kind, x, z, rng.uniform(0, 360), round(rng.uniform(*scale), 2)))
    return out


def _anywhere(rng):
    return rng.uniform(-330, 330), rng.uniform(-330, 330)


def _in_field(rng):
    a = rng.uniform(0, 2 * math.pi)
    r = math.sqrt(rng.uniform(0.05, 1.0)) * 1.05
    return FIELD_CENTRE[0] + FIELD_RADII[0] * r * math.cos(a), FIELD_CENTRE[1] + FIELD_RADII[1] * r * math.sin(a)


def _field_rim(rng):
    a = rng.uniform(0, 2 * math.pi)
    r = rng.uniform(1.05, 1.35)
    return FIELD_CENTRE[0] + FIELD_RADII[0] * r * math.cos(a), FIELD_CENTRE[1] + FIELD_RADII[1] * r * math.sin(a)


def scenery():
    """The scenery groups: {group name: [scene objects]}, in a fixed order."""
    scatter = Scatter()
    placed = {
        "Cliffs": _scatter_group(scatter, 11, ["cliff"], 12, _field_rim, (0.9, 1.3)),
        "Walls": _scatter_group(scatter, 13, ["wall"], 5, _in_field, (0.9, 1.1)),
        "Pipes": [],
        "Trees": _scatter_group(scatter, 17, ["pine", "pine", "broadleaf", "dead_tree"], 60, _in_field)
        + _scatter_group(scatter, 19, ["pine", "broadleaf", "pine"], 70, _anywhere),
        "Rocks": _scatter_group(scatter, 23, ["rock", "rock", "boulder", "desert_rock"], 40, _anywhere, (0.8, 1.4)),
        "Bushes": _scatter_group(scatter, 29, ["bush"], 45, _in_field, (0.8, 1.3)),
    }
    # A pipeline runs along the field's right side, one section after the other.
    for i in range(4):
        x, z = 120.0, -20.0 + i * 8.2
        if scatter.fits("pipe", x, z):
            scatter.take("pipe", x, z)
            placed["Pipes"].append(("pipe", x, z, 90.0, 1.0))
    groups = {}
    for name, pieces in placed.items():
        objs = []
        for i, (kind, x, z, yaw, scale) in enumerate(pieces):
            if kind == "cliff":
                # A cliff faces the field.
                yaw = math.degrees(math.atan2(FIELD_CENTRE[0] - x, FIELD_CENTRE[1] - z))
            objs.append(_piece(kind, "%s%d" % (name[:-1], i), x, z, yaw, scale, i))
        groups[name] = objs
    return groups


# --- weather, water, sound -----------------------------------------------

# The storm as fewer, larger and denser puffs than the preset's, blowing
# across the far half of the field and beyond it: the same band of dust on
# the horizon, with the animals in it, at about a fifth of the preset's
# overdraw. Puffs near the hunter fill much of the screen each, and on a
# software renderer the preset put the desert hunt 40 % above the forest's
# frame.
STORM = {"rate": 38.0, "max_particles": 380, "start_size": [2.8, 6.5], "box_size": [90, 8, 36],
         "start_color": [[0.70, 0.56, 0.38, 0.6], [0.82, 0.68, 0.48, 0.9]]}
STORM_CENTRE = [-20, 4, 52]


def weather():
    above = [0, 14, 30]
    return node("Weather", children=[
        node("Rain", shown=False, position=above, components=[
            {"type": "ParticleEffect", "preset": "rain"},
            {"type": "SoundEmitter", "clip": "rain_loop", "loop": True, "play_on_start": True, "spatial": False,
             "volume": 0.5}]),
        node("DustStorm", shown=False, position=STORM_CENTRE, components=[dict({"type": "ParticleEffect",
                                                                               "preset": "dust_storm"}, **STORM)]),
        node("Snowfall", shown=False, position=above, components=[{"type": "ParticleEffect", "preset": "snowfall"}]),
    ])


def ambience():
    def loop(name, clip, volume):
        return node(name, shown=False, components=[{"type": "SoundEmitter", "clip": clip, "loop": True,
                                                    "play_on_start": True, "spatial": False, "volume": volume}])
    return node("Ambience", children=[loop("Forest", "forest_birds_loop", 0.6), loop("Snow", "snow_wind_loop", 0.6),
                                      loop("Desert", "desert_storm_loop", 0.6)])


def water():
    x, z, r = POND
    return node("Water", shown=False, position=[x, round(ground_height(x, z) + 0.04, 2), z], components=[
        {"type": "MeshVisual", "shape": "cylinder", "radius": r, "height": 0.06, "material": "water"}])


def ground_cover():
    """Grass tufts round each of the hunter's stands (pebbles in the desert,
    snow clumps in the snow, by DressedModel), dense near the hunter and
    thinning out; the field there is flat, and nothing collides with them."""
    from hunt import level
    out = []
    for i, (x, _, z) in enumerate(level.PLAYER_POSITIONS):
        assert abs(ground_height(x, z)) < 1e-6 and abs(ground_height(x + 30, z + 30)) < 1e-6, "cover wants flat ground"
        out.append(node("GroundCover%d" % i, tag="scene", position=[x, round(ground_height(x, z), 2), z], components=[
            {"type": "MeshVisual", "shape": "model", "model": "models/grass_tufts.model.json", "material": "palette",
             "casts_shadow": False},
            {"type": "DressedModel", "materials": ["palette_desert", "palette_snow"],
             "models": ["models/pebbles.model.json", "models/snow_clumps.model.json"]}]))
    return out


def pond_bank():
    x, z, r = POND
    return node("PondBank", tag="scene", position=[x, round(ground_height(x, z) + 0.015, 3), z], components=[
        {"type": "MeshVisual", "shape": "cylinder", "radius": r + 2.5, "height": 0.03, "material": DIRT["Forest"]}])


# --- the dressing --------------------------------------------------------

def controller(groups, infrared_button):
    c = {"type": "Game_Controller_MQ",
         "Snowfalling": "Environment/Weather/Snowfall", "Storm": "Environment/Weather/DustStorm",
         "Raining": "Environment/Weather/Rain", "water": "Environment/Water",
         "SnowSound": "Environment/Ambience/Snow", "ForestSound": "Environment/Ambience/Forest",
         "DesertSound": "Environment/Ambience/Desert",
         "skyboxes": SKIES, "ScopeMaterial": "scope_glass", "ScopeCupemap": SCOPE_MAPS,
         "InfraredBtn": "Canvas/InfraredButton" if infrared_button else None,
         "TerrainMesh": ["Environment/Ground"], "DirtEdgeMesh": ["Environment/PondBank"]}
    cover = ["Environment/%s" % o["name"] for o in ground_cover()]
    by_group = {}
    for root, objs in groups.items():
        for o, group in objs:
            by_group.setdefault(group, []).append("Environment/Scenery/%s/%s" % (root, o["name"]))
    for group in ["CliffMesh", "GroundBrushMesh", "TreeMesh", "WallMesh", "PipeMesh", "TexFasedMesh", "stonemesh"]:
        c[group] = by_group.get(group, [])
    # The ground cover is dressed with the bushes.
    c["GroundBrushMesh"] = c["GroundBrushMesh"] + cover
    # One material per scenery group and environment: the terrain its
    # ground, everything else the environment's palette.
    for env in ("Snow", "Forest", "Desert"):
        for part in ("Cliff", "GroudBrush", "Trees", "WallRoof", "Piper", "TexFased"):
            c[env + part] = PALETTES[env]
        c[env + "Terrain"] = GROUNDS[env]
        c[env + "DirtEdge"] = DIRT[env]
        c[env.lower() + "stone"] = PALETTES[env]
    return c


def objects(env="forest", infrared_button=False):
    groups = scenery()
    atmosphere = node("Atmosphere", components=[dict({"type": "SceneAtmosphere", "sky": "sky_forest",
                                                      "sun_direction": [-0.4, -1, 0.6]}, **OWN_FOG)])
    return [node("Environment", components=[controller(groups, infrared_button)], children=[
        atmosphere, ground(), *ground_cover(), pond_bank(), water(), weather(), ambience(),
        node("Scenery", children=[node(name, children=[o for o, _ in objs]) for name, objs in groups.items()]),
    ])]


def canvas_widgets():
    """The infrared button (shown on levels 13 and 14) and the bar of the
    infrared time left, on the hunt screen's left side."""
    rect = lambda pos, size, anchor=(0, 0.5): {"type": "WidgetRect", "anchor_min": list(anchor),
                                               "anchor_max": list(anchor), "pivot": [0.5, 0.5],
                                               "position": list(pos), "size": list(size)}
    return [node("InfraredButton", shown=False, components=[
        rect((190, 120), (260, 96)),
        {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 20, "color": [0.45, 0.08, 0.04, 0.85]},
        # Through the dressing, which every scene on this map has, to the
        # level controller of the hunt.
        {"type": "PushButton", "on_click": [{"target": "Environment", "component": "Game_Controller_MQ",
                                             "operation": "Infra_Active",
                                             "argument": {"object": "Canvas/InfraredButton"}}]},
    ], children=[
        node("Label", components=[rect((0, 0), (260, 96), (0.5, 0.5)),
                                  {"type": "TextLabel", "text": "INFRARED", "font_size": 34, "color": [1, 1, 1, 1],
                                   "align": "center", "valign": "middle"}]),
        node("Bar", components=[rect((0, -70), (260, 16), (0.5, 0.5)),
                                {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 8,
                                 "color": [0, 0, 0, 0.5], "raycast_target": False}],
             children=[node("Fill", components=[rect((0, 0), (260, 16), (0.5, 0.5)),
                                                {"type": "WidgetImage", "shape": "rounded_rect", "shape_param": 8,
                                                 "color": [1.0, 0.55, 0.1, 1], "fill_method": "horizontal",
                                                 "fill_amount": 0, "raycast_target": False}])]),
    ])]
