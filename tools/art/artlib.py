# Shared drawing, text, atlas packing and property-list helpers for the game's art scripts.
import math
import os
import plistlib

from PIL import Image, ImageDraw, ImageFilter, ImageFont

# Everything is drawn at SS times the final size and shrunk once, which gives
# smooth edges without relying on per-primitive anti-aliasing.
SS = 4

BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Screen texts and labels are drawn by the game in this navy, so every
# background the game writes on stays light.
NAVY = (0, 33, 105)
INK = (38, 76, 132)
ACCENT = (47, 128, 237)
ACCENT_DARK = (27, 92, 190)
WHITE = (255, 255, 255)

CELL_BLUE = (214, 232, 250)
CELL_RED = (250, 221, 219)
CELL_GREEN = (205, 240, 207)
CELL_YELLOW = (255, 238, 170)
SELECT_OUTLINE = (245, 140, 20)

LEVEL_COLOURS = [
    ((88, 196, 120), (52, 160, 88)),     # easy: green
    ((72, 156, 240), (40, 112, 210)),    # normal: blue
    ((250, 170, 60), (228, 128, 30)),    # hard: orange
    ((160, 110, 225), (120, 72, 196)),   # expert: purple
    ((240, 96, 96), (204, 56, 64)),      # crazy: red
]


def rounded_box(draw, box, r, fill, corners=None):
    """A rounded rectangle on a PIL draw; corners picks which of top-left, top-right,
    bottom-right, bottom-left are rounded (all when None)."""
    draw.rounded_rectangle(box, r, fill=fill)
    if corners is None or r <= 0:
        return
    x0, y0, x1, y1 = box
    squares = [(x0, y0, x0 + r, y0 + r), (x1 - r, y0, x1, y0 + r), (x1 - r, y1 - r, x1, y1), (x0, y1 - r, x0 + r, y1)]
    for keep_round, sq in zip(corners, squares):
        if not keep_round:
            draw.rectangle(sq, fill=fill)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a) if len(c) == 3 else tuple(c)


