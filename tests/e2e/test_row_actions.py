"""What a user does in the real updater's main window under Wine, against the reference server: ticking
rows, the bell, ignoring and un-ignoring updates, a search that finds nothing, and the Info hint. Rows are
read as a screen reader reads them, the buttons' and labels' texts from the window's controls.

One running updater with two updates (Larchfield Browser and Tempo Player installed in older versions)
serves the module; the tests run in file order, the ignore test last but one since it takes the updates
away.

With KESTROVA_UPDATE_SCREENSHOTS=1 the hint's screenshot also goes to docs/screenshots/hint.png.
"""

import pytest

from harness import close_to, updater_exe, wait_until
from running_program import SharedProgram, controls, desktop_probe, install_old_versions, save_screenshot
from test_main_window import ACTION_LEFT, ROWS_LEFT, ROWS_TOP, STATE_CHECKED, list_reader, read_lists

UPDATES = {"Larchfield Browser": "47.0.1", "Tempo Player": "2.0"}
ROW_HEIGHT = 31
IGNORE_LEFT = ROWS_LEFT + 588 - 555 + 368  # the ignore picture, right-anchored like the action button
INFO = (ACTION_LEFT - 64 + 27, 15)         # the Info button, left of the action
GROUPS_LEFT = 10
BELL = (654 + 69, 87 + 18)
SEARCH_HINT = (237 + 120, 567 + 9)
MESSAGE_BOX = (ROWS_LEFT + 93, ROWS_TOP + 14, ROWS_LEFT + 93 + 480, ROWS_TOP + 14 + 49)
STATE_SELECTED = 0x2

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists()
                                or not list_reader().exists(), reason="the updater or a probe is not built")


@pytest.fixture(scope="module")
def program(display, tmp_path_factory):
    shared = SharedProgram(display, tmp_path_factory.mktemp("rows"))
    try:
        install_old_versions(shared.wine, UPDATES)
        shared.updater = shared.wine.start_updater(shared.server)
        shared.window = shared.wait_window("TfLarkspurMain", 120)
        wait_until(lambda: len(read_lists(shared.wine).get("Applications", [])) > 2, "the rows", 120)
        yield shared
    finally:
        shared.close()


def rows(wine) -> list:
    return wait_until(lambda: read_lists(wine).get("Applications"), "the rows")


def names(wine) -> list:
    return [row[0] for row in rows(wine)]


def main_controls(wine):
    return controls(wine, "TfLarkspurMain")


def install_caption(wine) -> str:
    return next(text for text in main_controls(wine).texts() if text.startswith("Install"))


def bell_label(wine) -> str | None:
    """The bell's count while the bell shows, else None."""
    return next((c.text for c in main_controls(wine).controls if c.text.endswith("new update(s)") and c.visible),
                None)


def click_row(program, row: int, x: int):
    """A click on a row at `x` (window coordinates), the mouse resting on the row first, so that the parts
    shown only under the mouse are there."""
    window, display = program.window, program.display
    y = ROWS_TOP + row * ROW_HEIGHT + 15
    display.xdotool("mousemove", "--sync", *map(str, window.point(ROWS_LEFT + 300, y)))
    display.click(*window.point(x, y))


