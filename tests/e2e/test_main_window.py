"""The updater's main window, start-up, tray and lifecycle under Wine against the reference server with
the demo catalogue: what a user start and an autorun start show, the wake-up of a running copy, closing
to the tray, "Exit", dragging, and a server that is down. Rows are read as a screen reader reads them
(tests/win/views/list_reader_win.cpp), pixels from screenshots, the sequence from the debug log.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshots also go to docs/screenshots/.
"""

import os
from pathlib import Path

import pytest

from harness import DEMO_DATA, DESKTOP_SIZE, REPO, RunningServer, build_dir, close_to, pixel, updater_exe, wait_until
from running_program import published_build

SCREENSHOTS = REPO / "docs" / "screenshots"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# Places in the window (its client area is the whole window: it has no frame).
ROWS_LEFT, ROWS_TOP = 197, 126
ACTION_LEFT = 197 + 588 - 555 + 464  # the action button, kept 3 pixels from the row's right edge
CLOSE_BUTTON = (795 + 8, 6 + 8)
STATE_CHECKED = 0x10


def list_reader() -> Path:
    return build_dir() / "tests" / "win" / "views" / "list_reader.exe"


pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")


@pytest.fixture()
def server(tmp_path):
    """The reference server publishing exactly the build's own programs."""
    with RunningServer(DEMO_DATA, tmp_path / "requests.jsonl", bin_dir=published_build(tmp_path / "published")) \
            as running:
        yield running


def shot(display, tmp_path, name, box=None):
    image = display.screenshot(tmp_path / name)
    if os.environ.get("KESTROVA_UPDATE_SCREENSHOTS") == "1":
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        (image.crop(box) if box else image).save(SCREENSHOTS / name)
    return image


def read_lists(wine) -> dict:
    """{"Groups": [...], "Applications": [...]}, each row (name, value, description, state)."""
    result = wine.run([list_reader()], timeout=60)
    if result.returncode != 0:
        return {}
    lists = {}
    for line in result.stdout.splitlines():
        parts = line.split("|")
        if len(parts) == 5:
            lists.setdefault(parts[0], []).append((parts[1], parts[2], parts[3], int(parts[4], 16)))
    return lists


def install_demo_apps(wine):
    """Larchfield Browser installed in an older version (an update), Orbis Web in the current one."""
    for key, name, version in (("LarchBrowser", "Larchfield Browser", "47.0.1"), ("OrbisWeb", "Orbis Web", "12.1")):
        wine.reg_add(rf"{UNINSTALL}\{key}", "DisplayName", name)
        wine.reg_add(rf"{UNINSTALL}\{key}", "DisplayVersion", version)


def log_has(wine, text):
    return any(text in line for line in wine.debug_log())