class Canvas:
    """An RGBA drawing surface in final-pixel units, rendered SS times larger."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))

    @staticmethod
    def s(v):
        return int(round(v * SS))

    def _box(self, box):
        x0, y0, x1, y1 = box
        return [self.s(x0), self.s(y0), self.s(x1) - 1, self.s(y1) - 1]

    def mask(self):
        return Image.new("L", self.img.size, 0)

    def paint(self, mask, fill):
        """Composites a colour, or a vertical (top, bottom) gradient, through an L mask."""
        if isinstance(fill, tuple) and len(fill) == 2 and isinstance(fill[0], tuple):
            top, bottom = rgba(fill[0]), rgba(fill[1])
            bbox = mask.getbbox()
            if not bbox:
                return
            grad = Image.new("RGBA", self.img.size, top)
            gd = ImageDraw.Draw(grad)
            y0, y1 = bbox[1], bbox[3]
            span = max(1, y1 - y0 - 1)
            for y in range(y0, y1):
                t = (y - y0) / span
                gd.line([(0, y), (self.img.size[0], y)],
                        fill=tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4)))
            layer = grad
        else:
            layer = Image.new("RGBA", self.img.size, rgba(fill))
        alpha = Image.new("L", self.img.size, 0)
        alpha.paste(layer.getchannel("A"), (0, 0), mask)
        layer.putalpha(alpha)
        self.img.alpha_composite(layer)

    def shape(self, draw_fn, fill):
        m = self.mask()
        draw_fn(ImageDraw.Draw(m))
        self.paint(m, fill)
        return m

    def rrect(self, box, r, fill, corners=None):
        return self.shape(lambda d: rounded_box(d, self._box(box), self.s(r), 255, corners), fill)

    def rrect_ring(self, box, r, width, fill, corners=None):
        """An outline of a rounded rectangle, drawn inside the box."""
        x0, y0, x1, y1 = box

        def draw(d):
            rounded_box(d, self._box(box), self.s(r), 255, corners)
            rounded_box(d, self._box((x0 + width, y0 + width, x1 - width, y1 - width)),
                        self.s(max(0, r - width)), 0, corners)
        return self.shape(draw, fill)

    def ellipse(self, box, fill):
        return self.shape(lambda d: d.ellipse(self._box(box), fill=255), fill)

    def ring(self, box, width, fill):
        x0, y0, x1, y1 = box

        def draw(d):
            d.ellipse(self._box(box), fill=255)
            d.ellipse(self._box((x0 + width, y0 + width, x1 - width, y1 - width)), fill=0)
        return self.shape(draw, fill)

    def polygon(self, pts, fill):
        return self.shape(lambda d: d.polygon([(self.s(x), self.s(y)) for x, y in pts], fill=255), fill)

    def line(self, pts, width, fill, round_caps=True):
        def draw(d):
            sp = [(self.s(x), self.s(y)) for x, y in pts]
            d.line(sp, fill=255, width=self.s(width), joint="curve")
            if round_caps:
                rr = self.s(width) / 2
                for x, y in (sp[0], sp[-1]):
                    d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
        return self.shape(draw, fill)

    def arc(self, box, start, end, width, fill):
        """A stroked arc; angles in degrees, clockwise from 3 o'clock like PIL."""
        x0, y0, x1, y1 = box
        cx, cy, rx = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2
        steps = max(8, int(abs(end - start) / 4))
        pts = [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
                cy + rx * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
        return self.line(pts, width, fill)

    def shadow(self, mask, offset=(0, 3), blur=4, alpha=70):
        """Puts a soft shadow of a mask under everything drawn so far."""
        m = mask.filter(ImageFilter.GaussianBlur(self.s(blur)))
        shifted = Image.new("L", self.img.size, 0)
        shifted.paste(m, (self.s(offset[0]), self.s(offset[1])))
        shifted = shifted.point(lambda v: v * alpha // 255)
        layer = Image.new("RGBA", self.img.size, (0, 20, 60, 0))
        layer.putalpha(shifted)
        under = Image.alpha_composite(layer, self.img)
        self.img = under

    def text(self, text, center, size, fill, font=BOLD_FONT, bold=0.0, max_w=None):
        """Draws text with its ink box centred on a point; bold thickens thin faces."""
        img = text_mask(text, size, font, bold)
        if max_w is not None and img.size[0] > self.s(max_w):
            k = self.s(max_w) / img.size[0]
            img = img.resize((self.s(max_w), max(1, int(img.size[1] * k))), Image.LANCZOS)
        m = self.mask()
        m.paste(img, (self.s(center[0]) - img.size[0] // 2, self.s(center[1]) - img.size[1] // 2))
        self.paint(m, fill)
        return m

    def finish(self):
        small = self.img.convert("RGBa").resize((self.w, self.h), Image.LANCZOS)
        return small.convert("RGBA")


def font(path, size):
    return ImageFont.truetype(path, size, index=0)


def text_mask(text, size, path=BOLD_FONT, bold=0.0):
    """The exact ink of a text as an L image at SS scale."""
    f = font(path, int(round(size * SS)))
    sw = int(round(bold * SS))
    bbox = f.getbbox(text, stroke_width=sw)
    w, h = bbox[2] - bbox[0] + 4 * SS, bbox[3] - bbox[1] + 4 * SS
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).text((2 * SS - bbox[0], 2 * SS - bbox[1]), text, font=f, fill=255,
                           stroke_width=sw, stroke_fill=255)
    return m.crop(m.getbbox())


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


PADDING = 2


def pack(frames, width=1024):
    """Shelf-packs named images with PADDING px of clear space around each one.

    Returns (sheet, rects) where rects maps a name to (x, y, w, h)."""
    order = sorted(frames.items(), key=lambda kv: (-kv[1].size[1], -kv[1].size[0], kv[0]))
    rects = {}
    x = y = PADDING
    shelf_h = 0
    for name, img in order:
        w, h = img.size
        if w + 2 * PADDING > width:
            raise ValueError(f"{name} is wider than the sheet")
        if x + w + PADDING > width:
            x = PADDING
            y += shelf_h + PADDING
            shelf_h = 0
        rects[name] = (x, y, w, h)
        x += w + PADDING
        shelf_h = max(shelf_h, h)
    used_h = y + shelf_h + PADDING
    height = 1
    while height < used_h:
        height *= 2
    sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for name, img in frames.items():
        x, y, _, _ = rects[name]
        sheet.paste(img, (x, y))
    return sheet, rects


def write_atlas(folder, base, frames, width=1024):
    """Writes base.png and base.plist into folder; the plist names the texture and every frame rectangle."""
    os.makedirs(folder, exist_ok=True)
    sheet, rects = pack(frames, width)
    png_name = base + ".png"
    save_png(sheet, os.path.join(folder, png_name))
    doc = {
        "texture": png_name,
        "frames": {name: {"x": r[0], "y": r[1], "w": r[2], "h": r[3]} for name, r in rects.items()},
    }
    with open(os.path.join(folder, base + ".plist"), "wb") as fh:
        plistlib.dump(doc, fh, fmt=plistlib.FMT_XML, sort_keys=True)
    return sheet, rects


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, "PNG", optimize=True)
