"""The two player rigs of the staged hunt.

Both are the hunt's own rifle rig (hunt.player): the first as it stands,
the second a copy under another name whose references into itself follow
the copy. Both start hidden under one node, the one a stage moves; the
objective handler shows the one the stored "Selection" names. The rifle's screen buttons drive both rifles,
so whichever rig is live answers them (the hidden one only mirrors the
same widget changes).
"""
import copy

from hunt import hud, player

RIGS = ("Player", "Player1")
# Both rigs stand under one node, the one a stage moves, so the live rig
# goes with it whichever the stored "Selection" names.
HUNTERS = "Hunters"
# Where each rig stands: the first at the clearing's edge, the second on
# the rise behind it.
STANDS = ([0, 0, 0], [-6, 0, -4])


def _renamed(v, old, new):
    # Object paths inside the rig: "Player" and "Player/...".
    if isinstance(v, str):
        return new + v[len(old):] if v == old or v.startswith(old + "/") else v
    if isinstance(v, list):
        return [_renamed(x, old, new) for x in v]
    if isinstance(v, dict):
        return {k: (x if k in ("name", "tag", "type") else _renamed(x, old, new)) for k, x in v.items()}
    return v


def _rig(name, stand):
    source = next(o for o in player.objects() if o["name"] == RIGS[0])
    rig = _renamed(copy.deepcopy(source), RIGS[0], name)
    rig["name"] = name
    rig["position"] = stand
    rig["shown"] = False
    return rig


def under_hunters(v):
    """References to either rig, as they read once the rigs stand under
    HUNTERS."""
    for name in RIGS:
        v = _renamed(v, name, HUNTERS + "/" + name)
    return v


def objects():
    """Both rigs under their common node, then the rest of the rifle chain
    (cameras, bullet time)."""
    rest = [o for o in player.objects() if o["name"] != RIGS[0]]
    rigs = [under_hunters(_rig(name, stand)) for name, stand in zip(RIGS, STANDS)]
    return [{"name": HUNTERS, "children": rigs}] + under_hunters(rest)


def _drive_both(widget):
    # A binding aimed at the first rig's rifle gets a twin for the second's.
    for comp in widget.get("components", []):
        for key, bindings in comp.items():
            if not key.startswith("on_") or not isinstance(bindings, list):
                continue
            twins = [_renamed(b, RIGS[0], RIGS[1]) for b in bindings
                     if isinstance(b, dict) and str(b.get("target", "")).startswith(RIGS[0] + "/")]
            comp[key] = bindings + twins
    for child in widget.get("children", []):
        _drive_both(child)


def canvas(under, over):
    """The hunt screen's canvas with the rifle buttons driving both rigs, the
    staged hunt's widgets `under` drawn first (below the hunt screen's
    panels) and those `over` last (above everything)."""
    shell = hud.canvas()
    _drive_both(shell)
    shell["children"] = under + shell.get("children", []) + over
    return shell
