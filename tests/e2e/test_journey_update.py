"""Journey: three installed applications are out of date. The user updates one from its row, then the
rest from the bell: each time the kit fed by the server installs the chosen setups, the sample setups
change the installed versions, the window comes back with a fresh check, and once nothing is left the
bell hides."""

import pytest

from harness import close_to, pixel, updater_exe, wait_until
from journey_support import answer_dialog, install_sample, kit_run_checked, requests_to, wait_requests
from test_main_window import ACTION_LEFT, ROWS_TOP, list_reader, read_lists, server  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")

OUTDATED = (("101", "Larchfield Browser", "47.0.1", "48.0.2"),
            ("201", "Tempo Player", "2.5.9", "2.5.10"),
            ("301", "Ledger Office", "6.3.1", "6.3.2"))
BELL = (654 + 69, 87 + 18)
# The sample setup writes its entry in the 32-bit view unless told otherwise.
UNINSTALL = r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\KestrovaSample_"


def application_rows(wine, count: int):
    """The rows of "Show all" once it lists at least `count` applications."""
    return wait_until(lambda: (lambda rows: rows if len(rows) >= count else None)(
        read_lists(wine).get("Applications", [])), "the application rows", 60)


def installed_version(wine, app_id: str) -> str | None:
    return (wine.reg_query(UNINSTALL + app_id) or {}).get("DisplayVersion")


def wait_install_run(wine, watch, since: int, runs: int, window_before):
    """The kit's `runs`-th run, started after the watch's mark `since`, has ended and the window is back
    with the check that follows it done."""
    kit_run_checked(watch, since)
    ends = [r for r in wine.records("kit") if r["event"] == "end"]
    assert len(ends) == runs and ends[-1]["exit"] == 0
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None and (window.left, window.top) == (window_before.left, window_before.top)
    return window


def test_update_one_from_its_row_then_all_from_the_bell(wine, server, display, tmp_path):
    for app_id, name, old, _ in OUTDATED:
        install_sample(wine, app_id, name, old)
    wine.start_desktop()
    watch = wine.watch_windows()
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    rows = application_rows(wine, 4)
    assert sorted(row[:3] for row in rows[:3]) == sorted((name, old, f"Update to {new}")
                                                         for _, name, old, new in OUTDATED)
    assert "Update to" not in rows[3][2]
    bell = pixel(display.screenshot(tmp_path / "bell.png"), *window.point(*BELL))

    # The first row's action button updates that application alone.
    first = rows[0][0]
    first_id = next(a for a in OUTDATED if a[1] == first)
    since = watch.mark()
    display.click(*window.point(ACTION_LEFT + 10, ROWS_TOP + 3 + 12))
    window = wait_install_run(wine, watch, since, 1, window)
    asked = requests_to(server, "/get-app.php")
    assert [f for f in asked[0]["fields"] if f[0] == "app[]"] == [["app[]", first_id[0]]]
    assert installed_version(wine, first_id[0]) == first_id[3]
    starts = [r for r in wine.records("kit") if r["event"] == "start"]
    assert len(starts) == 1 and starts[0]["accepted"]
    rows = wait_until(lambda: (lambda r: r if sum("Update to" in row[2] for row in r) == 2 else None)(
        read_lists(wine).get("Applications", [])), "two updates left", 60)
    assert next(row for row in rows if row[0] == first)[1:3] == (first_id[3], "Reinstall")

    # The bell, with every application shown, offers to install all updates: Yes.
    since = watch.mark()
    display.click(*window.point(*BELL))
    answer_dialog(wine, display, first=True)
    window = wait_install_run(wine, watch, since, 2, window)
    asked = requests_to(server, "/get-app.php")
    assert len(asked) == 2
    rest = sorted(a[0] for a in OUTDATED if a[1] != first)
    assert sorted(f[1] for f in asked[1]["fields"] if f[0] == "app[]") == rest
    assert {a[0]: installed_version(wine, a[0]) for a in OUTDATED} == {a[0]: a[3] for a in OUTDATED}

    # The check after the run finds nothing: no row offers an update and the bell is gone.
    rows = wait_until(lambda: (lambda r: r if r and not any("Update to" in row[2] for row in r) else None)(
        read_lists(wine).get("Applications", [])), "no update left", 60)
    assert {row[0]: row[1:3] for row in rows if row[0] in {a[1] for a in OUTDATED}} == \
        {name: (new, "Reinstall") for _, name, _, new in OUTDATED}
    checks = wait_requests(server, "/update_check.php", 3)
    assert len(checks) >= 3  # at start and after each run
    assert wait_until(lambda: not close_to(pixel(display.screenshot(tmp_path / "no_bell.png"),
                                                 *window.point(*BELL)), bell, 4), "the bell to hide", 30)
