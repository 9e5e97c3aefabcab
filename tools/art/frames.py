# Draws every sprite-atlas frame and every loose image of the game as PIL images.
from PIL import Image, ImageChops, ImageDraw

import icons
from artlib import (ACCENT, ACCENT_DARK, BOLD_FONT, CELL_BLUE, CELL_GREEN, CELL_RED, CELL_YELLOW, CJK_FONT, INK,
                    LEVEL_COLOURS, NAVY, SELECT_OUTLINE, WHITE, Canvas, rgba, rounded_box,
                    star_points)

CELL = 66
BOX_RADIUS = 17
CELL_RADIUS = 5

# The corner suffix names which corner of a 3 x 3 box the cell carries.
CELL_SHAPES = {
    "center.png": None,
    "corner_1.png": "top_right",
    "corner_2.png": "top_left",
    "corner_3.png": "bottom_left",
    "corner_4.png": "bottom_right",
}
CELL_COLOURS = {
    "bg_blue_": CELL_BLUE,
    "bg_red_": CELL_RED,
    "bg_green_": CELL_GREEN,
    "bg_yellow_": CELL_YELLOW,
}
CORNER_FLAGS = {  # PIL order: top-left, top-right, bottom-right, bottom-left
    "top_left": (True, False, False, False),
    "top_right": (False, True, False, False),
    "bottom_right": (False, False, True, False),
    "bottom_left": (False, False, False, True),
}

LEVEL_KEYS = ["easy", "normal", "hard", "expert", "crazy"]
LEVEL_CN = ["入门级", "进阶级", "困难级", "专家级", "疯狂级"]
LEVEL_EN = ["EASY", "NORMAL", "HARD", "EXPERT", "CRAZY"]


def darker(c, k=0.86):
    return tuple(int(v * k) for v in c[:3])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _cell_mask(c, inset, corner):
    """Mask of a cell square: small rounding everywhere, the box's big rounding on one corner."""
    box = c._box((inset, inset, CELL - inset, CELL - inset))
    small = c.mask()
    ImageDraw.Draw(small).rounded_rectangle(box, c.s(max(0, CELL_RADIUS - inset)), fill=255)
    if corner is None:
        return small
    big = c.mask()
    rounded_box(ImageDraw.Draw(big), box, c.s(max(0, BOX_RADIUS - inset)), 255, CORNER_FLAGS[corner])
    return ImageChops.darker(small, big)


def cell(fill, corner):
    c = Canvas(CELL, CELL)
    outer = _cell_mask(c, 0, corner)
    inner = _cell_mask(c, 1.2, corner)
    c.paint(outer, darker(fill, 0.88))
    c.paint(inner, (mix(fill, WHITE, 0.25), fill))
    return c.finish()


def select_frame(corner):
    c = Canvas(CELL, CELL)
    ring = ImageChops.subtract(_cell_mask(c, 0, corner), _cell_mask(c, 4, corner))
    c.paint(ring, SELECT_OUTLINE)
    return c.finish()


def cell_frames():
    out = {}
    for prefix, colour in CELL_COLOURS.items():
        for suffix, corner in CELL_SHAPES.items():
            out[prefix + suffix] = cell(colour, corner)
    for suffix, corner in CELL_SHAPES.items():
        out["bg_select_frame_" + suffix] = select_frame(corner)
    return out


def top_bar():
    c = Canvas(640, 88)
    # A deep blue bar: the clock and the level name on it are drawn in the labels' default white.
    c.rrect((0, 0, 640, 88), 0, ((52, 108, 196), (36, 84, 166)))
    c.rrect((0, 0, 640, 2), 0, (92, 148, 226))
    c.rrect((0, 86, 640, 88), 0, (24, 62, 132))
    return c.finish()


def _card_button(c, box, r, selected, shadow=True):
    m = c.rrect(box, r, (((84, 156, 245), ACCENT_DARK) if selected else (WHITE, (232, 241, 252))))
    if shadow:
        c.shadow(m, offset=(0, 2), blur=2.0, alpha=60)
    c.rrect_ring(box, r, 1.5, (ACCENT_DARK if selected else (168, 198, 234)))


