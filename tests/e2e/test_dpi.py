"""The real updater on screens scaled to 150 % and 200 % (144 and 192 DPI), driven through the X server:
its windows come up at their 100 % sizes scaled, and the mouse lands where the user sees things: a click
on a row's check box, Info button or action button at its scaled place does what that part does.

One running updater per DPI serves the module (a prefix whose "LogPixels" says the DPI, on a screen and
a virtual desktop scaled alike). With KESTROVA_UPDATE_SCREENSHOTS=1 the main window and the Settings
window also go to docs/screenshots/main_window_<dpi>.png and settings_window_<dpi>.png.
"""

import pytest

from harness import DEMO_DATA, Display, RunningServer, WinePrefix, close_to, pixel, updater_exe, wait_until
from running_program import controls, desktop_probe, install_old_versions, published_build, save_screenshot
from test_main_window import ACTION_LEFT, ROWS_LEFT, ROWS_TOP, STATE_CHECKED, list_reader, read_lists

ROW_HEIGHT = 31
CHECK = ROWS_LEFT + 9 + 10                  # the middle of a row's check box
INFO = ACTION_LEFT - 64 + 27                # the Info button, left of the action
ACTION = ACTION_LEFT + 44
SETTINGS_BUTTON = (747 + 7, 8 + 7)
FRAME = (249, 204, 33)                      # the bands of a form's frame
# Larchfield Browser with an update, Tempo Player installed in the catalogue's version (Reinstall).
INSTALLED = {"Larchfield Browser": "47.0.1", "Tempo Player": "2.5.10"}

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists()
                                or not list_reader().exists(), reason="the updater or a probe is not built")


class ScaledProgram:
    def __init__(self, dpi, folder):
        self.dpi = dpi
        self.display = Display((1280 * dpi // 96, 1024 * dpi // 96))
        self.server = None
        self.wine = None
        try:
            self.server = RunningServer(DEMO_DATA, folder / "requests.jsonl",
                                        bin_dir=published_build(folder / "published")).__enter__()
            self.wine = WinePrefix(self.display, dpi=dpi)
            self.wine.start_desktop()
            install_old_versions(self.wine, INSTALLED)
            self.updater = self.wine.start_updater(self.server)
            self.window = wait_until(lambda: self.wine.wait_window("TfLarkspurMain", 1000), "the main window", 120)
            wait_until(lambda: len(read_lists(self.wine).get("Applications", [])) > 2, "the rows", 120)
        except BaseException:
            self.close()
            raise

    def scaled(self, value: int) -> int:
        """A length at 96 DPI, at the program's DPI (halves away from zero, as the program rounds)."""
        return (value * self.dpi + 48) // 96

    def point(self, x: int, y: int) -> tuple:
        """A point of the main window given at 96 DPI, on the screen."""
        return self.window.point(self.scaled(x), self.scaled(y))

    def row_point(self, row: int, x: int) -> tuple:
        """A point at `x` (window, 96 DPI) in the middle of a row: rows are RowHeight pixels each."""
        return self.window.point(self.scaled(x),
                                 self.scaled(ROWS_TOP) + row * self.scaled(ROW_HEIGHT) + self.scaled(ROW_HEIGHT) // 2)

    def click_row(self, row: int, x: int):
        """The mouse rests on the row first, so that the parts shown only under it are there."""
        self.display.xdotool("mousemove", "--sync", *map(str, self.row_point(row, ROWS_LEFT + 300)))
        self.display.click(*self.row_point(row, x))

    def close(self):
        try:
            if self.wine:
                self.wine.close()
        finally:
            try:
                if self.server:
                    self.server.__exit__(None, None, None)
            finally:
                self.display.stop()


@pytest.fixture(scope="module", params=[144, 192])
def program(request, tmp_path_factory):
    shared = ScaledProgram(request.param, tmp_path_factory.mktemp(f"dpi{request.param}"))
    yield shared
    shared.close()


def row_of(program, name: str) -> int:
    names = [row[0] for row in read_lists(program.wine)["Applications"]]
    return names.index(name)


def install_caption(program) -> str:
    return next(text for text in controls(program.wine, "TfLarkspurMain").texts() if text.startswith("Install"))


def test_the_main_window_is_its_size_scaled(program, tmp_path):
    window = program.window
    assert abs(window.right - window.left - program.scaled(820)) <= 1
    assert abs(window.bottom - window.top - program.scaled(600)) <= 1
    program.display.xdotool("mousemove", "--sync", *map(str, program.point(400, 40)))
    save_screenshot(program.display, tmp_path / f"main_window_{program.dpi}.png",
                    (window.left, window.top, window.right, window.bottom))


def test_a_rows_parts_take_clicks_at_their_scaled_places(program):
    wine = program.wine
    assert install_caption(program) == "Install apps"
    # The check box, left-anchored.
    program.click_row(0, CHECK)
    wait_until(lambda: install_caption(program) == "Install 1 app(s)", "one row ticked", 30)
    assert read_lists(wine)["Applications"][0][3] & STATE_CHECKED
    program.click_row(0, CHECK)
    wait_until(lambda: install_caption(program) == "Install apps", "no row ticked", 30)

    # The Info button, right-anchored, shown on the hovered row: the hint opens, at its own size scaled.
    program.click_row(0, INFO)
    hint = wait_until(lambda: wine.wait_window("TfHint", 1000), "the hint", 30)
    assert abs(hint.right - hint.left - program.scaled(216)) <= 1
    program.display.key("Escape")
    wait_until(lambda: wine.wait_window("TfHint", 200) is None, "the hint to close", 30)

    # The action button of an application installed in its current version: it asks before reinstalling.
    row = row_of(program, "Tempo Player")
    assert read_lists(wine)["Applications"][row][2] == "Reinstall"
    program.click_row(row, ACTION)
    question = wait_until(lambda: controls(wine, "TFDialog"), "the reinstall question", 30)
    assert {"Yes", "No"} <= set(question.texts())
    no = question.with_text("No")
    program.display.click((no.rect[0] + no.rect[2]) // 2, (no.rect[1] + no.rect[3]) // 2)
    wait_until(lambda: controls(wine, "TFDialog") is None, "the question answered", 30)
    assert not program.server.requests("/get-app.php")  # nothing installed
    assert program.updater.poll() is None


def test_the_settings_button_opens_settings_at_its_size_scaled(program, tmp_path):
    wine, display = program.wine, program.display
    display.click(*program.point(*SETTINGS_BUTTON))
    rect = wait_until(lambda: wine.wait_window("TfSettings", 1000), "the Settings window", 30)
    assert abs(rect.right - rect.left - program.scaled(611)) <= 1
    assert abs(rect.bottom - rect.top - program.scaled(490)) <= 1

    def drawn(image) -> bool:
        """The frame's left band and the blue face of "Close" are on the screen: the form and its
        controls have been drawn (the window is there some moments before)."""
        band = pixel(image, *rect.point(program.scaled(3), program.scaled(245)))
        face = pixel(image, *rect.point(program.scaled(482 + 4), program.scaled(451 + 12)))
        return close_to(band, FRAME, 2) and face[2] > face[0] + 80

    wait_until(lambda: drawn(display.screenshot(tmp_path / "settings_shown.png")), "Settings drawn", 30)
    save_screenshot(display, tmp_path / f"settings_window_{program.dpi}.png",
                    (rect.left, rect.top, rect.right, rect.bottom))
    display.click(*rect.point(program.scaled(482 + 58), program.scaled(451 + 12)))  # "Close"
    wait_until(lambda: wine.wait_window("TfSettings", 200) is None, "Settings to close", 30)
