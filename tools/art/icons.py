# Flat line icons for the game's buttons, each drawn around a centre point at a given size.
import math

from artlib import BOLD_FONT, star_points


def _rot(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def pencil(c, cx, cy, s, col, tip_col):
    """A pencil lying from bottom-left to top-right."""
    L, W = s * 0.95, s * 0.26
    x0 = cx - L / 2
    body = [(x0 + L * 0.22, cy - W / 2), (x0 + L * 0.86, cy - W / 2),
            (x0 + L, cy - W / 2), (x0 + L, cy + W / 2), (x0 + L * 0.22, cy + W / 2)]
    cap = [(x0 + L * 0.84, cy - W / 2), (x0 + L, cy - W / 2), (x0 + L, cy + W / 2), (x0 + L * 0.84, cy + W / 2)]
    wood = [(x0 + L * 0.22, cy - W / 2), (x0, cy), (x0 + L * 0.22, cy + W / 2)]
    lead = [(x0 + L * 0.08, cy - W * 0.18), (x0, cy), (x0 + L * 0.08, cy + W * 0.18)]
    c.polygon(_rot(body, cx, cy, -40), col)
    c.polygon(_rot(cap, cx, cy, -40), tip_col)
    c.polygon(_rot(wood, cx, cy, -40), tip_col)
    c.polygon(_rot(lead, cx, cy, -40), col)


def eraser(c, cx, cy, s, col, band_col):
    L, W = s * 0.9, s * 0.42
    body = [(cx - L / 2, cy - W / 2), (cx + L / 2, cy - W / 2), (cx + L / 2, cy + W / 2), (cx - L / 2, cy + W / 2)]
    band = [(cx - L / 2, cy - W / 2), (cx - L * 0.05, cy - W / 2), (cx - L * 0.05, cy + W / 2), (cx - L / 2, cy + W / 2)]
    c.polygon(_rot(body, cx, cy - s * 0.05, -35), col)
    c.polygon(_rot(band, cx, cy - s * 0.05, -35), band_col)
    c.line([(cx - s * 0.42, cy + s * 0.42), (cx + s * 0.42, cy + s * 0.42)], s * 0.06, col)


def mini_marks(c, cx, cy, s, col, faded=False):
    """A cell holding the nine pencil marks, the picture of 'all candidates'."""
    box = (cx - s / 2, cy - s / 2, cx + s / 2, cy + s / 2)
    c.rrect_ring(box, s * 0.16, max(1.5, s * 0.06), col)
    step = s * 0.27
    for i in range(9):
        x = cx + (i % 3 - 1) * step
        y = cy + (i // 3 - 1) * step
        c.text(str(i + 1), (x, y), s * 0.22, col if not faded else col[:3] + (90,), font=BOLD_FONT)


def badge(c, cx, cy, r, bg, fg, kind):
    c.ellipse((cx - r, cy - r, cx + r, cy + r), bg)
    k = r * 0.5
    w = r * 0.34
    if kind == "plus":
        c.line([(cx - k, cy), (cx + k, cy)], w, fg)
        c.line([(cx, cy - k), (cx, cy + k)], w, fg)
    else:
        c.line([(cx - k * 0.8, cy - k * 0.8), (cx + k * 0.8, cy + k * 0.8)], w, fg)
        c.line([(cx - k * 0.8, cy + k * 0.8), (cx + k * 0.8, cy - k * 0.8)], w, fg)


def turn_arrow(c, cx, cy, s, col, mirror=False):
    """A curved arrow: pointing left (undo) or, mirrored, right (redo)."""
    r = s * 0.36
    w = s * 0.12
    sign = -1 if mirror else 1
    # The arc runs over the top from the arrow head side round to the bottom.
    pts = []
    for i in range(31):
        a = math.radians(200 + 230 * i / 30)
        pts.append((cx + sign * r * math.cos(a) * -1, cy + r * math.sin(a) * 1))
    c.line(pts, w, col)
    hx, hy = pts[0]
    head = s * 0.24
    tri = [(hx - sign * head * 0.65, hy), (hx + sign * head * 0.5, hy - head * 0.65), (hx + sign * head * 0.5, hy + head * 0.65)]
    tri = _rot(tri, hx, hy, sign * 20)
    c.polygon(tri, col)


def house(c, cx, cy, s, col):
    w = s * 0.78
    roof = [(cx, cy - s * 0.46), (cx + w * 0.62, cy - s * 0.02), (cx - w * 0.62, cy - s * 0.02)]
    c.line(roof + [roof[0]], s * 0.1, col)
    body = [(cx - w * 0.4, cy - s * 0.08), (cx + w * 0.4, cy - s * 0.08), (cx + w * 0.4, cy + s * 0.42), (cx - w * 0.4, cy + s * 0.42)]
    c.polygon(body, col)
    c.polygon(roof, col)
    door = (cx - s * 0.09, cy + s * 0.12, cx + s * 0.09, cy + s * 0.42)
    return door


def gear(c, cx, cy, s, col, hole_col):
    r_out, r_body = s * 0.46, s * 0.35
    teeth = 8
    for i in range(teeth):
        a = 360 * i / teeth
        tw = s * 0.16
        pts = [(cx - tw / 2, cy - r_out), (cx + tw / 2, cy - r_out), (cx + tw / 2, cy), (cx - tw / 2, cy)]
        c.polygon(_rot(pts, cx, cy, a), col)
    c.ellipse((cx - r_body, cy - r_body, cx + r_body, cy + r_body), col)
    rh = s * 0.15
    c.ellipse((cx - rh, cy - rh, cx + rh, cy + rh), hole_col)


def bulb(c, cx, cy, s, col, glow_col):
    """A light bulb with its rays, the picture of 'hint'."""
    r = s * 0.27
    by = cy - s * 0.1
    for deg in (-60, -30, 0, 30, 60):
        a = math.radians(deg - 90)
        c.line([(cx + math.cos(a) * r * 1.35, by + math.sin(a) * r * 1.35),
                (cx + math.cos(a) * r * 1.7, by + math.sin(a) * r * 1.7)], s * 0.06, glow_col)
    c.ellipse((cx - r, by - r, cx + r, by + r), col)
    neck = [(cx - r * 0.62, by + r * 0.7), (cx + r * 0.62, by + r * 0.7), (cx + r * 0.45, cy + s * 0.24),
            (cx - r * 0.45, cy + s * 0.24)]
    c.polygon(neck, col)
    for i in range(2):
        y = cy + s * (0.29 + i * 0.09)
        c.line([(cx - r * 0.42, y), (cx + r * 0.42, y)], s * 0.055, col)
    c.line([(cx - r * 0.35, by - r * 0.1), (cx - r * 0.05, by - r * 0.55)], s * 0.06, glow_col)


def speaker(c, cx, cy, s, col, on=True, off_col=None):
    x = cx - s * 0.3
    body = [(x - s * 0.14, cy - s * 0.13), (x + s * 0.02, cy - s * 0.13), (x + s * 0.22, cy - s * 0.32),
            (x + s * 0.22, cy + s * 0.32), (x + s * 0.02, cy + s * 0.13), (x - s * 0.14, cy + s * 0.13)]
    c.polygon(body, col)
    if on:
        for rr in (0.2, 0.36):
            r = s * rr
            ox = x + s * 0.24
            c.arc((ox - r, cy - r, ox + r, cy + r), -48, 48, s * 0.075, col)
    else:
        k = s * 0.13
        ox, oy = cx + s * 0.22, cy
        xc = off_col or col
        c.line([(ox - k, oy - k), (ox + k, oy + k)], s * 0.08, xc)
        c.line([(ox - k, oy + k), (ox + k, oy - k)], s * 0.08, xc)


def clipboard(c, cx, cy, s, col, paper):
    w, h = s * 0.7, s * 0.86
    c.rrect((cx - w / 2, cy - h / 2 + s * 0.04, cx + w / 2, cy + h / 2), s * 0.08, col)
    c.rrect((cx - w / 2 + s * 0.07, cy - h / 2 + s * 0.11, cx + w / 2 - s * 0.07, cy + h / 2 - s * 0.07), s * 0.04, paper)
    c.rrect((cx - s * 0.16, cy - h / 2 - s * 0.02, cx + s * 0.16, cy - h / 2 + s * 0.1), s * 0.04, col)
    for i in range(3):
        y = cy - s * 0.14 + i * s * 0.18
        # a tick and a line per solved entry
        c.line([(cx - s * 0.22, y), (cx - s * 0.17, y + s * 0.05), (cx - s * 0.09, y - s * 0.05)], s * 0.05, col)
        c.line([(cx - s * 0.01, y), (cx + s * 0.21, y)], s * 0.06, col)


def star(c, cx, cy, s, col, outline=None, ow=0.0):
    if outline is not None:
        c.polygon(star_points(cx, cy + s * 0.03, s * 0.5, s * 0.25), outline)
        c.polygon(star_points(cx, cy + s * 0.03, s * 0.5 - ow * 1.6, s * 0.25 - ow * 0.8), col)
    else:
        c.polygon(star_points(cx, cy + s * 0.03, s * 0.5, s * 0.25), col)


def trash(c, cx, cy, s, col):
    w = s * 0.5
    c.rrect((cx - w * 0.55, cy - s * 0.36, cx + w * 0.55, cy - s * 0.26), s * 0.03, col)
    c.rrect((cx - w * 0.18, cy - s * 0.44, cx + w * 0.18, cy - s * 0.32), s * 0.03, col)
    body = [(cx - w * 0.45, cy - s * 0.2), (cx + w * 0.45, cy - s * 0.2), (cx + w * 0.36, cy + s * 0.42), (cx - w * 0.36, cy + s * 0.42)]
    c.polygon(body, col)


def grid_logo(c, x0, y0, size, colours, gap_ratio=0.08):
    """A tiny 3 x 3 board used beside the titles."""
    gap = size * gap_ratio
    cell = (size - 2 * gap) / 3
    for i in range(9):
        gx, gy = i % 3, i // 3
        x = x0 + gx * (cell + gap)
        y = y0 + gy * (cell + gap)
        c.rrect((x, y, x + cell, y + cell), cell * 0.22, colours[i % len(colours)])
