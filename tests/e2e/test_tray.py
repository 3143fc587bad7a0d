"""The real updater's tray icon under Wine: put back when the shell, having lost its icons, broadcasts
"TaskbarCreated"; and "Exit" from its menu while an install runs tells the user that an automatic update
is in progress and keeps the program running, which then says so when the install has finished.

tests/win/views/desktop_probe.exe asks the shell whether it holds the icon, takes the icon away as a
restarting shell loses it, and broadcasts the message. One running updater serves the module.
"""

import pytest

from harness import DESKTOP_SIZE, updater_exe, wait_until
from running_program import (SharedProgram, controls, desktop_probe, tray_holds_icon, work_area, TRAY_ICON_ID,
                             TRAY_WINDOW)
from test_main_window import ACTION_LEFT, ROWS_TOP, list_reader, read_lists, tray_icon

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists()
                                or not list_reader().exists(), reason="the updater or a probe is not built")


@pytest.fixture(scope="module")
def program(display, tmp_path_factory):
    folder = tmp_path_factory.mktemp("tray")
    shared = SharedProgram(display, folder)
    try:
        empty_tray = display.screenshot(folder / "empty_tray.png")
        shared.updater = shared.wine.start_updater(shared.server)
        shared.window = shared.wait_window("TfLarkspurMain", 120)
        wait_until(lambda: len(read_lists(shared.wine).get("Applications", [])) > 2, "the rows", 120)
        shared.empty_tray = empty_tray
        shared.icon = wait_until(lambda: tray_icon(display, folder, empty_tray), "the tray icon", 60)
        yield shared
    finally:
        shared.close()


def notification_area(display, path):
    width, height = DESKTOP_SIZE
    return display.screenshot(path).crop((width * 3 // 4, height - 30, width, height)).tobytes()


def test_the_icon_comes_back_when_the_taskbar_is_created_again(program, tmp_path):
    wine, display = program.wine, program.display
    assert tray_holds_icon(wine)
    with_icon = notification_area(display, tmp_path / "with_icon.png")
    assert wine.run([desktop_probe(), "tray-forget", TRAY_WINDOW, TRAY_ICON_ID]).returncode == 0
    assert not tray_holds_icon(wine)
    wait_until(lambda: notification_area(display, tmp_path / "lost.png") != with_icon, "the icon gone", 20)

    assert wine.run([desktop_probe(), "taskbar-created"]).returncode == 0
    wait_until(lambda: tray_holds_icon(wine), "the icon added again", 30)
    wait_until(lambda: notification_area(display, tmp_path / "back.png") == with_icon, "the icon drawn again", 20)
    assert program.updater.poll() is None


def tray_menu_exit(program):
    display = program.display
    display.xdotool("mousemove", "--sync", *map(str, program.icon), "click", "3")
    menu = wait_until(lambda: program.wine.wait_window("#32768", 1000), "the tray menu")
    display.click(menu.left + 30, menu.bottom - 10)  # "Exit", the last item


def test_exit_during_an_install_keeps_the_program_and_it_says_when_the_install_is_done(program):
    wine, window, display = program.wine, program.window, program.display
    program.server.control(kit_mode=["hold"])
    installable = [row[2] for row in read_lists(wine)["Applications"]].index("Install")
    display.click(*window.point(ACTION_LEFT + 40, ROWS_TOP + installable * 31 + 15))
    wait_until(lambda: any(r.get("event") == "start" for r in wine.records("kit")), "the kit running", 120)

    tray_menu_exit(program)
    notice = wait_until(lambda: controls(wine, "TFDialog"), "the automatic-update message")
    ok = notice.with_text("Ok")
    assert ok is not None and "No" not in notice.texts()
    display.click((ok.rect[0] + ok.rect[2]) // 2, (ok.rect[1] + ok.rect[3]) // 2)
    program.wait_gone("TFDialog")
    assert program.updater.poll() is None

    # The install ends: the program tells the user with the finished popup.
    wine.end_kit()
    popup = wait_until(lambda: controls(wine, "TFBabula"), "the finished popup", 120)
    assert {"...", "Done", "Click to close this notification"} <= set(popup.texts())
    assert program.updater.poll() is None
    # The popup slides up from below the work area, over the tray icon, until it rests above the taskbar.
    bottom = work_area(wine)[0][3]
    wait_until(lambda: (lambda c: c and c.rect[3] <= bottom)(controls(wine, "TFBabula")), "the popup at rest")

    # Without an install, "Exit" ends the program.
    program.wait_window("TfLarkspurMain", 120)
    tray_menu_exit(program)
    wait_until(lambda: program.updater.poll() is not None, "the program ended", 60)
    assert program.updater.returncode == 0
