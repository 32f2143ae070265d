"""The thirty levels of the hunt: the one table every part of the hunt reads.

Levels 0 to 14 are single-quarry hunts spawned by the level controller;
levels 15 to 29 are missions, each spawning a mixed group from its own
layout. Per level: the time limit, the kills needed, what is spawned, the
briefing typed at the start and the objective line of the level lists.

The numbers are chosen so that a fair player wins every level with time to
spare while the game grows harder from 0 to 29: more kills, fewer seconds
per kill, the organ shots of 13 and 14, and the mixed groups of the missions
(the later missions repeat the early groups on a tighter clock). A level
never asks for more kills than it spawns.

    from hunt import levels
    levels.TIME_COUNT[3], levels.KILLS[3], levels.briefing(3)
"""

LEVEL_COUNT = 30
STANDARD_COUNT = 15
MISSION_COUNT = LEVEL_COUNT - STANDARD_COUNT

# Animal kinds: the name the briefings use and the template that is copied.
TEMPLATES = {
    "Stag": "templates/animals/stag.json",
    "Bear": "templates/animals/bear.json",
    "Deer": "templates/animals/deer.json",
    "Elephant": "templates/animals/elephant.json",
    "Boar": "templates/animals/boar.json",
    "Hippo": "templates/animals/hippo.json",
    "Lion": "templates/animals/lion.json",
    "Rhinoceros": "templates/animals/rhinoceros.json",
    "Zebra": "templates/animals/zebra.json",
    "Wolf": "templates/animals/wolf.json",
    "Pig": "templates/animals/pig.json",
    "Fox": "templates/animals/fox.json",
}

# The level controller's target templates, in level order for levels 0 to
# 12; level 13 hunts entry 0 (stags, brain shot), level 14 entry 1 (bears,
# heart shot).
TARGET_ANIMALS = ["Stag", "Bear", "Deer", "Elephant", "Boar", "Hippo", "Lion", "Rhinoceros", "Zebra", "Wolf",
                  "Rhinoceros", "Hippo", "Lion"]
# The entry of TARGET_ANIMALS each standard level hunts.
TARGET_ENTRY = list(range(len(TARGET_ANIMALS))) + [0, 1]
# The standard levels that offer the infrared view (its dress for the quarry
# is the level controller's DummyMaterials entry in this order).
INFRARED_LEVELS = [13, 14]


def target_animal(level):
    """The animal a standard level hunts."""
    return TARGET_ANIMALS[TARGET_ENTRY[level]]


# Targets spawned on the standard levels 0 to 14 (levels 0 to 4 draw from
# the first four spawn points, so they spawn at most four).
TARGET_COUNT = [2, 2, 3, 3, 3, 3, 3, 4, 4, 3, 4, 4, 4, 3, 3]

# The mixed group of each mission, in the order its briefing names them.
# Missions 23 to 29 repeat earlier groups on less time.
_GROUPS = {
    "A": [("Stag", 1), ("Bear", 1), ("Zebra", 1)],
    "B": [("Pig", 2), ("Deer", 1), ("Boar", 1)],
    "C": [("Elephant", 1), ("Fox", 2), ("Lion", 1), ("Wolf", 1)],
    "D": [("Rhinoceros", 2), ("Elephant", 2), ("Hippo", 2)],
    "E": [("Lion", 2), ("Stag", 2), ("Wolf", 1), ("Boar", 2)],
    "F": [("Deer", 1), ("Elephant", 2), ("Fox", 2), ("Zebra", 2), ("Lion", 1)],
    "G": [("Bear", 1), ("Boar", 2), ("Fox", 1), ("Wolf", 1), ("Zebra", 1), ("Lion", 1)],
    "H": [("Elephant", 2), ("Hippo", 1), ("Pig", 1), ("Rhinoceros", 1), ("Wolf", 1), ("Lion", 2), ("Boar", 1),
          ("Deer", 1)],
}
# Group of mission level 15 + m.
MISSION_GROUPS = [_GROUPS[g] for g in "ABCDEFGHCFEBGDH"]


def mission_target_count(m):
    return sum(n for _, n in MISSION_GROUPS[m])


# Kills needed per level index. A standard level asks for fewer kills than
# it spawns (the player may miss one); a mission asks for its whole group.
KILLS = [1, 1, 1, 2, 2, 2, 2, 2, 3, 2, 3, 3, 3, 1, 1] + [mission_target_count(m) for m in range(MISSION_COUNT)]

# Time limit in seconds per level index.
TIME_COUNT = [120, 120, 110, 150, 150, 140, 130, 120, 150, 140, 130, 120, 150, 90, 90,
              180, 200, 340, 240, 260, 280, 360, 320, 310, 240, 210, 140, 300, 190, 260]