def tray_icon(display, tmp_path, before):
    """Where a new icon appeared in the taskbar's notification area, or None."""
    after = display.screenshot(tmp_path / "tray.png")
    width, height = DESKTOP_SIZE
    changed = [(x, y) for x in range(width * 3 // 4, width) for y in range(height - 30, height)
               if before.getpixel((x, y)) != after.getpixel((x, y))]
    if len(changed) < 20:
        return None
    xs = [x for x, _ in changed]
    ys = [y for _, y in changed]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


def desktop_shot(wine, display, tmp_path):
    wine.start_desktop()
    return display.screenshot(tmp_path / "desktop.png")


def start_with_tray_icon(wine, server, display, tmp_path):
    """A user start: the running updater, its main window and where its tray icon is."""
    before = desktop_shot(wine, display, tmp_path)
    updater = wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    icon = wait_until(lambda: tray_icon(display, tmp_path, before), "the tray icon", 60)
    return updater, window, icon


def test_user_start_shows_splash_then_groups_and_rows(wine, server, display, tmp_path):
    install_demo_apps(wine)
    wine.enable_debug_log()
    desktop_shot(wine, display, tmp_path)
    watch = wine.watch_windows()
    wine.start_updater(server)
    watch.wait_shown("TfSplash")
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    assert (window.right - window.left, window.bottom - window.top) == (820, 600)
    lists = wait_until(lambda: (lambda l: l if len(l.get("Applications", [])) > 2 else None)(read_lists(wine)),
                       "the lists", 90)
    groups = [row[0] for row in lists["Groups"]]
    assert groups[:3] == ["Show all", "Show selected only", "Latest news"]
    # Then the server's groups in its order ("Games" of the demo data has no applications and is not sent).
    assert groups[3:] == ["Browsers", "Multimedia", "Office", "Utilities", "Security", "Developer tools"]
    assert lists["Groups"][0][3] & 0x2  # "Show all" is the current group
    rows = lists["Applications"]
    # Updates first, then installed applications, then the others by name.
    assert rows[0][:3] == ("Larchfield Browser", "47.0.1", "Update to 48.0.2")
    assert rows[1][:3] == ("Orbis Web", "12.1", "Reinstall")
    others = [row[0] for row in rows[2:]]
    assert others == sorted(others, key=str.lower)
    assert all(row[2] == "Install" for row in rows[2:])

    display.xdotool("mousemove", "--sync", "1", "1")  # no row hovered
    wait_until(lambda: pixel(display.screenshot(tmp_path / "rest.png"), *window.point(ROWS_LEFT + 300, ROWS_TOP + 3))
               == (255, 255, 255), "the rows at rest", 20)
    image = shot(display, tmp_path, "main_window.png", (window.left, window.top, window.right, window.bottom))
    update_button = pixel(image, *window.point(ACTION_LEFT + 10, ROWS_TOP + 3 + 12))
    reinstall_button = pixel(image, *window.point(ACTION_LEFT + 10, ROWS_TOP + 31 + 3 + 12))
    install_button = pixel(image, *window.point(ACTION_LEFT + 10, ROWS_TOP + 62 + 3 + 12))
    assert update_button[0] > 150 and update_button[1] < 100, update_button        # red
    assert reinstall_button[0] > 180 and 80 < reinstall_button[1] < 190 and reinstall_button[2] < 100, reinstall_button
    assert install_button[2] > 150 and install_button[0] < 120, install_button     # blue
    border = pixel(image, *window.point(0, 300))
    assert border == (0, 0, 0)                                                      # the 1-pixel black frame

    # Hovering the second row turns its background grey and shows its Info button; the other rows stay.
    display.xdotool("mousemove", "--sync", str(window.left + ROWS_LEFT + 150), str(window.top + ROWS_TOP + 31 + 15))
    blank = (ROWS_LEFT + 300, ROWS_TOP + 31 + 3)  # between the name and the version
    info = (197 + 588 - 555 + 400 + 2, ROWS_TOP + 31 + 3 + 12)  # the Info button's left edge

    def hover_shown():
        image_now = display.screenshot(tmp_path / "hover.png")
        return image_now if close_to(pixel(image_now, *window.point(*blank)), (226, 226, 224)) else None

    hovered = wait_until(hover_shown, "hover feedback", 20)
    assert pixel(hovered, *window.point(*info)) != pixel(image, *window.point(*info))
    for probe in ((ROWS_LEFT + 300, ROWS_TOP + 3), (ROWS_LEFT + 300, ROWS_TOP + 62 + 3)):
        assert pixel(hovered, *window.point(*probe)) == pixel(image, *window.point(*probe))
    shot(display, tmp_path, "main_window_hover.png", (window.left, window.top, window.right, window.bottom))

    # Ticking a row by clicking it: the screen reader sees it checked.
    display.click(*window.point(ROWS_LEFT + 15, ROWS_TOP + 62 + 15))
    assert wait_until(lambda: (read_lists(wine).get("Applications") or [("", "", "", 0)] * 3)[2][3] & STATE_CHECKED,
                      "the third row checked", 20)

    lines = wine.debug_log()
    order = [l.split(" - ", 2)[-1] for l in lines]
    assert order.index("Incarc in interfata vizibila") < order.index("LoadGroups executat") < \
        order.index("LoadGroupApps executat")


def test_autorun_start_stays_in_the_tray(wine, server, display, tmp_path):
    wine.enable_debug_log()
    before = desktop_shot(wine, display, tmp_path)
    watch = wine.watch_windows()
    updater = wine.start_updater(server, "-startup")
    icon = wait_until(lambda: tray_icon(display, tmp_path, before), "the tray icon", 120)
    assert log_has(wine, "LoadGroupApps executat")
    # Neither was shown at any moment of the start, however briefly.
    assert not {"TfLarkspurMain", "TfSplash"} & set(watch.classes())
    assert updater.poll() is None
    # A double click on the icon shows the window.
    display.click(*icon, double=True)
    assert wine.wait_window("TfLarkspurMain", 30000) is not None


def test_second_copy_wakes_the_first_unless_it_is_busy(wine, server, display, tmp_path):
    wine.enable_debug_log()
    before = desktop_shot(wine, display, tmp_path)
    # The first copy stays busy while the catalogue request goes unanswered (until the request's own
    # 50-second inactivity limit).
    server.control(failures={"/get-apps.php": "silence"})
    first = wine.start_updater(server, "-startup")
    assert wait_until(lambda: any(r["path"] == "/get-apps.php" for r in server.requests()), "the catalogue request", 60)
    second = wine.start_updater(server)
    assert second.wait(60) == 0                     # it only posted the wake-up message
    assert wine.wait_window("TfLarkspurMain", 2000) is None  # busy: the first copy ignored it
    assert first.poll() is None
    server.control(reset=True)
    assert wait_until(lambda: tray_icon(display, tmp_path, before), "the tray icon", 180)
    third = wine.start_updater(server)
    assert third.wait(60) == 0
    assert wine.wait_window("TfLarkspurMain", 30000) is not None


def test_close_keeps_the_tray_exit_ends_and_the_top_strip_drags(wine, server, display, tmp_path):
    updater, window, icon = start_with_tray_icon(wine, server, display, tmp_path)

    # Dragging the artwork strip moves the window.
    x, y = window.point(300, 40)
    display.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
    # Left and down: even when Wine's move loop takes the motion twice over, the close button stays on the
    # 1024-pixel desktop (a drag to the right pushed it past the edge, where no click can reach it).
    display.xdotool("mousemove", "--sync", str(x - 40), str(y + 30))
    display.xdotool("mouseup", "1")
    moved = wait_until(lambda: (lambda w: w if w and (w.left, w.top) != (window.left, window.top) else None)(
        wine.wait_window("TfLarkspurMain", 2000)), "the window to move", 20)
    # Wine's move loop may take the motion once or twice over; the direction is what it must keep.
    assert moved is not None and moved.left < window.left and moved.top > window.top, moved
    last = [moved]

    def settled():
        now = wine.wait_window("TfLarkspurMain", 2000)
        still = now and (now.left, now.top) == (last[0].left, last[0].top)
        last[0] = now or last[0]
        return now if still else None

    moved = wait_until(settled, "the window to settle", 20)

    # The close button hides the window; the program stays in the tray.
    display.click(*moved.point(*CLOSE_BUTTON))
    assert wait_until(lambda: wine.wait_window("TfLarkspurMain", 500) is None, "the window to hide", 20)
    assert updater.poll() is None

    # "Exit" in the tray menu ends the program (the menu's last item).
    display.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "3")
    menu = wine.wait_window("#32768", 20000)  # the pop-up menu
    assert menu is not None
    shot(display, tmp_path, "tray_menu.png", (menu.left - 40, menu.top - 20, menu.right + 60, menu.bottom + 40))
    display.click(menu.left + 30, menu.bottom - 10)
    assert wait_until(lambda: updater.poll() is not None, "the program to end", 60)
    assert updater.returncode == 0


