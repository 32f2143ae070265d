"""Shared pieces of the scene generators: the object builder, the JSON layout
that reads and diffs well, and the write-or-check entry point.

Every generator is deterministic: the same code writes the same bytes, and
`--check` exits 1 when the checked-in scene differs from what the code makes.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"


def node(name, components=None, children=None, shown=True, **fields):
    """One scene object: name, components, children, and any of tag, layer,
    position, rotation, scale."""
    o = {"name": name}
    o.update(fields)
    if not shown:
        o["shown"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def dump(v, depth=0):
    # One line per value that fits, so the file reads and diffs well.
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + depth <= 150 or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (depth + 1)
    if isinstance(v, list):
        items = [pad + dump(x, depth + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"
    items = [pad + json.dumps(k) + ": " + dump(x, depth + 1) for k, x in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"


def render(objects, header):
    head = "".join("// " + line + "\n" for line in header.splitlines())
    return head + dump({"objects": objects}) + "\n"


def write_or_check(out, text, generator):
    """Writes `text` to `out`, or with --check reports whether it is stale."""
    out = Path(out)
    if "--check" in sys.argv:
        if not out.exists() or out.read_text() != text:
            print("%s is stale: run %s" % (out, generator), file=sys.stderr)
            return 1
        return 0
    out.write_text(text)
    return 0


# --- screen widgets ----------------------------------------------------------

def rect(anchor, pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A widget rectangle: anchored at `anchor` (0..1 of the parent), its
    `pivot` (default: the anchor) at `pos` canvas units from there."""
    return {"type": "WidgetRect", "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
            "pivot": list(pivot or anchor), "position": list(pos), "size": list(size)}


def stretch(inset=0):
    """A rectangle that fills its parent, `inset` canvas units in from each edge."""
    return {"type": "WidgetRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "position": [0, 0], "size": [-2 * inset, -2 * inset]}


def image(color, shape="rect", param=0, **extra):
    c = {"type": "WidgetImage", "color": list(color)}
    if shape != "rect":
        c["shape"] = shape
        c["shape_param"] = param
    c.update(extra)
    return c


def label(text, size, color, align="center", valign="middle", wrap=False, **extra):
    c = {"type": "TextLabel", "text": text, "font_size": size, "align": align, "valign": valign,
         "color": list(color), "wrap": wrap}
    c.update(extra)
    return c


def bind(target, component, operation, argument=None):
    """A button's or slider's call of a named operation."""
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def button(name, caption, where, on_click, base, ink, font=40, hover=1.25, press=0.7, shown=True, children=()):
    """A rounded push button with its caption as a child text, tinted
    brighter under the pointer and darker while held."""
    push = {"type": "PushButton", "highlighted_color": [hover, hover, hover, 1], "pressed_color": [press, press, press, 1],
            "disabled_color": [0.6, 0.6, 0.6, 0.7], "on_click": list(on_click)}
    kids = [node("Label", [stretch(10), label(caption, font, ink)])] + list(children)
    return node(name, [where, image(base, "rounded_rect", 16), push], kids, shown=shown)
