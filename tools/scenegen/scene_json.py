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


def load_fragment(path):
    """Objects kept as plain JSON next to a generator module."""
    return json.loads(Path(path).read_text())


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