def test_server_down_gives_the_retry_group(wine, server, display, tmp_path):
    wine.enable_debug_log()
    desktop_shot(wine, display, tmp_path)
    server.control(failures={"/get-apps.php": "500"})
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    lists = wait_until(lambda: read_lists(wine), "the lists", 30)
    assert [row[0] for row in lists["Groups"]] == ["Unable to load apps."]
    assert lists.get("Applications", []) == []
    shot(display, tmp_path, "main_window_unable_to_load.png", (window.left, window.top, window.right, window.bottom))
    # Clicking the group loads again.
    server.control(reset=True)
    display.click(*window.point(10 + 73, ROWS_TOP + 15))
    lists = wait_until(lambda: (lambda l: l if len(l.get("Groups", [])) > 3 else None)(read_lists(wine)),
                       "the catalogue's groups", 120)
    assert lists["Groups"][0][0] == "Show all"
    assert sum(1 for r in server.requests() if r["path"] == "/get-apps.php") >= 2


SETTINGS = r"HKCU\Software\Tarnwell labs\Kestrova Updater\Settings"
SETTINGS_BUTTON = (747 + 7, 8 + 7)  # the top strip's Settings picture


def settings_checks(display, tmp_path, rect, name):
    """The pixels of the first two check pictures of the Settings window ("run at start-up", "no
    Desktop icons")."""
    image = display.screenshot(tmp_path / name)

    def box(top):
        left, upper = rect.point(9, top)
        return list(image.crop((left, upper, left + 20, upper + 20)).getdata())

    return box(44), box(69)


