"""Scene objects of the hunt: the hunt screen and its canvas.

Widget positions are canvas units from their anchor, y growing down (anchor
(0, 0) is the top-left corner).

The canvas is laid out on a 1920x1080 reference and scaled to the window, so
it reads the same at 1280x720, 1920x1080 and a wide 2400x1080: the top bar
(PAUSE, the kill counter, the clock) along the top edge, the hit message
under the clock, the rifle's widgets (player.canvas_widgets()) round the aim
mark, and the full-screen panels on top: the objective popup with OK, pause,
level complete, level failed with the time-up banner, and the restart
loading bar. Buttons and texts of one look are made by one function, so a
change is one line here.
"""
from palette import AMBER, CREAM, DARK_TEXT, MUTED
from scene_json import bind, button, image, label, node, rect, stretch
from hunt import environment, levels, player, report

SCREEN = "HuntScreen"
CANVAS = "Canvas"

# Colours: the menus' own (palette.py), and the hunt's.
GREEN = [0.55, 0.95, 0.45, 1]
RED = [1.0, 0.42, 0.36, 1]
BAR = [0.04, 0.06, 0.04, 0.72]
CARD = [0.08, 0.1, 0.08, 0.96]
DIM = [0, 0, 0, 0.55]

# Button looks: base colour and caption colour.
PRIMARY = ([0.84, 0.58, 0.17, 1], DARK_TEXT)
SECONDARY = ([0.17, 0.21, 0.17, 0.98], CREAM)
DANGER = ([0.62, 0.2, 0.16, 1], CREAM)

# The hit message's zone pictures, in the order the shot resolution numbers
# them: name, banner text, banner colour.
ZONES = [("Body", "BODY SHOT", [0.45, 0.4, 0.3, 0.9]),
         ("Head", "HEAD SHOT", [0.75, 0.45, 0.12, 0.92]),
         ("Brain", "BRAIN SHOT", [0.6, 0.2, 0.55, 0.92]),
         ("Heart", "HEART SHOT", [0.72, 0.12, 0.14, 0.92]),
         ("Lungs", "LUNGS SHOT", [0.2, 0.45, 0.65, 0.92])]

STORY = "Good job, hunter! The quarry is down."

# The first hunt's five hints: where each stands and what it says with a
# mouse and with a touch screen (the words follow the device used last).
HINTS = [(rect([0.5, 1], (0, -150), (900, 90), [0.5, 0.5]), "Move the mouse to look around",
          "Drag anywhere to look around"),
         (rect([1, 1], (-430, -250), (700, 90), [0.5, 0.5]), "SCOPE or the right button: scope",
          "Tap SCOPE to raise the rifle's scope"),
         (rect([1, 0.5], (-400, 0), (580, 90), [0.5, 0.5]), "Turn the wheel to zoom in", "Slide the bar to zoom in"),
         (rect([0.5, 1], (0, -150), (860, 90), [0.5, 0.5]), "Click to fire on a green mark",
          "Tap the lower right to fire on a green mark"),
         (rect([0, 0], (355, 215), (560, 130), [0.5, 0.5]), "Make these kills before\nthe time runs out", None)]


def path(*parts):
    return "/".join((CANVAS,) + parts)


def call(operation):
    return [bind(SCREEN, "GamePlay_UI_Handler_B", operation)]


def text(name, s, size, where, color=CREAM, shown=True, **extra):
    return node(name, [where, label(s, size, color, **extra)], shown=shown)


def screen_button(name, caption, where, operation, look=SECONDARY, font=40):
    base, ink = look
    return button(name, caption, where, call(operation), base, ink, font=font)


def back_key(on_back=(), priority=1):
    """What the back key (Escape, a phone's back button) does while its
    object is shown; a panel over the hunt keeps it from pausing."""
    return {"type": "BackKey", "priority": priority, "on_back": list(on_back)}


def press(button_path):
    return [bind(button_path, "PushButton", "click")]


# While a panel with this is shown the pointer is the player's: the cursor
# shows, and the rifle neither looks, scopes nor fires behind it.
MODAL = {"type": "ModalPanel"}


def confirm_key(button_path):
    """Enter or Space presses the panel's main button."""
    return {"type": "ConfirmKey", "on_confirm": press(button_path)}


