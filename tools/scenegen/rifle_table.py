"""The six rifles of the armory, as one table that both the menu's armory
(tools/menugen/main_menu.py: the data sheets) and the hunt's rig
(tools/scenegen/hunt/player.py: each rifle's Gun settings) are written from,
so the sheet a player reads is the rifle he then fires.

The models are tools/modelgen's, shipped as content/templates/rifles/rifle_N.json.
"""
import json
from pathlib import Path

from scene_json import CONTENT

# The unzoomed view of the hunt, in degrees; a zoom of 4x is a quarter of it.
HUNT_FIELD_OF_VIEW = 60
# The bolt clip chambers the next cartridge at 0.9 of its 1 s length, so a
# bolt-action cycle lasts the cooldown plus 0.9 s.
BOLT_SECONDS = 0.9


class Rifle:
    def __init__(self, name, kind, zooms, cooldown, damage, price):
        self.name = name          # as the armory shows it
        self.kind = kind          # one line under the name
        self.zooms = zooms        # magnifications of the zoom steps
        self.cooldown = cooldown  # s from a shot to the bolt (Gun.CooldownTime)
        self.damage = damage      # the bullet's damage (Gun.BulletDamage)
        self.price = price        # the armory's price text

    def fields_of_view(self):
        return [round(HUNT_FIELD_OF_VIEW / z, 2) for z in self.zooms]

    def cycle_seconds(self):
        return round(self.cooldown + BOLT_SECONDS, 3)

    def shots_a_minute(self):
        return round(60 / self.cycle_seconds())

    def zoom_text(self):
        return "  ".join("%gx" % z for z in self.zooms)


RIFLES = [
    Rifle("HUNTER 308", "Bolt action, walnut stock", [2, 4, 8], 0.8, 10, "FREE"),
    Rifle("RANGER 30-06", "Black synthetic, box magazine", [2, 4, 6, 10], 0.7, 12, "$15,000"),
    Rifle("TUNDRA 7MM", "Laminated thumbhole, muzzle brake", [3, 6, 9, 12], 0.6, 13, "$20,000"),
    Rifle("SAHARA 300", "Tan tactical, long magazine", [3, 6, 9, 14], 0.5, 14, "$25,000"),
    Rifle("TIMBER MAGNUM", "Varmint barrel on a bipod", [4, 8, 12, 16], 0.65, 16, "$30,000"),
    Rifle("ALPHA 50", "Dark walnut, brass fittings", [4, 8, 16, 24], 0.9, 20, "$50,000"),
]
MAX_DAMAGE = 20


def model(index):
    """The generated model of rifle `index`: its template's object."""
    path = CONTENT / "templates" / "rifles" / ("rifle_%d.json" % index)
    text = "\n".join(line for line in path.read_text().splitlines() if not line.lstrip().startswith("//"))
    return json.loads(text)["object"]


def on_layer(o, layer):
    """`o` and everything under it on `layer`."""
    o["layer"] = layer
    for c in o.get("children", []):
        on_layer(c, layer)
    return o
