# Builds a contact sheet of the generated art: a mock main menu, a mock board and panels, and the atlas sheets.
import os
import plistlib
import sys

from PIL import Image, ImageDraw, ImageFont

# The game draws its digits with the system's DejaVu Sans Bold in place of forshutdown/ATILB__.TTF.
FONT_DIGITS = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
NAVY = (0, 33, 105)


class Atlases:
    def __init__(self, root, names):
        self.frames = {}
        for rel in names:
            with open(os.path.join(root, rel), "rb") as fh:
                doc = plistlib.load(fh)
            sheet = Image.open(os.path.join(root, os.path.dirname(rel), doc["texture"])).convert("RGBA")
            for name, r in doc["frames"].items():
                self.frames[name] = sheet.crop((r["x"], r["y"], r["x"] + r["w"], r["y"] + r["h"]))

    def __getitem__(self, name):
        return self.frames[name]


def put(screen, img, x, y, anchor=(0.5, 0.5)):
    """Places an image the way the game does: (x, y) in bottom-up design units."""
    H = screen.size[1]
    left = int(round(x - img.size[0] * anchor[0]))
    top = int(round(H - y - img.size[1] * (1 - anchor[1])))
    screen.alpha_composite(img, (left, top))


def label(screen, text, x, y, size, colour=NAVY, font=CJK, anchor="mm"):
    d = ImageDraw.Draw(screen)
    d.text((x, screen.size[1] - y), text, font=ImageFont.truetype(font, size), fill=colour, anchor=anchor)


def main_menu(root, a):
    W, H = 640, 960
    s = Image.new("RGBA", (W, H))
    put(s, Image.open(os.path.join(root, "forshutdown/background.png")).convert("RGBA"), W / 2, H / 2)
    put(s, Image.open(os.path.join(root, "forshutdown/spr_game_title.png")).convert("RGBA"), W / 2, 0.78 * H)
    bar = a["bg_top.png"]
    put(s, bar, W / 2, bar.size[1] / 2)
    put(s, a["btn_data.png"], 0.7 * 64, bar.size[1] / 2)
    put(s, a["btn_evaluate.png"], W / 2, bar.size[1] / 2)
    put(s, a["btn_game_sound_on.png"], W - 0.7 * 64, bar.size[1] / 2)
    for key, fy in zip(["easy", "normal", "hard", "expert", "crazy"], [0.57, 0.49, 0.41, 0.33, 0.25]):
        put(s, a[f"btn_game_{key}.png"], W / 2, fy * H)
    return s


GIVEN = (38, 76, 132)
PLAYER = (0, 103, 50)
WRONG = (255, 0, 0)
PUZZLE = [
    "53..7....", "6..195...", ".98....6.", "8...6...3", "4..8.3..1", "7...2...6", ".6....28.", "...419..5", "....8..79",
]


def suffix(x, y):
    corners = {(0, 0): "corner_2.png", (2, 0): "corner_1.png", (0, 2): "corner_3.png", (2, 2): "corner_4.png"}
    return corners.get((x % 3, y % 3), "center.png")