def tool_button(kind, selected):
    w, h = 110, 56
    c = Canvas(w, h)
    _card_button(c, (4, 3, w - 4, h - 5), 14, selected)
    fg = WHITE if selected else INK
    cx, cy, s = w / 2, h / 2 - 1, 36
    if kind == "pen":
        icons.pencil(c, cx, cy, s, fg, (250, 196, 90) if not selected else (255, 224, 150))
    elif kind == "eraser":
        icons.eraser(c, cx, cy, s, fg, (240, 120, 130) if not selected else (255, 190, 196))
    else:
        icons.mini_marks(c, cx - 6, cy, 30, fg)
        badge_bg = (76, 186, 106) if kind == "all" else (228, 82, 82)
        icons.badge(c, cx + 17, cy + 10, 8.5, WHITE if selected else badge_bg,
                    badge_bg if selected else WHITE, "plus" if kind == "all" else "cross")
    return c.finish()


def number_button(n, selected):
    w, h = 84, 56
    c = Canvas(w, h)
    _card_button(c, (4, 3, w - 4, h - 5), 14, selected)
    c.text(str(n), (w / 2, h / 2 - 1), 34, WHITE if selected else INK)
    return c.finish()


def turn_button(redo):
    w, h = 64, 56
    c = Canvas(w, h)
    _card_button(c, (4, 3, w - 4, h - 5), 14, False)
    icons.turn_arrow(c, w / 2, h / 2 - 1, 34, INK, mirror=not redo)
    return c.finish()


def round_button(draw_icon):
    c = Canvas(64, 64)
    m = c.ellipse((5, 4, 59, 58), (WHITE, (232, 241, 252)))
    c.shadow(m, offset=(0, 2), blur=2.0, alpha=70)
    c.ring((5, 4, 59, 58), 1.5, (160, 194, 234))
    draw_icon(c, 32, 31)
    return c.finish()


def home_button():
    def draw(c, cx, cy):
        door = icons.house(c, cx, cy + 1, 30, INK)
        c.rrect(door, 1.5, WHITE)
    return round_button(draw)


def settings_button():
    return round_button(lambda c, cx, cy: icons.gear(c, cx, cy, 32, INK, WHITE))


def hint_button():
    return round_button(lambda c, cx, cy: icons.bulb(c, cx, cy + 1, 34, INK, (255, 196, 40)))


def records_button():
    return round_button(lambda c, cx, cy: icons.clipboard(c, cx, cy, 32, INK, WHITE))


def rate_button():
    return round_button(lambda c, cx, cy: icons.star(c, cx, cy, 34, (255, 196, 40), (224, 146, 20), 1.8))


def menu_sound_button(on):
    return round_button(lambda c, cx, cy: icons.speaker(c, cx + 2, cy, 34, INK, on, (220, 70, 70)))


def sound_toggle(on):
    w, h = 80, 60
    c = Canvas(w, h)
    track = (6, 12, 74, 48)
    m = c.rrect(track, 18, ((110, 212, 140), (60, 176, 96)) if on else ((222, 228, 238), (196, 205, 220)))
    c.shadow(m, offset=(0, 1.5), blur=1.5, alpha=60)
    kx = 56 if on else 24
    k = c.ellipse((kx - 15, 15, kx + 15, 45), (WHITE, (238, 243, 250)))
    c.shadow(k, offset=(0, 1.5), blur=1.5, alpha=50)
    icons.speaker(c, kx + 2.5, 30, 17, (60, 176, 96) if on else (150, 160, 178), on, (150, 160, 178))
    return c.finish()


def end_button(w):
    h = 80
    c = Canvas(w, h)
    box = (6, 6, w - 6, h - 10)
    m = c.rrect(box, 30, (WHITE, (220, 234, 251)))
    c.shadow(m, offset=(0, 3), blur=3.0, alpha=70)
    c.rrect_ring(box, 30, 2.2, (120, 170, 232))
    return c.finish()


def delete_badge():
    w, h = 64, 44
    c = Canvas(w, h)
    m = c.rrect((3, 3, w - 3, h - 5), 12, ((244, 96, 96), (214, 56, 60)))
    c.shadow(m, offset=(0, 1.5), blur=1.5, alpha=70)
    icons.trash(c, w / 2, h / 2 - 1, 26, WHITE)
    return c.finish()


def star_sprite(full):
    c = Canvas(100, 100)
    if full:
        m = c.polygon(star_points(50, 53, 47, 23), (224, 146, 20))
        c.shadow(m, offset=(0, 3), blur=3, alpha=80)
        c.polygon(star_points(50, 53, 41.5, 20), ((255, 224, 90), (255, 180, 30)))
        c.polygon(star_points(50, 53, 41.5, 20)[8:] + star_points(50, 53, 41.5, 20)[:3] + [(50, 53)],
                  (255, 255, 255, 60))
    else:
        # The empty star sits on the panel's pale header band, so it needs a darker rim than the band to read.
        c.polygon(star_points(50, 53, 47, 23), (138, 156, 186))
        c.polygon(star_points(50, 53, 41.5, 20), ((214, 222, 236), (196, 207, 226)))
    return c.finish()