def modal(name, title, title_color, size, kids, shown=False, extra=(), main=None):
    """A full-screen panel: a dim layer that takes every click and the back
    key, and a card in the middle with its title at the top; `main` names
    the card's button that Enter and Space press."""
    card = node("Card", [rect([0.5, 0.5], (0, 0), size, [0.5, 0.5]), image(CARD, "rounded_rect", 28)],
                [text("Title", title, 64, rect([0.5, 0], (0, 70), (size[0] - 60, 90), [0.5, 0.5]), title_color)] +
                kids)
    keys = [confirm_key(path(name, "Card", main))] if main else []
    return node(name, [stretch(), image(DIM), back_key(), MODAL] + keys + list(extra), [card], shown=shown)


def button_row(y, *buttons):
    """Buttons side by side, centred, 300 wide with 40 between, `y` up from the card's bottom."""
    width, gap = 300, 40
    x0 = -(len(buttons) - 1) * (width + gap) / 2
    return [screen_button(name, caption, rect([0.5, 1], (x0 + i * (width + gap), -y), (width, 100), [0.5, 0.5]),
                          operation, look)
            for i, (name, caption, operation, look) in enumerate(buttons)]


def top_bar():
    # Room for "10/10" beside its caption.
    counter = node("KillCounter", [rect([0, 0], (425, 70), (300, 90), [0.5, 0.5]), image(BAR, "rounded_rect", 18)], [
        text("Caption", "KILLS", 26, rect([0, 0.5], (22, 0), (100, 60), [0, 0.5]), MUTED, align="left"),
        text("Count", "0/0", 48, rect([1, 0.5], (-22, 0), (150, 80), [1, 0.5]), CREAM, align="right"),
    ])
    clock = node("Timer", [rect([0.5, 0], (0, 70), (260, 90), [0.5, 0.5]), image(BAR, "rounded_rect", 18), {
        "type": "TimerF", "timerText": path("Timer", "Value"), "Timeup": path("TimeUp")}], [
        text("Caption", "TIME", 26, rect([0, 0.5], (22, 0), (90, 60), [0, 0.5]), MUTED, align="left"),
        text("Value", "", 52, rect([1, 0.5], (-22, 0), (140, 80), [1, 0.5]), CREAM, align="right"),
    ])
    pause = screen_button("PauseButton", "PAUSE", rect([0, 0], (140, 70), (200, 90), [0.5, 0.5]), "OnTapPause")
    pause["components"].append(back_key(press(path("PauseButton")), priority=0))
    return [pause, counter, clock, player_health()]


def player_health():
    # Beside the clock from the first bite on: what the animals have left of
    # the hunter (the player's health fills it and shows it).
    return node("PlayerHealth", [rect([0.5, 0], (330, 70), (340, 90), [0.5, 0.5]), image(BAR, "rounded_rect", 18)], [
        text("Caption", "HEALTH", 26, rect([0, 0.5], (22, 0), (110, 60), [0, 0.5]), MUTED, align="left"),
        node("Track", [rect([1, 0.5], (-22, 0), (180, 28), [1, 0.5]), image([0, 0, 0, 0.5], "rounded_rect", 12,
                                                                           raycast_target=False)]),
        node("Fill", [rect([1, 0.5], (-22, 0), (180, 28), [1, 0.5]),
                      image(DANGER[0], "rounded_rect", 12, fill_method="horizontal", fill_amount=1,
                            raycast_target=False)]),
    ], shown=False)


def hit_message():
    """The hit message under the clock, its five zone pictures, the coin
    text, and the rifle kit's kill score below them."""
    pictures = [node(name, [stretch(), image(color, "rounded_rect", 20)],
                     [text("Label", caption, 56, stretch(8), CREAM)], shown=False)
                for name, caption, color in ZONES]
    hit = node("HitText", [rect([0.5, 0], (0, 205), (640, 96), [0.5, 0.5]), label("", 56, AMBER)], pictures,
               shown=False)
    coins = text("ScoreText", "", 50, rect([0.5, 0], (0, 295), (400, 70), [0.5, 0.5]), GREEN, shown=False)
    kill_score = text("KillScore", "", 40, rect([0.5, 0], (0, 365), (600, 60), [0.5, 0.5]), CREAM, shown=False)
    return [hit, coins, kill_score]


MAP_MARKS = 12  # more than any hunt puts on the map
MAP_SIZE = 280


