"""Journey: the product's setup runs "-INSTALL", the user logs on and the autorun job starts the updater
with "-startup": tray only, no splash, no window; the first scheduled check waits three hours after the
install ("uTime" is moved back in the registry instead of waiting); once it is due, the check runs in
the background and, with an update found, the popup slides in beside the tray."""

import pytest

from harness import DESKTOP_SIZE, pixel, updater_exe, wait_until
from journey_support import (HOUR, SETTINGS_KEY, SETTLED_RUN, install_sample, job_file, none_within,
                             now_datetime, requests_to, set_update_time, settled_window, update_time,
                             wait_requests)
from test_main_window import server, tray_icon  # noqa: F401  (the fixture publishing the build's programs)

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")

def test_install_then_log_on_start_checks_after_three_hours_and_shows_the_popup(wine, server, display, tmp_path):
    program = wine.install_program()
    before = now_datetime()
    assert wine.run([program.updater, "-INSTALL"], timeout=120).returncode == 0
    after = now_datetime()

    # The job starts this installation's updater with "-startup" at log-on.
    job = wait_until(lambda: (lambda f: f.read_bytes() if f and f.exists() else None)(job_file(wine)), "the job")
    assert "-startup".encode("utf-16-le") in job
    assert (program.windows_folder + "\\kestrova_updater.exe").encode("utf-16-le") in job
    installed_at = update_time(wine)
    assert before + 0.125 - 1e-6 <= installed_at <= after + 0.125 + 1e-6
    assert {name: (wine.reg_query(SETTINGS_KEY) or {}).get(name) for name in ("autoUpdate", "nfa", "delShortcuts")} \
        == {"autoUpdate": "0x1", "nfa": "0x0", "delShortcuts": "0x1"}
    assert wine.wait_window("TfLarkspurMain", 500) is None

    # Log-on: no update yet (Larchfield Browser at the catalogue's version).
    install_sample(wine, "101", "Larchfield Browser", "48.0.2")
    desktop = wine.start_desktop()
    assert desktop.poll() is None
    empty_tray = display.screenshot(tmp_path / "desktop.png")
    watch = wine.watch_windows()  # sees a splash however briefly it would show
    updater = wine.start_updater(server, "-startup", program=program, overrides=SETTLED_RUN)
    assert wait_until(lambda: tray_icon(display, tmp_path, empty_tray), "the tray icon", 180)
    start_checks = wait_requests(server, "/update_check.php", 1)
    # Tray only: no splash, no window and no popup came with the start.
    assert not {"TfSplash", "TfLarkspurMain", "TFBabula"} & set(watch.classes()), watch.classes()

    # Two hours and fifty-nine minutes later the scheduled check is not due yet: two ticks of the
    # ten-second update timer pass without a check.
    set_update_time(wine, installed_at - 0.125 - HOUR + 1 / 1440)
    assert none_within(lambda: len(requests_to(server, "/update_check.php")) > len(start_checks), 25)

    # A newer Larchfield Browser is published, and three hours and a minute have passed.
    server.control(catalogue_versions={"101": "49.1"})
    moved_to = installed_at - 0.125 - HOUR - 1 / 1440
    set_update_time(wine, moved_to)
    checks = wait_requests(server, "/update_check.php", len(start_checks) + 1)
    assert len(requests_to(server, "/get-apps.php")) >= 2  # the catalogue is reloaded before the check
    popup = settled_window(wine, "TFBabula", 120)
    watch.wait_shown("TFBabula")
    assert watch.classes().count("TFBabula") == 1  # this one: none came with the check at start
    assert (popup.right - popup.left, popup.bottom - popup.top) == (293, 144)
    assert popup.right == DESKTOP_SIZE[0]
    assert popup.bottom < DESKTOP_SIZE[1]        # on the work area, above the taskbar
    assert update_time(wine) > moved_to + HOUR   # the check wrote its own start
    assert "TfLarkspurMain" not in watch.classes()
    assert updater.poll() is None
    image = display.screenshot(tmp_path / "journey_setup_popup.png")
    background = pixel(image, popup.left + 200, popup.top + 40)
    assert background[0] > 200 and 80 < background[1] < 200 and background[2] < 120, background  # orange
    assert len(checks) == len(start_checks) + 1

    # A click on the popup opens the main window and closes the popup.
    display.click(popup.left + 200, popup.top + 90)
    assert wine.wait_window("TfLarkspurMain", 30000) is not None
    assert wait_until(lambda: wine.wait_window("TFBabula", 500) is None, "the popup to close", 30)