def faded_line(w, h, colour, fade=60):
    c = Canvas(w, h)
    c.rrect((0, 0, w, h), h / 2, colour)
    img = c.finish()
    alpha = img.getchannel("A")
    ramp = Image.new("L", (w, h), 255)
    rd = ImageDraw.Draw(ramp)
    for x in range(fade):
        v = int(255 * (x + 1) / fade)
        rd.line([(x, 0), (x, h)], fill=v)
        rd.line([(w - 1 - x, 0), (w - 1 - x, h)], fill=v)
    img.putalpha(ImageChops.multiply(alpha, ramp))
    return img


# The record lists centre their one rule on the middle of the list panel, which the rows scroll across;
# so the frame is as tall as the space from there up to the header band, and its stroke is its top edge,
# where it underlines the header between the band and the rows' window.
HEADER_RULE_H = 464


def header_rule():
    img = Image.new("RGBA", (600, HEADER_RULE_H), (0, 0, 0, 0))
    img.paste(faded_line(600, 2, (150, 182, 222), fade=30), (0, 0))
    return img


def select_prompt():
    c = Canvas(640, 74)
    c.rrect((0, 0, 640, 74), 10, rgba(ACCENT, 56))
    c.rrect((0, 0, 6, 74), 0, rgba(ACCENT, 150))
    return c.finish()


def heading(text, w, h, size, font_path, bold):
    """A list title: the words with a short rule on either side."""
    c = Canvas(w, h)
    m = c.text(text, (w / 2, h / 2), size, NAVY, font=font_path, bold=bold, max_w=w - 90)
    bbox = m.getbbox()
    left, right = bbox[0] / 4, bbox[2] / 4
    c.line([(max(4, left - 44), h / 2), (left - 12, h / 2)], 3, (120, 160, 214))
    c.line([(right + 12, h / 2), (min(w - 4, right + 44), h / 2)], 3, (120, 160, 214))
    return c.finish()


def level_button(level, text, font_path, bold):
    w, h = 320, 68
    top, bottom = LEVEL_COLOURS[level]
    c = Canvas(w, h)
    box = (6, 4, w - 6, h - 8)
    m = c.rrect(box, 26, (mix(top, WHITE, 0.12), bottom))
    c.shadow(m, offset=(0, 3), blur=3, alpha=80)
    c.rrect((box[0] + 10, box[1] + 3, box[2] - 10, box[1] + 20), 9, (255, 255, 255, 46))
    c.text(text, (w / 2 - 34, (box[1] + box[3]) / 2), 30, WHITE, font=font_path, bold=bold, max_w=170)
    # Stars on the right tell how hard the level is at a glance.
    for i in range(5):
        cx = w - 92 + i * 15
        col = WHITE if i <= level else (255, 255, 255, 85)
        c.polygon(star_points(cx, (box[1] + box[3]) / 2 + 0.5, 8, 3.6), col)
    return c.finish()


# The screens centre the background, so it is drawn taller than the 960-unit layout: 1422 units cover
# a 9:20 phone (640 x 1422 design units). The middle 960 rows are what a 2:3 screen shows.
BACKGROUND_H = 1422


def background():
    c = Canvas(640, BACKGROUND_H)
    top = (BACKGROUND_H - 960) // 2
    c.rrect((0, 0, 640, BACKGROUND_H), 0, ((246, 250, 255), (224, 236, 250)))
    for (x, y, r, a) in ((40, 120, 190, 60), (600, 300, 150, 45), (90, 820, 170, 50), (560, 900, 120, 40),
                         (520, -130, 160, 45), (120, 1080, 150, 45)):
        c.ellipse((x - r, top + y - r, x + r, top + y + r), (255, 255, 255, a))
    return c.finish()


