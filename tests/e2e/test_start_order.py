"""What a start does in which order, where that order is the program's own choice: a first start shows
its main window without waiting for the applications' icons (a row whose icon is still on its way shows
the globe, and the icon is drawn in its row once it comes), and "checker.exe" is started with its
command line once the windows are made. Under Wine against the reference server with the demo
catalogue; the icon is held back by the server until the test lets it go, so the order is the same on
any machine.
"""

import pytest

from harness import close_to, updater_exe, wait_until

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
ROWS_LEFT, ROWS_TOP = 197, 126
ICON_BOX = (ROWS_LEFT + 41, ROWS_TOP + 4, 20, 20)  # the first row's icon
HELD_ICON = "/htm/icons/101.ico"  # Larchfield Browser: with its update, the first row
ICON_TAN = (187, 151, 111)  # most of that icon's face

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")


def tan_pixels(display, tmp_path, window) -> int:
    image = display.screenshot(tmp_path / "rows.png")
    left, top, width, height = ICON_BOX
    return sum(close_to(image.getpixel(window.point(left + x, top + y)), ICON_TAN, 25)
               for x in range(width) for y in range(height))


def test_the_window_shows_while_an_icon_loads_and_the_icon_is_drawn_when_it_comes(wine, server, display, tmp_path):
    wine.reg_add(rf"{UNINSTALL}\LarchBrowser", "DisplayName", "Larchfield Browser")
    wine.reg_add(rf"{UNINSTALL}\LarchBrowser", "DisplayVersion", "47.0.1")
    server.control(failures={HELD_ICON: "held"})
    wine.start_desktop()
    wine.start_updater(server)  # a first start of the prefix: no icon is cached yet
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    # The window is up while the server still holds the icon back: the row shows the globe.
    assert [r["failure"] for r in server.requests(HELD_ICON)] == ["held"]
    display.xdotool("mousemove", "--sync", "1", "1")  # no row hovered
    assert tan_pixels(display, tmp_path, window) == 0

    server.control(failures={HELD_ICON: None})
    wait_until(lambda: tan_pixels(display, tmp_path, window) > 100, "the icon drawn in its row", 60)
    assert len(server.requests(HELD_ICON)) == 1


def test_the_checker_is_started_beside_the_updater_with_its_command_line(wine, server):
    installation = wine.install_program()
    wine.start_desktop()
    wine.start_updater(server, program=installation)
    assert wine.wait_window("TfLarkspurMain", 120000) is not None
    checker = wait_until(lambda: wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker"),
                         "the checker's record", 60)
    assert checker["CommandLine"] == f'"{installation.windows_folder}\\checker.exe" 600 -TARN'