def board(root, a):
    W, H = 640, 960
    s = Image.new("RGBA", (W, H))
    put(s, Image.open(os.path.join(root, "forshutdown/background.png")).convert("RGBA"), W / 2, H / 2)
    bar = a["bg_top.png"]
    T = bar.size[1]
    put(s, bar, W / 2, H - T / 2)
    put(s, a["btn_Home.png"], 38, H - T + 32)
    put(s, a["btn_setUp.png"], 606, H - T + 32)
    put(s, a["btn_hint.png"], 534, H - T + 32)
    label(s, "入门级", 80, H - T / 2, 36, anchor="lm")
    label(s, "03:27", 470, H - T / 2, 36, anchor="rm")
    top = H - T - 2 - 8
    digits = ImageFont.truetype(FONT_DIGITS, 50)
    marks = ImageFont.truetype(FONT_DIGITS, 18)
    sel = (4, 4)
    for x in range(9):
        for y in range(9):
            box = x // 3 + (y // 3) * 3
            prefix = "bg_red_" if box % 2 else "bg_blue_"
            if x == sel[0] or y == sel[1] or box == 4:
                prefix = "bg_green_"
            if PUZZLE[x][y] == "5" or (x, y) == (2, 1):
                prefix = "bg_yellow_"
            cell = a[prefix + suffix(x, y)].copy()
            w, h = cell.size
            d = ImageDraw.Draw(cell)
            ch = PUZZLE[x][y]
            if ch != ".":
                d.text((w / 2, h / 2), ch, font=digits, fill=GIVEN, anchor="mm")
            elif (x, y) == (2, 1):
                d.text((w / 2, h / 2), "5", font=digits, fill=WRONG, anchor="mm")
            elif (x + y) % 5 == 0:
                d.text((w / 2, h / 2), "4", font=digits, fill=PLAYER, anchor="mm")
            elif (x + y) % 3 == 0:
                for k in (1, 2, 6, 9):
                    mx = w * (0.2 + 0.3 * ((k - 1) % 3))
                    my = h * (0.2 + 0.3 * ((k - 1) // 3))
                    d.text((mx, my), str(k), font=marks, fill=(0, 0, 0), anchor="mm")
            cx = W * 0.5 + (x - 4) * (w + 3) + (x // 3 - 1) * 5
            cy = top - y * (h + 3) - (y // 3) * 5 - h * 0.5
            put(s, cell, cx, cy)
            if (x, y) == sel:
                put(s, a["bg_select_frame_" + suffix(x, y)], cx, cy)
    cellH = 66
    baseY = H - T - (cellH + 3) * 9 - 21
    pen = a["btn_pen_normal.png"]
    penY = baseY - pen.size[1] * 0.5
    for name, fx in (("btn_pen_select.png", 0.171875), ("btn_sign_all.png", 0.390625),
                     ("btn_sign_delete.png", 0.6171875), ("btn_eraser_normal.png", 0.8359375)):
        put(s, a[name], W * fx, penY)
    sepY = baseY - a["btn_eraser_normal.png"].size[1] * 1.1
    put(s, a["bg_separate_line.png"], W / 2, sepY)
    step = a["btn_back.png"].size[1]
    xs = [0.215625, 0.3625, 0.503125, 0.6484375, 0.7890625, 0.290625, 0.434375, 0.58125, 0.7234375]
    rowTwo = 0
    for k in range(9):
        y = sepY - (k // 5 + 0.65) * step
        put(s, a[f"btn_num_{k + 1}_{'select' if k == 4 else 'normal'}.png"], W * xs[k], y)
        rowTwo = y
    put(s, a["btn_back.png"], W * 0.0734375, rowTwo)
    put(s, a["btn_advance.png"], W * 0.9265625, rowTwo)
    return s


def result_panel(root, a):
    W, H = 640, 960
    s = Image.new("RGBA", (W, H))
    put(s, Image.open(os.path.join(root, "forshutdown/background.png")).convert("RGBA"), W / 2, H / 2)
    put(s, Image.open(os.path.join(root, "forshutdown/bg_game_end.png")).convert("RGBA"), W / 2, H * 0.3, (0.5, 0))
    for j, dx in enumerate((-128, 0, 128)):
        put(s, a["spr_start_full.png" if j < 2 else "spr_start_empty.png"], W / 2 + dx, 560 + H * 0.3)
    label(s, "入门级", W / 2, 460 + H * 0.3, 36)
    label(s, "时间：    07:12", W / 2, 405 + H * 0.3, 36)
    for text, fy in (("再来一局", 300), ("主菜单", 190), ("评论", 90)):
        put(s, a["btn_end_long.png"], W / 2, fy + H * 0.3)
        label(s, text, W / 2, fy + H * 0.3 + 2, 30)
    return s


def record_list(root, a):
    W, H = 640, 960
    s = Image.new("RGBA", (W, H))
    put(s, Image.open(os.path.join(root, "forshutdown/background.png")).convert("RGBA"), W / 2, H / 2)
    put(s, a["spr_prompt_pass_record_cn.png"], W / 2, 0.96 * H)
    for fx, text in ((0.3, "返回"), (0.7, "编辑")):
        put(s, a["btn_end_short.png"], fx * W, 0.92 * H - 40)
        label(s, text, fx * W, 0.92 * H - 38, 40)
    pan = Image.open(os.path.join(root, "forshutdown/bg_load_game.png")).convert("RGBA")
    put(s, pan, W / 2, H / 2)
    ph = pan.size[1]
    b = H / 2 - ph / 2
    for x, t in ((95, "级别"), (275, "耗时"), (440, "时间")):
        label(s, t, x, b + 0.92 * ph, 36)
    rows = [("入门级", "05:12", "2024-05-01", "20:13"), ("困难级", "21:40", "2024-05-03", "08:02"),
            ("疯狂级", "58:09", "2024-05-07", "22:47")]
    top = b + 26 + 520
    for i, (lvl, spend, day, hour) in enumerate(rows):
        y0 = top - 80 * (i + 1)
        if i == 1:
            put(s, a["spr_select_prompt.png"], 0, y0 + 3, (0, 0))
        label(s, lvl, 95, y0 + 40, 36)
        label(s, spend, 250, y0 + 40, 36)
        label(s, day, 440, y0 + 0.66 * 80, 30)
        label(s, hour, 440, y0 + 0.33 * 80, 30)
        put(s, a["btn_del.png"], 440 + 0.8 * 150, y0 + 40)
    put(s, a["spr_line.png"], W / 2, b + ph / 2)
    return s


def checker(size, tile=16):
    img = Image.new("RGBA", size, (150, 158, 168, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], tile):
        for x in range(0, size[0], tile):
            if (x // tile + y // tile) % 2:
                d.rectangle([x, y, x + tile - 1, y + tile - 1], fill=(128, 136, 146, 255))
    return img


def main(root, out):
    a = Atlases(root, ["gameFirstScene/gameFirstScene0.plist", "gameDecorate/gameDecorate0.plist",
                       "gameBtn/gameBtn0.plist"])
    screens = [main_menu(root, a), board(root, a), result_panel(root, a), record_list(root, a)]
    sheets = []
    for rel in ("gameBtn/gameBtn0.png", "gameDecorate/gameDecorate0.png", "gameFirstScene/gameFirstScene0.png"):
        img = Image.open(os.path.join(root, rel)).convert("RGBA")
        bbox = img.getbbox()
        img = img.crop((0, 0, img.size[0], bbox[3] + 2))
        bg = checker(img.size)
        bg.alpha_composite(img)
        sheets.append(bg)
    gap = 12
    width = 4 * 640 + 5 * gap
    height = gap + 960 + gap + sum(s.size[1] + gap for s in sheets)
    sheet = Image.new("RGBA", (width, height), (60, 66, 76, 255))
    for i, scr in enumerate(screens):
        sheet.alpha_composite(scr, (gap + i * (640 + gap), gap))
    y = 960 + 2 * gap
    x = gap
    for sh in sheets:
        sheet.alpha_composite(sh, (x, y))
        y += sh.size[1] + gap
    sheet.convert("RGB").save(out)
    print(f"preview: {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "Resources",
                  sys.argv[2] if len(sys.argv) > 2 else "/tmp/art_preview.png"))