def panel(w, h, header_h, bottom=14):
    """A card with a header band; bottom is the clear margin under the card, which also limits its shadow."""
    c = Canvas(w, h)
    box = (14, 10, w - 14, h - bottom)
    m = c.rrect(box, 30, (WHITE, (246, 250, 255)))
    if bottom >= 14:
        c.shadow(m, offset=(0, 4), blur=6, alpha=80)
    else:
        c.shadow(m, offset=(0, 1.5), blur=bottom / 3, alpha=80)
    c.rrect((box[0] + 10, box[1] + 10, box[2] - 10, box[1] + header_h), 22, ((226, 239, 253), (209, 228, 250)))
    c.rrect_ring(box, 30, 2.5, (150, 188, 232))
    return c.finish()


def title(text, font_path, bold, size):
    w, h = 560, 200
    c = Canvas(w, h)
    colours = [(120, 176, 240), (244, 150, 150), (120, 176, 240), (244, 150, 150), (250, 196, 80),
               (244, 150, 150), (120, 176, 240), (244, 150, 150), (120, 176, 240)]
    logo = 124
    lx, ly = 22, (h - logo) / 2
    icons.grid_logo(c, lx, ly, logo, colours)
    c.text("9", (lx + logo / 2, ly + logo / 2), 30, WHITE)
    text_cx = lx + logo + (w - lx - logo) / 2
    m = c.text(text, (text_cx, h / 2), size, NAVY, font=font_path, bold=bold, max_w=w - logo - 60)
    c.shadow(m, offset=(0, 4), blur=3, alpha=60)
    return c.finish()


def game_first_scene_frames():
    out = {
        "btn_data.png": records_button(),
        "btn_evaluate.png": rate_button(),
        "btn_game_sound_on.png": menu_sound_button(True),
        "btn_game_sound_off.png": menu_sound_button(False),
    }
    for i, key in enumerate(LEVEL_KEYS):
        out[f"btn_game_{key}.png"] = level_button(i, LEVEL_CN[i], CJK_FONT, 0.9)
    return out


def game_decorate_frames():
    out = cell_frames()
    out.update({
        "bg_top.png": top_bar(),
        "bg_separate_line.png": faded_line(600, 4, (132, 170, 220)),
        "spr_start_full.png": star_sprite(True),
        "spr_start_empty.png": star_sprite(False),
        "spr_line.png": header_rule(),
        "spr_select_prompt.png": select_prompt(),
        "spr_prompt_pass_record_cn.png": heading("解题记录", 400, 60, 40, CJK_FONT, 1.0),
    })
    return out


def game_btn_frames():
    out = {}
    for kind, normal, sel in (("pen", "btn_pen_normal.png", "btn_pen_select.png"),
                              ("clear", "btn_sign_delete.png", "btn_sign_delete_select.png"),
                              ("all", "btn_sign_all.png", "btn_sign_all_select.png"),
                              ("eraser", "btn_eraser_normal.png", "btn_eraser_select.png")):
        out[normal] = tool_button(kind, False)
        out[sel] = tool_button(kind, True)
    for n in range(1, 10):
        out[f"btn_num_{n}_normal.png"] = number_button(n, False)
        out[f"btn_num_{n}_select.png"] = number_button(n, True)
    out.update({
        "btn_back.png": turn_button(False),
        "btn_advance.png": turn_button(True),
        "btn_Home.png": home_button(),
        "btn_setUp.png": settings_button(),
        "btn_hint.png": hint_button(),
        "btn_sound_on.png": sound_toggle(True),
        "btn_sound_off.png": sound_toggle(False),
        "btn_end_short.png": end_button(220),
        "btn_end_long.png": end_button(320),
        "btn_del.png": delete_badge(),
    })
    return out


def loose_images():
    """Images the game loads as files, keyed by their path under Resources/."""
    out = {
        "forshutdown/background.png": background(),
        "forshutdown/spr_game_title.png": title("数独", CJK_FONT, 2.2, 118),
        "GameTypeSelect/spr_game_title.png": title("Sudoku", BOLD_FONT, 0.0, 92),
        # The settings panel puts its sound row 6 % of the card's height above its foot, so the card
        # reaches almost to the image's lower edge to keep that row inside it.
        "forshutdown/bg_game_end.png": panel(640, 600, 74, bottom=5),
        "forshutdown/bg_load_game.png": panel(640, 640, 84),
        "forshutdown/spr_prompt_pass_record_en.png": heading("Solved puzzles", 400, 60, 32, BOLD_FONT, 0.0),
    }
    for i, key in enumerate(LEVEL_KEYS):
        out[f"GameTypeSelect/btn_game_{key}.png"] = level_button(i, LEVEL_EN[i], BOLD_FONT, 0.0)
    return out
