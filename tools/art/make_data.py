# Writes the per-level star time limits (the board font is not shipped: the game draws its digits
# with the system's DejaVu Sans Bold, from fonts-dejavu-core).
import os
import plistlib
import sys

# Minutes per level (Easy .. Crazy): at most the first earns three stars, at most the second two.
STAR_LIMITS = [(5, 10), (8, 15), (12, 25), (20, 40), (30, 60)]


def main(root):
    folder = os.path.join(root, "forshutdown")
    os.makedirs(folder, exist_ok=True)
    limits = {}
    for level, (three, two) in enumerate(STAR_LIMITS):
        limits[f"{level}_3"] = str(three)
        limits[f"{level}_2"] = str(two)
    with open(os.path.join(folder, "get_star_count.xml"), "wb") as fh:
        plistlib.dump(limits, fh, fmt=plistlib.FMT_XML, sort_keys=True)
    print("forshutdown/get_star_count.xml")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "Resources"))
