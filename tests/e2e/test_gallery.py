"""The skinned controls, the message dialog and the splash in the gallery program, under Wine in a virtual
desktop, driven with xdotool and judged by the gallery's log and by screenshots.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshots also go to docs/screenshots/.
"""

import os
import time
from pathlib import Path

import pytest

from harness import REPO, WinePrefix, build_dir, close_to, kill_pid, pixel, tool, wait_until, windows_path

FRAME = (249, 204, 33)
FRAME_LINE = (186, 166, 100)
GALLERY_LEFT, GALLERY_TOP = 20, 20  # where the gallery puts its window
# The rows bar of the gallery: 20 x 403 at 792, 126; 40 rows of 31 pixels.
BAR_X, BAR_TOP, BAR_HEIGHT = 792 + 10, 126, 403
SCREENSHOTS = REPO / "docs" / "screenshots"
WHITE = (255, 255, 255)
WAIT = 30  # seconds a condition may take before the test fails


def gallery_exe() -> Path:
    return build_dir() / "tests" / "win" / "ui" / "kestrova_gallery.exe"


@pytest.fixture(scope="module")
def prefix(display):
    # A missing gallery is a broken build, not a reason to skip.
    assert gallery_exe().is_file(), f"the gallery is not built: {gallery_exe()}"
    wine = WinePrefix(display)
    yield wine
    wine.close()


class Gallery:
    def __init__(self, prefix, display, log: Path, *args, env=None):
        self.display = display
        self.log = log
        self.process = prefix.start([gallery_exe(), windows_path(log), *args], env=env)

    def lines(self) -> list:
        return self.log.read_text().splitlines() if self.log.exists() else []

    def wait_line(self, prefix: str, timeout: float = 60) -> list:
        """The words of the first log line that starts with `prefix`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.lines():
                if line.startswith(prefix):
                    return line.split()
            if self.process.poll() is not None and not any(l.startswith(prefix) for l in self.lines()):
                break
            time.sleep(0.1)
        raise AssertionError(f"no '{prefix}' in the gallery's log: {self.lines()}")

    def positions(self) -> list:
        return [int(line.split()[1]) for line in self.lines() if line.startswith("position ")]

    def wait_positions(self, count: int) -> list:
        """The logged positions once there are at least `count` of them."""
        return wait_until(lambda: len(self.positions()) >= count and self.positions(), f"{count} positions")

    def shot(self, tmp_path: Path, name: str, box=None, drawn=None):
        """A screenshot, taken again until `drawn(image)` holds when a condition is given."""
        def take():
            image = self.display.screenshot(tmp_path / name)
            return image if drawn is None or drawn(image) else None
        image = wait_until(take, f"{name} to be drawn")
        if os.environ.get("KESTROVA_UPDATE_SCREENSHOTS") == "1":
            SCREENSHOTS.mkdir(parents=True, exist_ok=True)
            (image.crop(box) if box else image).save(SCREENSHOTS / name)
        return image

    def wait_drawn(self, tmp_path: Path):
        """Waits until the gallery's window is on screen: its white groups list is drawn."""
        self.wait_line("gallery")
        self.shot(tmp_path, "gallery.png",
                  drawn=lambda image: pixel(image, GALLERY_LEFT + 60, GALLERY_TOP + 400) == WHITE)

    def end(self):
        kill_pid(self.process)


@pytest.fixture()
def gallery(request, prefix, display, tmp_path):
    """Starts galleries of the test module's GALLERY_CLASS (Gallery when it has none)."""
    cls = getattr(request.module, "GALLERY_CLASS", Gallery)
    started = []

    def start(*args):
        g = cls(prefix, display, tmp_path / f"gallery{len(started)}.log", *args)
        started.append(g)
        return g

    yield start
    for g in started:
        g.end()


GALLERY_BOX = (0, 0, GALLERY_LEFT + 821 + 20, GALLERY_TOP + 601 + 20)


def dialog_rect(g: Gallery):
    words = g.wait_line("dialog ")
    left, top, width, height = map(int, words[1:5])
    return left, top, width, height, words[6] == "1"


