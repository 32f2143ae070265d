#!/usr/bin/env python3
"""Checks the hunt's library graph as CMake wrote it (build/hunt_layers.txt).

The file's first line names the hunt's parts bottom first ("order:events;
animals;..."); each further line is a part and the libraries it links
("weapon:hs_hunt_events;hs_hunt_animals;hs_state;..."). The check fails on
a part that links a part above it, on a cycle among the parts, and (with
--sources) on a source file under hunt/PART/ that includes a part its own
does not reach through its links.
"""
import argparse
import pathlib
import re
import sys

PREFIX = "hs_hunt_"


def read_graph(path):
    order, links = [], {}
    for line in pathlib.Path(path).read_text().splitlines():
        if not line.strip():
            continue
        name, _, rest = line.partition(":")
        items = [x for x in rest.split(";") if x]
        if name == "order":
            order = items
        else:
            links[name] = [x[len(PREFIX):] for x in items if x.startswith(PREFIX)]
    return order, links


def find_cycle(links):
    """A list of parts that form a cycle, or None."""
    state, stack = {}, []

    def visit(part):
        state[part] = "open"
        stack.append(part)
        for nxt in links.get(part, []):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[part] = "done"
        return None

    for part in links:
        if part not in state:
            found = visit(part)
            if found:
                return found
    return None


def reach(links, part):
    seen, todo = set(), list(links.get(part, []))
    while todo:
        p = todo.pop()
        if p not in seen:
            seen.add(p)
            todo.extend(links.get(p, []))
    return seen


def check(order, links, sources=None):
    errors = []
    rank = {p: i for i, p in enumerate(order)}
    for part in order:
        if part not in links:
            errors.append(f"{PREFIX}{part} is in the order but CMake wrote no links for it")
    for part, linked in links.items():
        if part not in rank:
            errors.append(f"{PREFIX}{part} is not in the order")
            continue
        for other in linked:
            if other not in rank:
                errors.append(f"{PREFIX}{part} links {PREFIX}{other}, which is not in the order")
            elif rank[other] >= rank[part]:
                errors.append(f"{PREFIX}{part} links {PREFIX}{other}, which is above it")
    cycle = find_cycle(links)
    if cycle:
        errors.append("cycle: " + " -> ".join(PREFIX + p for p in cycle))
    if sources:
        include = re.compile(r'#\s*include\s+"hunt/(\w+)/')
        for part in order:
            allowed = reach(links, part) | {part}
            for f in sorted((pathlib.Path(sources) / "hunt" / part).glob("*.[ch]*")):
                for n, line in enumerate(f.read_text().splitlines(), 1):
                    m = include.search(line)
                    if m and m.group(1) in rank and m.group(1) not in allowed:
                        errors.append(f"{f}:{n}: includes hunt/{m.group(1)}/, which {PREFIX}{part} does not link")
    return errors


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("graph", help="the file CMake wrote (hunt_layers.txt)")
    ap.add_argument("--sources", help="the source tree, to check the hunt's includes against the links")
    args = ap.parse_args()
    order, links = read_graph(args.graph)
    if not order:
        print(f"{args.graph}: no order line", file=sys.stderr)
        return 1
    errors = check(order, links, args.sources)
    for e in errors:
        print(e, file=sys.stderr)
    if not errors:
        print("hunt layers: " + " < ".join(order))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
