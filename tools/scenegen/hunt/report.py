"""Scene objects of the shot report: its panel on the hunt's canvas and the
pause panel's button that opens it.

The panel is a column at the left edge, clear of the success and pause
cards in the middle, so it can stand beside either: the zone as its title,
the animal, the side-view picture the game draws at the kill, and four rows
of figures. Sizes are canvas units on the 1920x1080 reference; the smallest
text is 28 units, which a phone's 2400x1080 screen shows at over 30 pixels.
"""
from palette import AMBER, CREAM, MUTED
from scene_json import bind, button, image, label, node, rect, stretch

ROOT = "Canvas/ShotReport"
PANEL = ROOT + "/Panel"

WIDTH, HEIGHT = 380, 800
PICTURE = (350, 262)  # the picture's 4:3

# The rows of figures: object name, caption.
ROWS = [("Distance", "DISTANCE"), ("TimeToDrop", "TIME TO DROP"), ("Shots", "SHOTS"), ("Coins", "COINS")]


def call(operation):
    return [bind(ROOT, "ShotReport", operation)]


def text(name, s, size, where, color, **extra):
    return node(name, [where, label(s, size, color, **extra)])


def row(i, name, caption):
    y = 452 + 66 * i
    return node(name + "Row", [rect([0.5, 0], (0, y), (WIDTH - 40, 64), [0.5, 0.5])], [
        text("Caption", caption, 24, rect([0, 0.5], (0, 0), (210, 50), [0, 0.5]), MUTED, align="left"),
        text("Value", "", 38, rect([1, 0.5], (0, 0), (130, 60), [1, 0.5]), CREAM, align="right"),
    ])


def panel():
    from hunt import hud  # the hunt screen's card and button looks (hud imports this module)
    picture = node("Picture", [rect([0.5, 0], (0, 282), PICTURE, [0.5, 0.5]),
                               image([1, 1, 1, 1], raycast_target=False)])
    close = button("CloseButton", "CLOSE", rect([0.5, 1], (0, -56), (240, 84), [0.5, 0.5]), call("Close"),
                   *hud.SECONDARY, font=36, shown=False)
    kids = [text("Title", "", 46, rect([0.5, 0], (0, 56), (WIDTH - 30, 64), [0.5, 0.5]), AMBER),
            text("Animal", "", 30, rect([0.5, 0], (0, 106), (WIDTH - 30, 44), [0.5, 0.5]), MUTED),
            picture] + [row(i, name, caption) for i, (name, caption) in enumerate(ROWS)] + [close]
    return node("Panel", [rect([0, 0.5], (20, 0), (WIDTH, HEIGHT), [0, 0.5]), image(hud.CARD, "rounded_rect", 24),
                          hud.MODAL], kids, shown=False)


def widgets():
    """The report's root on the canvas, drawn over the hunt's panels."""
    from hunt import hud
    open_button = button("OpenButton", "SHOT REPORT", rect([0.5, 0.5], (0, 350), (420, 100), [0.5, 0.5]),
                         call("Open"), *hud.PRIMARY, font=40, shown=False)
    fields = {"type": "ShotReport", "Panel": PANEL, "OpenButton": ROOT + "/OpenButton",
              "CloseButton": PANEL + "/CloseButton", "Picture": PANEL + "/Picture", "Title": PANEL + "/Title",
              "Animal": PANEL + "/Animal"}
    for name, _ in ROWS:
        fields[name] = PANEL + "/%sRow/Value" % name
    return node("ShotReport", [stretch(), fields], [panel(), open_button])