def hunt_map():
    """The small map at the lower left: the player at its centre looking up
    it (the view's wedge), a mark per living animal, and MAP beside it to
    hide and show it."""
    half = MAP_SIZE / 2
    marks = [node("Mark%d" % i, [rect([0.5, 0.5], (0, 0), (18, 18), [0.5, 0.5]),
                                 image([1.0, 0.35, 0.25, 1], "circle", raycast_target=False)], shown=False)
             for i in range(MAP_MARKS)]
    panel = node("HuntMap", [rect([0, 1], (40 + half, -40 - half), (MAP_SIZE, MAP_SIZE), [0.5, 0.5]),
                             image([0.03, 0.05, 0.03, 0.7], "circle", raycast_target=False)], [
        node("Rim", [stretch(), image([1, 1, 1, 0.35], "ring", 0.02, raycast_target=False)]),
        node("View", [rect([0.5, 0.5], (0, -half / 2), (10, half), [0.5, 0.5]),
                      image([1, 1, 1, 0.3], raycast_target=False)]),
        node("Marks", [stretch()], marks),
        node("Player", [rect([0.5, 0.5], (0, 0), (24, 24), [0.5, 0.5]), image(GREEN, "circle", raycast_target=False)]),
    ])
    toggle = button("MapButton", "MAP", rect([0, 1], (40 + MAP_SIZE + 90, -75), (150, 70), [0.5, 0.5]),
                    [bind(path("MapButton"), "HuntMap", "Toggle")], SECONDARY[0], SECONDARY[1], font=30)
    toggle["components"].append({"type": "HuntMap", "map": path("HuntMap"),
                                 "marks": [path("HuntMap", "Marks", "Mark%d" % i) for i in range(MAP_MARKS)],
                                 "range": 150, "radius": half - 12})
    return [panel, toggle]


def blood():
    # A red veil over the view while the player is hurt.
    return node("BloodImage", [stretch(), image([0.7, 0.02, 0.02, 0.3], raycast_target=False)],
                shown=False)


def story():
    panel = node("GoodJobPanel", [rect([0.5, 0.5], (0, 170), (1100, 120), [0.5, 0.5]), image(BAR, "rounded_rect", 24)],
                 shown=False)
    typed = text("GoodJobText", "", 48, rect([0.5, 0.5], (0, 170), (1040, 110), [0.5, 0.5]), AMBER, shown=False,
                 wrap=True)
    return [panel, typed]


def tutorial():
    hints = []
    for i, (where, mouse, touch) in enumerate(HINTS):
        words = text("Label", mouse, 36, stretch(12), CREAM, wrap=True)
        if touch:
            words["components"].append({"type": "DeviceWords", "mouse": mouse, "touch": touch})
        hints.append(node("Hint%d" % i, [where, image(BAR, "rounded_rect", 20)], [words], shown=False))
    return node("Tutorial", [stretch(), {"type": "TutorialHandler",
                                         "TutorialObjects": [path("Tutorial", "Hint%d" % i) for i in range(5)]}],
                hints)


def objective_panel():
    # The level briefing types the level's quarry, kills and time limit here,
    # each level's words from the level table.
    briefing = text("Briefing", "", 40, rect([0.5, 0.5], (0, -50), (880, 240), [0.5, 0.5]), CREAM, wrap=True)
    briefing["components"].append({"type": "TypingText", "DlgBar_Text": path("ObjectivePanel", "Card", "Briefing"),
                                   "Briefings": [levels.briefing(l) for l in range(levels.LEVEL_COUNT)]})
    # On an organ level, the organ it wants, shown from the start.
    organ = text("Organ", "", 40, rect([0.5, 0.5], (0, 98), (880, 56), [0.5, 0.5]), AMBER, shown=False)
    ok = screen_button("OkButton", "OK", rect([0.5, 1], (0, -90), (300, 100), [0.5, 0.5]), "OnObjectiveOk", PRIMARY)
    return modal("ObjectivePanel", "OBJECTIVE", AMBER, (1000, 560), [briefing, organ, ok], shown=True, main="OkButton")


def pause_panel():
    buttons = [screen_button(name, caption, rect([0.5, 0], (0, 210 + 130 * i), (420, 100), [0.5, 0.5]), op, look)
               for i, (name, caption, op, look) in enumerate([("ResumeButton", "RESUME", "OnTapResume", PRIMARY),
                                                              ("RestartButton", "RESTART", "OnTapRestart", SECONDARY),
                                                              ("HomeButton", "HOME", "OnTapHome", SECONDARY)])]
    return modal("PausedPanel", "PAUSED", CREAM, (640, 560), buttons, main="ResumeButton",
                 extra=[{"type": "onenablefailsuccess", "isInterstitial": False},
                        back_key(press(path("PausedPanel", "Card", "ResumeButton")), priority=2)])


