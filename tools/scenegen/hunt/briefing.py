"""Scene objects of the hunt: the level briefing, typed into the objective
popup's text when the hunt starts (it also sets the time scale back to 1
after the hunt timer held it still)."""
from scene_json import node

# The objective popup's text, on the hunt screen's canvas.
BRIEFING_TEXT = "Canvas/ObjectivePanel/Card/Briefing"
# Seconds of game time per letter: a briefing of about eighty letters
# types out in under three seconds, before a player has read the title.
TIME_PAUSE = 0.03


def objects(env="forest", text=BRIEFING_TEXT):
    return [node("LevelBriefing", [{"type": "TypingText", "TimePause": TIME_PAUSE, "DlgBar_Text": text}])]
