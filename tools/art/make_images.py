# Writes the images the game loads as plain files (background, titles, panels, English buttons).
import os
import sys

import frames
from artlib import save_png


def main(root):
    for rel, img in frames.loose_images().items():
        save_png(img, os.path.join(root, rel))
        print(f"{rel}: {img.size[0]}x{img.size[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "Resources"))