def success_panel():
    kids = [text("Message", "The quarry is down. The next hunt is open.", 38,
                 rect([0.5, 0.5], (0, -30), (820, 120), [0.5, 0.5]), CREAM, wrap=True)]
    kids += button_row(90, ("HomeButton", "HOME", "OnTapHome", SECONDARY),
                       ("RestartButton", "RESTART", "OnTapRestart_Success", SECONDARY),
                       ("NextButton", "NEXT", "OnTapNext", PRIMARY))
    return modal("SuccessPanel", "LEVEL COMPLETE", GREEN, (1100, 520), kids, main="NextButton",
                 extra=[{"type": "onenablefailsuccess", "isInterstitial": True}])


def failed_panel():
    # Why the hunt failed, and on an organ level the organ it wants.
    kids = [text("Reason", "", 50, rect([0.5, 0.5], (0, -95), (820, 64), [0.5, 0.5]), AMBER),
            text("Message", "The hunt is over. Try again?", 38, rect([0.5, 0.5], (0, -25), (820, 60), [0.5, 0.5]),
                 CREAM, wrap=True),
            text("Organ", "", 34, rect([0.5, 0.5], (0, 40), (820, 50), [0.5, 0.5]), CREAM, shown=False)]
    kids += button_row(90, ("HomeButton", "HOME", "OnTapHome", SECONDARY),
                       ("RestartButton", "RESTART", "OnTapRestart", PRIMARY))
    return modal("FailedPanel", "LEVEL FAILED", RED, (900, 520), kids, main="RestartButton",
                 extra=[{"type": "onenablefailsuccess", "isInterstitial": True}])


def time_up():
    # Above the failed panel's card when the clock runs out.
    return node("TimeUp", [rect([0.5, 0.5], (0, -350), (620, 110), [0.5, 0.5]), image(DANGER[0], "rounded_rect", 24),
                           MODAL],
                [text("Label", "TIME UP", 64, stretch(8), CREAM)], shown=False)


def loading_panel():
    bar = node("Bar", [rect([0.5, 0.5], (0, 40), (900, 36), [0.5, 0.5]), image(BAR, "rounded_rect", 18)], [
        node("Fill", [stretch(4), image(AMBER, "rounded_rect", 14, fill_method="horizontal", fill_amount=0,
                                        raycast_target=False)])])
    return node("LoadingPanel", [stretch(), image([0.03, 0.04, 0.03, 1]), back_key(priority=3), MODAL],
                [text("Title", "LOADING", 64, rect([0.5, 0.5], (0, -60), (800, 100), [0.5, 0.5]), CREAM), bar],
                shown=False)


def screen_controller():
    return node(SCREEN, tag="GameController", components=[{
        "type": "GamePlay_UI_Handler_B",
        "successPanel": path("SuccessPanel"),
        "failedPanel": path("FailedPanel"),
        "pausedPanel": path("PausedPanel"),
        "loadingPanel": path("LoadingPanel"),
        "BloodImage": path("BloodImage"),
        "UICanvas": CANVAS,
        "ObjectivePanel": path("ObjectivePanel"),
        "GunsModel": player.rifle_models(),
        "DummyGuns": player.dummy_rifles(),
        "GunsBolt": player.rifle_bolts(),
        "hitText": path("HitText"),
        "ScoreText": path("ScoreText"),
        "HuntedAnimal": path("KillCounter", "Count"),
        "loadingimage": path("LoadingPanel", "Bar", "Fill"),
        "kills": list(levels.KILLS),
        "organs": [levels.organ_wanted(l) for l in range(levels.LEVEL_COUNT)],
        "OrganLine": path("ObjectivePanel", "Card", "Organ"),
        "FailReason": path("FailedPanel", "Card", "Reason"),
        "FailOrgan": path("FailedPanel", "Card", "Organ"),
        "story": STORY,
        "GoodJobText": path("GoodJobText"),
        "GoodJobPanel": path("GoodJobPanel"),
    }])


def objects(env="forest"):
    return [screen_controller()]


def canvas(env="forest"):
    widgets = (player.canvas_widgets() + environment.canvas_widgets() + hunt_map() + [blood()] + top_bar() +
               hit_message() +
               story() + [tutorial()] +
               [objective_panel(), pause_panel(), success_panel(), failed_panel(), time_up(), loading_panel()] +
               [report.widgets()])
    # The whole 1920x1080 layout is fitted into the window, so from 4:3 to
    # 21:9 and on a phone held sideways no widget runs into another.
    return node(CANVAS, [{"type": "ScreenRoot", "scaling": "fit", "reference_size": [1920, 1080]}], widgets)
