"""Journey: the user ignores the offered version of an application; a newer version is offered and
reported again; the user ignores the application for good, takes that back from its row, ignores it
for good once more and takes it back from Settings. The registry's ignore list and the rows, the bell
and the server's checks follow each step."""

import pytest

from harness import close_to, pixel, updater_exe, wait_until
from journey_support import (INFORMATION, PROGRAM_KEY, check_ended, expect_message, gallery_exe, install_sample,
                             requests_to)
from test_journey_update import BELL
from test_journey_weather import CHECK_BUTTON, lists_with, update_rows
from test_main_window import (ACTION_LEFT, ROWS_LEFT, ROWS_TOP, SETTINGS_BUTTON, close_settings, list_reader,
                              server)  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")

IGNORED = PROGRAM_KEY + r"\iUpdates"
IGNORE_PICTURE = (ACTION_LEFT - 464 + 368 + 10, ROWS_TOP + 5 + 10)  # the first row's, right-anchored
ALL_FUTURE = (34 + 10, 150 + 10)  # the ignore dialog's option "Ignore all future updates"
YES = (265 + 58, 281 + 12)
HOVERED = 0x80  # the row's state as a screen reader reads it (hot-tracked)
UNIGNORED_TEXT = "From now on Kestrova will display updates for the selected application."
FIRST_IGNORED_ITEM = (12 + 60, 288 + 8)  # Settings' list of ignored updates
IGNORED_ITEM_HEIGHT = 16


def first_row(wine):
    return lists_with(wine, lambda l: l.get("Applications"), "the rows")["Applications"][0]


def click_ignore_picture(wine, display, window):
    """Rests the mouse on the first row's ignore picture until the row shows as hovered (the picture
    shows only then), and clicks it. Rows show hover only while the window is in front: after the
    splash of a check the window may stay behind until the user clicks it (here the artwork strip)."""
    display.click(*window.point(300, 40))
    wait_until(lambda: (wine.foreground() or (0, ""))[1] == "TfLarkspurMain", "the window in front", 30)
    display.xdotool("mousemove", "--sync", *map(str, window.point(ROWS_LEFT + 150, ROWS_TOP + 15)))
    display.xdotool("mousemove", "--sync", *map(str, window.point(*IGNORE_PICTURE)))
    lists_with(wine, lambda l: l.get("Applications") and l["Applications"][0][3] & HOVERED, "the row hovered")
    display.click(*window.point(*IGNORE_PICTURE))


def ignore(wine, display, window, for_good: bool):
    click_ignore_picture(wine, display, window)
    dialog = wine.wait_window("TfIgnore", 30000)
    assert dialog is not None, "the ignore dialog did not open"
    if for_good:
        display.click(*dialog.point(*ALL_FUTURE))
    display.click(*dialog.point(*YES))
    wait_until(lambda: wine.wait_window("TfIgnore", 500) is None, "the ignore dialog to close", 30)


def check_for_updates(watch, server, display, window):
    before = len(requests_to(server, "/update_check.php"))
    since = watch.mark()
    display.click(*window.point(*CHECK_BUTTON))
    wait_until(lambda: len(requests_to(server, "/update_check.php")) > before, "the check", 60)
    check_ended(watch, since)


def bell_shown(display, tmp_path, window, bell) -> bool:
    return close_to(pixel(display.screenshot(tmp_path / "bell.png"), *window.point(*BELL)), bell, 4)


def test_ignore_a_version_then_for_good_and_take_it_back_from_the_row_and_settings(wine, server, display, tmp_path):
    assert gallery_exe().exists(), "the gallery draws the reference messages"
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    wine.start_desktop()
    watch = wine.watch_windows()
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 180000)
    assert window is not None
    assert first_row(wine)[:3] == ("Larchfield Browser", "47.0.1", "Update to 48.0.2")
    bell = pixel(display.screenshot(tmp_path / "bell.png"), *window.point(*BELL))

    # This version only (the dialog's choice by default): the row stops offering it and the bell goes.
    ignore(wine, display, window, for_good=False)
    assert wine.reg_query(IGNORED) == {"101-48.0.2": "Larchfield Browser (ignoring version 48.0.2)"}
    lists_with(wine, lambda l: not update_rows(l) and l["Applications"][0][2] == "Reinstall", "the row ignored")
    assert wait_until(lambda: not bell_shown(display, tmp_path, window, bell), "the bell to hide", 30)
    check_for_updates(watch, server, display, window)
    assert not update_rows(lists_with(wine, lambda l: l.get("Applications"), "the rows"))

    # A newer version is offered: reported again.
    server.control(catalogue_versions={"101": "49.0"})
    check_for_updates(watch, server, display, window)
    assert lists_with(wine, lambda l: update_rows(l), "the newer version")["Applications"][0][2] == "Update to 49.0"
    assert wait_until(lambda: bell_shown(display, tmp_path, window, bell), "the bell again", 30)

    # For good: one entry named after the application replaces the version entry.
    ignore(wine, display, window, for_good=True)
    assert wine.reg_query(IGNORED) == {"101": "Larchfield Browser"}
    server.control(catalogue_versions={"101": "50.0"})
    check_for_updates(watch, server, display, window)
    assert not update_rows(lists_with(wine, lambda l: l.get("Applications"), "the rows"))

    # Taken back from the row: the program says so; the next check reports the update.
    click_ignore_picture(wine, display, window)
    expect_message(wine, display, tmp_path, INFORMATION, UNIGNORED_TEXT)
    assert wine.reg_query(IGNORED) == {}
    check_for_updates(watch, server, display, window)
    assert lists_with(wine, lambda l: update_rows(l), "the update back")["Applications"][0][2] == "Update to 50.0"

    # For good once more, then taken back in Settings with the Delete key on the list's entry. A version
    # entry left from before and another application's entry are listed too: the application's entry
    # takes its version entry along while the list still shows it, and the next Delete still removes
    # the entry the user selected.
    ignore(wine, display, window, for_good=True)
    assert wine.reg_query(IGNORED) == {"101": "Larchfield Browser"}
    wine.reg_add(IGNORED, "101-49.0", "Larchfield Browser (ignoring version 49.0)")
    wine.reg_add(IGNORED, "202", "Other Application")
    display.click(*window.point(*SETTINGS_BUTTON))
    settings = wine.wait_window("TfSettings", 30000)
    assert settings is not None
    display.click(*settings.point(*FIRST_IGNORED_ITEM))
    display.key("Delete")
    assert wait_until(lambda: wine.reg_query(IGNORED) == {"202": "Other Application"}, "the entries to go", 30)
    display.click(*settings.point(FIRST_IGNORED_ITEM[0], FIRST_IGNORED_ITEM[1] + IGNORED_ITEM_HEIGHT))
    display.key("Delete")
    assert wait_until(lambda: wine.reg_query(IGNORED) == {}, "the other application's entry to go", 30)
    close_settings(wine, display, settings)
    check_for_updates(watch, server, display, window)
    assert lists_with(wine, lambda l: update_rows(l), "the update back")["Applications"][0][2] == "Update to 50.0"
