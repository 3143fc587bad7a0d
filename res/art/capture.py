#!/usr/bin/env python3
"""Takes the raw screenshots of the wizard's tour pages from the real program: the updater under Wine
with the demo catalogue (two applications in an older version), as the demo tour runs it. Writes into
res/art/shots/:

    main.png         the main window at start: groups, rows, the bell with its count
    main_ticked.png  the two updates ticked, "Install 2 app(s)"
    popup.png        the popup of a scheduled check, beside the tray

draw.sh annotates them into the pages w2.jpg to w4.jpg. Needs the Windows build (KESTROVA_BUILD_DIR,
default build/windows) and the template prefix (KESTROVA_WINEPREFIX, default build/wine/prefix):

    /usr/bin/python3 res/art/capture.py && res/art/draw.sh
"""

import contextlib
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "scripts"))

import demo_tour  # noqa: E402
from demo_tour import ROW_HEIGHT, ROWS_LEFT, ROWS_TOP, Tour, harness  # noqa: E402

STATE_CHECKED = 0x10


def crop(image, rect):
    return image.crop((rect.left, rect.top, rect.right, rect.bottom))


def main() -> int:
    shots = HERE / "shots"
    shots.mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch, contextlib.ExitStack() as stack:
        tour = Tour(Path(scratch), stack)
        tour.set_up()
        tour.start()
        crop(tour.display.screenshot(Path(scratch) / "main.png"), tour.main).save(shots / "main.png")

        for row in (0, 1):
            tour.display.click(*tour.main.point(ROWS_LEFT + 15, ROWS_TOP + row * ROW_HEIGHT + 15))
        harness.wait_until(lambda: sum(1 for row in demo_tour.read_lists(tour.prefix).get("Applications", [])
                                       if row[3] & STATE_CHECKED) == 2, "the two updates ticked", 30)
        tour.rest_mouse()
        crop(tour.display.screenshot(Path(scratch) / "ticked.png"), tour.main).save(shots / "main_ticked.png")

        popup = tour.scheduled_popup()
        crop(tour.display.screenshot(Path(scratch) / "popup.png"), popup).save(shots / "popup.png")
    print(f"screenshots written to {shots}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