def targets_spawned(level):
    """How many animals a level puts on the map."""
    return TARGET_COUNT[level] if level < STANDARD_COUNT else mission_target_count(level - STANDARD_COUNT)


# The briefing typed at the start of a level: first part, kills, animal
# part, time limit, last part on the standard levels; the mission text and
# the time limit on the missions. Every space is part of the text.
_STANDARD_BRIEFING = [
    ("Hunt down  ", " Stag that are showing on your map  With In ", " Seconds"),
    ("Hunt down  ", " Bear that are showing on your map  With In ", " Seconds"),
    ("Hunt down  ", " Deer that are showing on your map  With In ", " Seconds"),
    ("Hunt down  ", " Elephant that are showing on your map  With In ", "Seconds"),
    ("Hunt down", "Boar that are showing on your map  With In ", "Seconds"),
    ("Hunt down  ", " Hippo that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Lion that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Rhinoceros that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Zebra that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Wolf that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Rhinoceros that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Hippo that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Lion that are showing on your map With In ", " Seconds"),
    ("Hunt down  ", " Stags that are showing on your map With In ",
     " Seconds With A BRAIN SHOT by using Infrared Button."),
    ("Hunt down  ", " Bear that are showing on your map With In ",
     " Seconds With A HEART SHOT by using Infrared Button."),
]
_MISSION_TEXT = {
    "A": "Hunt down 1 Stag, 1 Bear and 1 Zebra that are showing on your map With In ",
    "B": "Hunt down 2 Pigs, 1 Deer and 1 Boar that are showing on your map With In ",
    "C": "Hunt down 1 Elephant, 2 Fox, 1 Lion and 1 Wolf that are showing on your map With In ",
    "D": "Hunt down 2 Rhinoceros, 2 Elephants and 2 Hippopotamus that are showing on your map With In ",
    "E": "Hunt down 2 Lion, 2 Stag, 1 Wolf and 2 Boar that are showing on your map With In ",
    "F": "Hunt down 1 Deer, 2 Elephant,2 Fox, 2 Zebra and 1 Lion that are showing on your map With In ",
    "G": "Hunt down 1 Bear, 2 Boar, 1 Fox, 1 Wolf, 1 Zebra and 1 Lion that are showing on your map With In ",
    "H": "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer that are showing on "
         "your map With In ",
}
# Level 29 names group H with a second space before "that".
_MISSION_BRIEFING = [_MISSION_TEXT[g] for g in "ABCDEFGHCFEBGD"] + [
    "Hunt down 2 Elephant, 1 Hippo, 1 Pig, 1 Rhino, 1 Wolf, 2 Lion, 1 Boar and 1 Deer  that are showing on "
    "your map With In "]


def _number(seconds):
    # A whole number of seconds shows without a decimal point.
    return str(int(seconds)) if float(seconds).is_integer() else repr(float(seconds))


def briefing(level):
    """The briefing of a level, exactly as it is typed."""
    t = _number(TIME_COUNT[level])
    if level < STANDARD_COUNT:
        first, animal, last = _STANDARD_BRIEFING[level]
        return first + str(KILLS[level]) + animal + t + last
    return _MISSION_BRIEFING[level - STANDARD_COUNT] + t + " Seconds"


# The organ levels: a kill by any other zone fails them. The screen names the
# organ before the hunt starts and on the failed panel.
ORGAN_LEVELS = {13: "Brain", 14: "Heart", 28: "Brain", 29: "Heart"}


def organ_wanted(level):
    """The zone tag an organ level must kill with, or "" for any."""
    return ORGAN_LEVELS.get(level, "")


# The objective line of the level lists for levels 0 to 14; missions keep
# whatever the list showed before.
OBJECTIVES = ["Aim for the Body", "Kill With Head Shot ", "Hunt The Deer With LUNGS Shot", "Hunt With a BRAIN SHOT",
              "Kill Bear With HEART SHOT", "Kill Hippo With HEAD SHOT", "Kill RHINO With HEAD SHOT",
              "Becarfull From Attack", "Kill ZEBRA With HEAD SHOT", "Kill Wolf With a HEAD SHOT", "", "", "", "", ""]

assert len(TARGET_COUNT) == STANDARD_COUNT and len(OBJECTIVES) == STANDARD_COUNT
assert len(TARGET_ENTRY) == STANDARD_COUNT and all(l < STANDARD_COUNT for l in INFRARED_LEVELS)
assert len(KILLS) == LEVEL_COUNT and len(TIME_COUNT) == LEVEL_COUNT and len(MISSION_GROUPS) == MISSION_COUNT
assert len(_MISSION_BRIEFING) == MISSION_COUNT
# Every level can be won: it asks for at least one kill and no more than it spawns.
assert all(1 <= KILLS[l] <= targets_spawned(l) and TIME_COUNT[l] > 0 for l in range(LEVEL_COUNT))