def close_button(left, top, width):
    """The centre of the frame's close button: 16 x 16, 3 pixels from the right edge, 6 from the top."""
    return left + width - 3 - 8, top + 6 + 8


def frame_drawn(left, top, height):
    return lambda image: close_to(pixel(image, left + 3, top + height // 2), FRAME, 2)


def test_dialog_frame_colours_and_the_darkened_window_behind(gallery, display, tmp_path):
    g = gallery("dialog", "3", str(1 | 2))  # Yes and No
    left, top, width, height, overlay = dialog_rect(g)
    assert overlay
    image = g.shot(tmp_path, "dialog.png", GALLERY_BOX, drawn=frame_drawn(left, top, height))
    middle = top + height // 2
    assert close_to(pixel(image, left + 3, middle), FRAME, 2)                 # left strip
    assert close_to(pixel(image, left + width - 4, middle), FRAME, 2)         # right strip
    assert close_to(pixel(image, left + width // 2, top + height - 4), FRAME, 2)  # bottom strip
    assert close_to(pixel(image, left + 6, middle), FRAME_LINE, 2)
    assert close_to(pixel(image, left + width - 8, middle), FRAME_LINE, 2)
    assert close_to(pixel(image, left + width // 2, top + height - 8), FRAME_LINE, 2)
    assert pixel(image, left, middle) == (0, 0, 0)
    # The gallery behind is darkened: its white groups list (at 60, 400 of the gallery) is grey now.
    behind = pixel(image, GALLERY_LEFT + 60, GALLERY_TOP + 400)
    assert all(150 < channel < 230 for channel in behind), behind

    display.click(*close_button(left, top, width))
    assert g.wait_line("answer ")[1] == "7"  # Yes/No closed by the frame answers No


def test_ok_dialog_closed_by_the_frame_answers_cancel(gallery, display):
    g = gallery("dialog", "2", "4")  # OK
    left, top, width, _, _ = dialog_rect(g)
    display.click(*close_button(left, top, width))
    assert g.wait_line("answer ")[1] == "2"


def test_dialog_with_no_disabled_window_gets_no_overlay(gallery, display, tmp_path):
    g = gallery("alone", "2", "4", "long")  # OK
    left, top, width, height, overlay = dialog_rect(g)
    assert not overlay
    assert width > 400  # the long message wrapped at half the screen's width
    g.shot(tmp_path, "dialog_long.png", (left - 10, top - 10, left + width + 10, top + height + 10),
           drawn=frame_drawn(left, top, height))
    # The single OK button sits in the right-hand place: 16 pixels from the right, 14 from the bottom.
    display.click(left + width - 16 - 58, top + height - 14 - 12)
    assert g.wait_line("answer ")[1] == "1"


def bring_to_front(prefix, display, class_name: str):
    """Makes the window of the class the foreground window (a click on it when it is not already)."""
    rect = prefix.wait_window(class_name)
    assert rect is not None, class_name
    if prefix.foreground() != (rect.pid, class_name):
        display.click(*rect.point((rect.right - rect.left) // 2, 10))
    wait_until(lambda: prefix.foreground() == (rect.pid, class_name), f"{class_name} in the foreground")


def test_splash_refuses_alt_f4_that_closes_an_ordinary_window(gallery, prefix, display, tmp_path):
    g = gallery("splash")
    g.wait_line("splash 1")
    bring_to_front(prefix, display, "TfSplash")
    g.shot(tmp_path, "splash.png", GALLERY_BOX)
    before = len(g.lines())
    display.key("alt+F4")
    # The gallery reports the splash every 100 ms: ten reports after the key, all of it still shown.
    after = wait_until(lambda: len(g.lines()) >= before + 10 and g.lines()[before:], "ten more splash reports")
    assert set(after) == {"splash 1"}
    assert g.process.poll() is None

    # The same key in the same desktop does close an ordinary window, so it was delivered and refused.
    ordinary = prefix.start([tool("probe/window_probe.exe"), "--show", "KestrovaOrdinaryWindow"])
    bring_to_front(prefix, display, "KestrovaOrdinaryWindow")
    display.key("alt+F4")
    assert ordinary.wait(WAIT) == 0


def test_hidden_splash_enables_the_window_again_and_logs_its_close(prefix, gallery):
    prefix.enable_debug_log()
    try:
        g = gallery("splash", "hide")
        g.wait_line("splash 1")
        assert g.wait_line("enabled ")[1] == "1"
        g.wait_line("splash 0")
        assert any(line.endswith("S-a inchis (oare?)") for line in prefix.debug_log()), prefix.debug_log()
    finally:
        (prefix.drive_c / "kestrovadebug.txt").unlink(missing_ok=True)


def test_wheel_scrolls_the_list_under_the_cursor_while_the_search_field_has_the_focus(gallery, display, tmp_path):
    g = gallery("controls")
    g.wait_drawn(tmp_path)
    rows = (str(GALLERY_LEFT + 400), str(GALLERY_TOP + 300))
    display.xdotool("mousemove", "--sync", *rows)
    display.xdotool("click", "5")
    g.wait_line("position 93")
    display.xdotool("click", "4")
    g.wait_line("position 0")
    # Over the groups list (8 groups: nothing to scroll) the rows stay where they are: the next wheel
    # over the rows is the next position logged.
    display.xdotool("mousemove", "--sync", str(GALLERY_LEFT + 60), str(GALLERY_TOP + 200))
    display.xdotool("click", "5")
    display.xdotool("mousemove", "--sync", *rows)
    display.xdotool("click", "5")
    assert g.wait_positions(3) == [93, 0, 93]


def test_track_click_moves_a_page_and_holding_repeats_until_the_tracker_reaches_the_cursor(
        gallery, display, tmp_path):
    g = gallery("controls")
    g.wait_drawn(tmp_path)
    g.shot(tmp_path, "scrollbar_rest.png", GALLERY_BOX)
    x = GALLERY_LEFT + BAR_X
    # One click below the tracker: one page, the bar's height.
    display.click(x, GALLERY_TOP + BAR_TOP + 300)
    g.wait_line("position 403")
    display.xdotool("mousemove", "--sync", str(x), str(GALLERY_TOP + BAR_TOP + 10))
    display.xdotool("click", "1")
    g.wait_line("position 0")
    # Held near the bottom: page after page until the tracker lies under the cursor (837 is the end).
    display.xdotool("mousemove", "--sync", str(x), str(GALLERY_TOP + BAR_TOP + BAR_HEIGHT - 8))
    display.xdotool("mousedown", "1")
    try:
        g.wait_line("position 837")
    finally:
        display.xdotool("mouseup", "1")
    # The repeat stopped there: the next position logged is that of one page up.
    display.xdotool("mousemove", "--sync", str(x), str(GALLERY_TOP + BAR_TOP + 10))
    display.xdotool("click", "1")
    assert g.wait_positions(6) == [403, 0, 403, 806, 837, 434]


def test_dragging_the_tracker_follows_the_mouse(gallery, display, tmp_path):
    g = gallery("controls")
    g.wait_drawn(tmp_path)
    x = GALLERY_LEFT + BAR_X
    y = GALLERY_TOP + BAR_TOP + 40
    # 120 pixels of track are 120 / unitPixels of content (the tracker is 403 * 403 / 1240 long).
    unit_pixels = (403 - 403 * 403 / 1240) / 837
    expected = round(120 / unit_pixels)
    display.xdotool("mousemove", "--sync", str(x), str(y))
    display.xdotool("mousedown", "1")
    try:
        display.xdotool("mousemove", "--sync", str(x), str(y + 120))
        wait_until(lambda: g.positions() and abs(g.positions()[-1] - expected) <= 3,
                   f"a position near {expected}: {g.positions()}")
        g.shot(tmp_path, "scrollbar_dragged.png", GALLERY_BOX)
    finally:
        display.xdotool("mouseup", "1")