def answer_dialog(program, class_name: str, button: str):
    """Waits for the dialog and clicks its button of that caption."""
    dialog = wait_until(lambda: controls(program.wine, class_name), f"a {class_name}")
    target = dialog.with_text(button)
    assert target is not None, dialog.texts()
    program.display.click((target.rect[0] + target.rect[2]) // 2, (target.rect[1] + target.rect[3]) // 2)
    program.wait_gone(class_name)
    return dialog


def test_ticking_rows_counts_them_on_the_install_button(program):
    wine = program.wine
    assert install_caption(wine) == "Install apps"
    for row, caption in ((2, "Install 1 app(s)"), (3, "Install 2 app(s)"), (2, "Install 1 app(s)"),
                         (3, "Install apps")):
        click_row(program, row, ROWS_LEFT + 15)
        assert wait_until(lambda: install_caption(wine) == caption, caption, 20)
    assert not any(row[3] & STATE_CHECKED for row in rows(wine))


def test_the_bell_ticks_the_updates_in_show_all_and_there_asks_to_install_them(program):
    wine, window = program.wine, program.window
    assert bell_label(wine) == "2 new update(s)"
    groups = read_lists(wine)["Groups"]
    browsers = [g[0] for g in groups].index("Browsers")
    program.display.click(*window.point(GROUPS_LEFT + 73, ROWS_TOP + browsers * ROW_HEIGHT + 15))
    wait_until(lambda: read_lists(wine)["Groups"][browsers][3] & STATE_SELECTED, "the Browsers group")

    program.display.click(*window.point(*BELL))
    shown = wait_until(lambda: (lambda l: l if l["Groups"][0][3] & STATE_SELECTED else None)(read_lists(wine)),
                       "Show all")
    ticked = [row[0] for row in shown["Applications"] if row[3] & STATE_CHECKED]
    assert ticked == list(UPDATES)
    assert install_caption(wine) == "Install 2 app(s)"

    program.display.click(*window.point(*BELL))
    # Answered from the keyboard: the question opens on Yes, Tab moves to No, Enter presses it.
    question = wait_until(lambda: controls(wine, "TFDialog"), "the question")
    assert {"Yes", "No"} <= set(question.texts())
    program.display.key("Tab", "Return")
    program.wait_gone("TFDialog")
    assert not program.server.requests("/get-app.php")  # nothing installed
    for row in (0, 1):
        click_row(program, row, ROWS_LEFT + 15)
    assert wait_until(lambda: install_caption(wine) == "Install apps", "no row ticked", 20)


def test_ignoring_updates_moves_rows_and_hides_the_bell_and_un_ignoring_says_so(program):
    wine = program.wine
    assert names(wine)[:2] == list(UPDATES)
    # One of two: the row goes below the remaining update, the bell counts one.
    click_row(program, 0, IGNORE_LEFT + 10)
    answer_dialog(program, "TfIgnore", "Yes")
    assert wait_until(lambda: bell_label(wine) == "1 new update(s)", "one update left", 20)
    order = rows(wine)
    assert [row[0] for row in order[:2]] == ["Tempo Player", "Larchfield Browser"]
    assert order[0][2].startswith("Update to") and order[1][2] == "Reinstall"
    # The last one: the bell goes.
    click_row(program, 0, IGNORE_LEFT + 10)
    answer_dialog(program, "TfIgnore", "Yes")
    assert wait_until(lambda: bell_label(wine) is None, "no bell", 20)
    assert not any(c.visible and c.text.endswith("new update(s)") for c in main_controls(wine).controls)
    # Un-ignoring tells the user, and the row stays where it is until the next check.
    before = names(wine)
    click_row(program, 0, IGNORE_LEFT + 10)
    notice = answer_dialog(program, "TFDialog", "Ok")
    assert "No" not in notice.texts()
    assert names(wine) == before


def test_a_search_that_finds_nothing_offers_a_suggestion_until_the_field_is_left(program, tmp_path):
    wine, window, display = program.wine, program.window, program.display
    everything = names(wine)
    display.click(*window.point(*SEARCH_HINT))
    display.type_text("zqxj")
    assert wait_until(lambda: not read_lists(wine).get("Applications"), "no rows", 20)
    suggest = wait_until(lambda: (lambda c: c if c and c.visible else None)(main_controls(wine).with_text(
        "Suggest an app")), "the Suggest an app button", 20)
    left, top = window.point(ROWS_LEFT + 93, ROWS_TOP + 100)
    assert (suggest.rect[0], suggest.rect[1], suggest.rect[2] - suggest.rect[0]) == (left, top, 116)
    image = display.screenshot(tmp_path / "nothing_found.png")
    box = (*window.point(*MESSAGE_BOX[:2]), *window.point(*MESSAGE_BOX[2:]))
    grey = sum(1 for pixel in image.crop(box).getdata() if close_to(pixel, (124, 124, 124), 30))
    assert grey > 200, "no message drawn"

    def button_drawn():
        face = list(display.screenshot(tmp_path / "suggest.png").crop(suggest.rect).getdata())
        return sum(1 for r, g, b in face if b > 150 and r < 120) > len(face) // 2  # its blue face

    assert wait_until(button_drawn, "the Suggest an app button drawn", 20)
    # Leaving the field (Tab) brings the group back.
    display.key("Tab")
    assert wait_until(lambda: names(wine) == everything, "the whole group", 20)
    assert not main_controls(wine).with_text("Suggest an app").visible

    # The button opens the suggestion dialog.
    display.click(*window.point(*SEARCH_HINT))
    display.type_text("zqxj")
    suggest = wait_until(lambda: (lambda c: c if c and c.visible else None)(main_controls(wine).with_text(
        "Suggest an app")), "the Suggest an app button", 20)
    display.click((suggest.rect[0] + suggest.rect[2]) // 2, (suggest.rect[1] + suggest.rect[3]) // 2)
    dialog = program.wait_window("TfSuggestApps")
    display.click(dialog.right - 3 - 8, dialog.top + 6 + 8)  # its close button
    program.wait_gone("TfSuggestApps")
    # The dialog took the window's activation, not the search: the field has the focus again and Tab
    # leaves it.
    assert not read_lists(wine).get("Applications")
    assert main_controls(wine).with_text("Suggest an app").visible
    display.key("Tab")
    assert wait_until(lambda: names(wine) == everything, "the whole group", 20)


@pytest.mark.parametrize("close_by", ["mouse leaves", "Esc"])
def test_the_info_hint_closes(program, tmp_path, close_by):
    wine, display = program.wine, program.display
    click_row(program, 0, INFO[0])
    hint = wait_until(lambda: wine.wait_window("TfHint", 1000), "the hint")
    # The mouse rests on the Info button, inside the hint.
    if close_by == "Esc":
        save_screenshot(display, tmp_path / "hint.png", (hint.left - 40, hint.top - 40, hint.right + 40,
                                                          hint.bottom + 40))
        display.key("Escape")
    else:
        display.xdotool("mousemove", "--sync", str(hint.right + 60), str(hint.bottom + 60))
    program.wait_gone("TfHint")
    assert program.updater.poll() is None
