# Writes the three sprite atlases (PNG sheet plus frame plist) under the resource folder given as the argument.
import os
import sys

import frames
from artlib import write_atlas

ATLASES = [
    ("gameFirstScene", "gameFirstScene0", frames.game_first_scene_frames),
    ("gameDecorate", "gameDecorate0", frames.game_decorate_frames),
    ("gameBtn", "gameBtn0", frames.game_btn_frames),
]


def main(root):
    for folder, base, make in ATLASES:
        sheet, rects = write_atlas(os.path.join(root, folder), base, make())
        print(f"{folder}/{base}.plist: {len(rects)} frames on {sheet.size[0]}x{sheet.size[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "Resources"))
