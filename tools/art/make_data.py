# Copies the board font with its licence and writes the per-level star time limits.
import os
import plistlib
import shutil
import sys

FONT_SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
LICENCE_SOURCE = "/usr/share/doc/fonts-dejavu-core/copyright"

# Minutes per level (Easy .. Crazy): at most the first earns three stars, at most the second two.
STAR_LIMITS = [(5, 10), (8, 15), (12, 25), (20, 40), (30, 60)]


def main(root):
    folder = os.path.join(root, "forshutdown")
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(FONT_SOURCE, os.path.join(folder, "ATILB__.TTF"))
    with open(LICENCE_SOURCE, encoding="utf-8") as src:
        licence = src.read()
    with open(os.path.join(folder, "ATILB__.LICENSE.txt"), "w", encoding="utf-8") as dst:
        dst.write("forshutdown/ATILB__.TTF is DejaVu Sans Bold (" + os.path.basename(FONT_SOURCE)
                  + ") from Debian's fonts-dejavu-core, copied unchanged under the file name the game loads.\n\n")
        dst.write(licence)
    limits = {}
    for level, (three, two) in enumerate(STAR_LIMITS):
        limits[f"{level}_3"] = str(three)
        limits[f"{level}_2"] = str(two)
    with open(os.path.join(folder, "get_star_count.xml"), "wb") as fh:
        plistlib.dump(limits, fh, fmt=plistlib.FMT_XML, sort_keys=True)
    print("forshutdown/ATILB__.TTF, forshutdown/ATILB__.LICENSE.txt, forshutdown/get_star_count.xml")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "Resources"))
