"""The update popup of the real updater under Wine: a scheduled check of a program hidden in the tray,
after its first five minutes, shows the popup with the count, sliding up to the work area's bottom right
corner above the taskbar, without a taskbar button and without taking the focus from the window the user
types in; its close button only closes it, a click anywhere else opens the main window.

One running updater serves the module: each test makes the next scheduled check due ("uTime" in the
past) and waits for the popup that check shows.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshot also goes to docs/screenshots/popup.png.
"""

import time

import pytest

from harness import DESKTOP_SIZE, updater_exe, wait_until
from running_program import (PAST_QUIET_START, SharedProgram, controls, desktop_probe, install_old_versions,
                             make_scheduled_check_due, save_screenshot, tray_holds_icon, views_tool, work_area,
                             write_update_time)

UPDATES = {"Larchfield Browser": "47.0.1", "Tempo Player": "2.0", "Notelet": "1.0"}
POPUP_SIZE = (293, 144)
CLOSE_BUTTON = (274 + 8, 3 + 7)
WS_EX_APPWINDOW = 0x40000

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists(),
                                reason="the updater or the desktop probe is not built")


@pytest.fixture(scope="module")
def program(display, tmp_path_factory):
    shared = SharedProgram(display, tmp_path_factory.mktemp("popup"))
    try:
        wine = shared.wine
        install_old_versions(wine, UPDATES)
        # The last scheduled check a day ahead (25569: the days from 30 December 1899 to 1 January 1970):
        # none is due until a test says so.
        write_update_time(wine, time.time() / 86400 + 25569 + 1)
        wine.start([views_tool("key_sink.exe")])
        shared.wait_window("KestrovaKeySink")
        shared.updater = wine.start_updater(shared.server, "-startup", overrides=PAST_QUIET_START)
        wait_until(lambda: tray_holds_icon(wine), "the tray icon", 180)
        yield shared
    finally:
        shared.close()


def taskbar_strip(display, path):
    """The taskbar left of the notification area, where window buttons are."""
    image = display.screenshot(path)
    width, height = DESKTOP_SIZE
    return image.crop((0, height - 24, width - 300, height))


def resting_popup(wine):
    """The popup once it has slid up to the work area's bottom edge."""
    (_, _, _, bottom), _ = work_area(wine)

    def rested():
        popup = controls(wine, "TFBabula")
        return popup if popup and popup.rect[3] == bottom else None

    return wait_until(rested, "the popup at rest", 60)


def test_scheduled_check_slides_the_popup_in_while_the_user_keeps_typing(program, tmp_path):
    wine, display = program.wine, program.display
    field = next(c for c in controls(wine, "KestrovaKeySink").controls if c.class_name.upper() == "EDIT")
    display.click((field.rect[0] + field.rect[2]) // 2, (field.rect[1] + field.rect[3]) // 2)
    wait_until(lambda: (wine.foreground() or (0, ""))[1] == "KestrovaKeySink", "the key sink in front")
    buttons_before = taskbar_strip(display, tmp_path / "taskbar_before.png")
    (_, _, _, work_bottom), (screen_width, screen_height) = work_area(wine)

    make_scheduled_check_due(wine)
    typed = []
    deadline = time.monotonic() + 120
    popup = None
    # Keys go out while the check runs and while the popup slides; they must all reach the field.
    while time.monotonic() < deadline:
        chunk = "ab"
        display.type_text(chunk)
        typed.append(chunk)
        popup = controls(wine, "TFBabula")
        if popup and popup.rect[3] == work_bottom:
            break
    assert popup is not None and popup.rect[3] == work_bottom, "no popup came to rest"
    display.type_text("end")
    typed.append("end")

    def field_text():
        return next(c.text for c in controls(wine, "KestrovaKeySink").controls if c.class_name.upper() == "EDIT")

    # Keys arrive in order: once the last has, the rest have too.
    text = wait_until(lambda: (lambda t: t if t.endswith("end") else None)(field_text()), "the last keys", 30)
    assert text == "".join(typed)
    assert wine.foreground()[1] == "KestrovaKeySink"

    left, top, right, bottom = popup.rect
    assert (right - left, bottom - top) == POPUP_SIZE
    assert right == screen_width and bottom == work_bottom < screen_height  # above the taskbar
    assert popup.owned and not popup.ex_style & WS_EX_APPWINDOW
    assert taskbar_strip(display, tmp_path / "taskbar_after.png").tobytes() == buttons_before.tobytes()
    texts = popup.texts()
    assert str(len(UPDATES)) in texts and "updates" in texts and "Click here for details" in texts
    assert "has found updates for your applications." in texts
    save_screenshot(display, tmp_path / "popup.png", (left - 120, top - 60, screen_width, screen_height))

    # The close button closes the popup and nothing else.
    closing = program.watch.mark()
    display.click(left + CLOSE_BUTTON[0], top + CLOSE_BUTTON[1])
    program.wait_gone("TFBabula")
    assert "TfLarkspurMain" not in program.watch.classes(closing)
    assert program.updater.poll() is None


def test_clicking_the_popup_opens_the_main_window(program):
    wine, display = program.wine, program.display
    make_scheduled_check_due(wine)
    left, top, _, _ = resting_popup(wine).rect
    display.click(left + 200, top + 60)
    program.wait_window("TfLarkspurMain")
    program.wait_gone("TFBabula")
