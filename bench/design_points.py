#!/usr/bin/env python3
"""Window pixels of nodes in a dump of the game's stage, for the window benchmarks.

Usage: design_points.py STAGE_JSON GAME_LOG WHAT...
WHAT is a tag path (T1/T2/..., found as the scripts' tap-tag finds it), "empty-cell N": the Nth
cell of the board (0 first, column by column) whose digit label is empty, or "list-row N": the row
of record N in the open list. Prints "X Y" per WHAT.
The log gives the drawing size and the banner band below the design area."""
import json
import re
import sys

tree = json.load(open(sys.argv[1]))
line = re.search(r"drawing (\d+) x (\d+) with \S+, banner band ([\d.]+)", open(sys.argv[2]).read())
w, h, band = int(line.group(1)), int(line.group(2)), float(line.group(3))


def find(node, tag):
    # As the scripts' tap-tag: depth first, topmost-drawn child first, hidden subtrees skipped.
    for child in reversed(node.get("children", [])):
        if not child.get("visible", True):
            continue
        if child.get("tag") == tag:
            return child
        found = find(child, tag)
        if found:
            return found
    return None


def empty_cells(node, out):
    # A cell is a sprite holding the digit label (tag 56) and the pencil-mark pane (tag 57).
    tags = {c.get("tag"): c for c in node.get("children", [])}
    if node.get("kind") == "sprite" and 56 in tags and 57 in tags:
        if tags[56]["rect"]["w"] == 0:
            out.append(node)
        return
    for child in node.get("children", []):
        empty_cells(child, out)


def list_row(node, number):
    if node.get("kind") == "scrollview":
        for row in node["children"][0].get("children", []):
            if row.get("tag") == number:
                return row
    for child in node.get("children", []):
        found = list_row(child, number)
        if found:
            return found
    return None


def pixels(node):
    # The engine's fit: the design area and the band below it, centred, one scale for both axes.
    design = tree["rect"]
    tall = design["h"] + band
    scale = min(w / design["w"], h / tall)
    tx = (w - design["w"] * scale) / 2
    ty = (h - tall * scale) / 2 + band * scale
    x = node["rect"]["x"] + node["rect"]["w"] / 2
    y = node["rect"]["y"] + node["rect"]["h"] / 2
    return round(x * scale + tx), round(h - (y * scale + ty))


args = sys.argv[3:]
i = 0
while i < len(args):
    if args[i] == "empty-cell":
        cells = []
        empty_cells(tree, cells)
        node = cells[int(args[i + 1])]
        i += 2
    elif args[i] == "list-row":
        node = list_row(tree, int(args[i + 1]))
        i += 2
    else:
        node = tree
        for tag in args[i].split("/"):
            node = find(node, int(tag))
        i += 1
    print(*pixels(node))
