# Draws the game's application icon as PNGs at the usual theme sizes and as one SVG, from one description.
import os
import sys

from fontTools.pens.basePen import BasePen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.ttLib import TTFont
from PIL import Image, ImageChops, ImageDraw

from artlib import ACCENT, ACCENT_DARK, BOLD_FONT, CELL_BLUE, CELL_RED, CELL_YELLOW, INK, Canvas, save_png

# The sizes of the hicolor theme's fixed-size folders that launchers and software centres ask for.
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
# Every shape below is in units of this square; the PNGs scale it, the SVG uses it as its view box.
UNIT = 256


def shapes():
    """The icon as a list of ("rrect", box, radius, fill) and ("glyph", char, centre, ink height, fill):
    a blue tile holding a 3 x 3 board of pastel boxes, like the board's, with a given digit in the middle."""
    out = [("rrect", (8, 8, 248, 248), 52, (ACCENT, ACCENT_DARK))]
    x0 = y0 = 38
    size = 180
    gap = size * 0.08
    cell = (size - 2 * gap) / 3
    for i in range(9):
        gx, gy = i % 3, i // 3
        x, y = x0 + gx * (cell + gap), y0 + gy * (cell + gap)
        fill = CELL_YELLOW if i == 4 else (CELL_BLUE if i % 2 == 0 else CELL_RED)
        out.append(("rrect", (x, y, x + cell, y + cell), cell * 0.22, fill))
    out.append(("glyph", "9", (UNIT / 2, UNIT / 2), cell * 0.66, INK))
    return out


class _Contours(BasePen):
    """Collects a glyph's outline as polygons, curves flattened into short segments."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []

    def _moveTo(self, pt):
        self.contours.append([pt])

    def _lineTo(self, pt):
        self.contours[-1].append(pt)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.contours[-1][-1]
        for k in range(1, 17):
            t = k / 16
            u = 1 - t
            self.contours[-1].append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                           for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self.contours[-1][-1]
        for k in range(1, 17):
            t = k / 16
            u = 1 - t
            self.contours[-1].append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _closePath(self):
        pass


def glyph_outline(char):
    """The glyph of char in the bold face: its contours in font units (y up) and its ink box."""
    font = TTFont(BOLD_FONT)
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap()[ord(char)]
    pen = _Contours(glyph_set)
    glyph_set[name].draw(pen)
    svg = SVGPathPen(glyph_set)
    glyph_set[name].draw(svg)
    xs = [x for c in pen.contours for x, _ in c]
    ys = [y for c in pen.contours for _, y in c]
    return pen.contours, svg.getCommands(), (min(xs), min(ys), max(xs), max(ys))


def glyph_placement(ink, centre, height):
    """Scale and offsets that put a glyph's ink box, centred, at centre with the given height (y flipped)."""
    x0, y0, x1, y1 = ink
    k = height / (y1 - y0)
    dx = centre[0] - (x0 + x1) / 2 * k
    dy = centre[1] + (y0 + y1) / 2 * k
    return k, dx, dy


def hex_colour(c):
    return "#%02x%02x%02x" % c[:3]


def render_png(size):
    c = Canvas(size, size)
    f = size / UNIT
    for shape in shapes():
        if shape[0] == "rrect":
            _, (x0, y0, x1, y1), r, fill = shape
            c.rrect((x0 * f, y0 * f, x1 * f, y1 * f), r * f, fill)
        else:
            _, char, centre, height, fill = shape
            contours, _, ink = glyph_outline(char)
            k, dx, dy = glyph_placement(ink, centre, height)
            # Holes are contours inside contours: drawing each one with XOR leaves them open.
            mask = c.mask()
            for contour in contours:
                layer = Image.new("L", mask.size, 0)
                pts = [(c.s((x * k + dx) * f), c.s((dy - y * k) * f)) for x, y in contour]
                ImageDraw.Draw(layer).polygon(pts, fill=255)
                mask = ImageChops.logical_xor(mask.convert("1"), layer.convert("1")).convert("L")
            c.paint(mask, fill)
    return c.finish()


def render_svg():
    defs, body = [], []
    for shape in shapes():
        if shape[0] == "rrect":
            _, (x0, y0, x1, y1), r, fill = shape
            if isinstance(fill[0], tuple):
                gid = "g%d" % len(defs)
                defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
                            f'<stop offset="0" stop-color="{hex_colour(fill[0])}"/>'
                            f'<stop offset="1" stop-color="{hex_colour(fill[1])}"/></linearGradient>')
                paint = f"url(#{gid})"
            else:
                paint = hex_colour(fill)
            body.append(f'<rect x="{x0:.2f}" y="{y0:.2f}" width="{x1 - x0:.2f}" height="{y1 - y0:.2f}" '
                        f'rx="{r:.2f}" fill="{paint}"/>')
        else:
            _, char, centre, height, fill = shape
            _, path, ink = glyph_outline(char)
            k, dx, dy = glyph_placement(ink, centre, height)
            body.append(f'<path transform="matrix({k:.6f} 0 0 {-k:.6f} {dx:.3f} {dy:.3f})" '
                        f'fill-rule="evenodd" fill="{hex_colour(fill)}" d="{path}"/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{UNIT}" height="{UNIT}" viewBox="0 0 {UNIT} {UNIT}">\n'
            f'<defs>{"".join(defs)}</defs>\n' + "\n".join(body) + "\n</svg>\n")


def main(folder):
    for size in SIZES:
        rel = f"lumen-sudoku-{size}.png"
        save_png(render_png(size), os.path.join(folder, rel))
        print(f"{rel}: {size}x{size}")
    with open(os.path.join(folder, "lumen-sudoku.svg"), "w", encoding="utf-8") as fh:
        fh.write(render_svg())
    print("lumen-sudoku.svg")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "packaging/icons"))
