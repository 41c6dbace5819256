#!/usr/bin/env python3
"""Draws the program's icon for the desktop's icon theme into data/icons/hicolor/.

Uses the same drawing as tools/draw_resources.py (the icon compiled into the program), at
every size a desktop asks for; scalable/apps/io.github.kestrelmoor.Kestrelmoor.svg beside them is
the same picture drawn by hand.

    python3 tools/draw_desktop_icons.py [output directory, default: data/icons/hicolor/]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draw_resources as dr  # noqa: E402

APP_ID = "io.github.kestrelmoor.Kestrelmoor"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "icons", "hicolor")
    for size in SIZES:
        directory = os.path.join(out, "%dx%d" % (size, size), "apps")
        os.makedirs(directory, exist_ok=True)
        c = dr.Canvas(size, size, scale=size / 32.0)
        dr.draw_app_icon(c)
        c.save(os.path.join(directory, APP_ID + ".png"), alpha=True)


if __name__ == "__main__":
    main()