def close_settings(wine, display, rect):
    display.click(*rect.point(482 + 58, 451 + 12))  # "Close"
    assert wait_until(lambda: wine.wait_window("TfSettings", 500) is None, "Settings to close", 30)


def test_settings_open_from_the_top_strip_and_the_tray_with_the_stored_values(wine, server, display, tmp_path):
    wine.reg_add(SETTINGS, "autoUpdate", "0", "REG_DWORD")
    wine.reg_add(SETTINGS, "delShortcuts", "1", "REG_DWORD")
    updater, window, icon = start_with_tray_icon(wine, server, display, tmp_path)

    display.click(*window.point(*SETTINGS_BUTTON))
    rect = wine.wait_window("TfSettings", 30000)
    assert rect is not None
    run_at_start, no_icons = wait_until(lambda: (lambda b: b if b[0] != b[1] else None)(
        settings_checks(display, tmp_path, rect, "strip.png")), "the stored 'autoUpdate' off to show", 20)
    close_settings(wine, display, rect)

    # The tray menu's second item.
    display.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "3")
    assert wine.wait_window("#32768", 20000) is not None
    display.xdotool("key", "Down", "Down", "Return")
    rect = wine.wait_window("TfSettings", 30000)
    assert rect is not None
    again = wait_until(lambda: (lambda b: b if b[0] != b[1] else None)(
        settings_checks(display, tmp_path, rect, "tray.png")), "the two boxes to differ", 20)
    assert again == (run_at_start, no_icons)
    close_settings(wine, display, rect)
    assert updater.poll() is None


def test_a_first_start_asks_for_the_language(wine, server, display, tmp_path):
    desktop_shot(wine, display, tmp_path)
    watch = wine.watch_windows()
    wine.start_updater(server, first_run=True)
    watch.wait_shown("TfLanguage")
    assert "TfSplash" not in watch.classes()


def test_the_info_button_of_a_row_opens_the_hint(wine, server, display, tmp_path):
    install_demo_apps(wine)
    desktop_shot(wine, display, tmp_path)
    watch = wine.watch_windows()
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    assert wait_until(lambda: len(read_lists(wine).get("Applications", [])) > 2, "the applications", 90)
    info = window.point(ACTION_LEFT - 64 + 27, ROWS_TOP + 15)  # the Info button, left of the action
    display.xdotool("mousemove", "--sync", str(info[0] - 40), str(info[1]))
    display.click(*info)  # the button shows while its row is hovered
    watch.wait_shown("TfHint", timeout=30)
