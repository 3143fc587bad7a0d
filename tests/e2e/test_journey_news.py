"""Journey: the news. At start the program fetches the news and the "Latest news" group counts the unseen
entries; opening the group shows them with their badges and clears the counter; a row opens its
review page in the browser; leaving the group and coming back within the hour uses the cache (no
request), coming back with Ctrl held fetches the news again."""

import stat

import pytest

from harness import updater_exe, wait_until
from journey_support import requests_to, wait_requests
from test_journey_weather import lists_with
from test_main_window import ROWS_LEFT, ROWS_TOP, list_reader, server  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")

GROUP_ROW = 31  # the height of a group's row
SHOW_ALL = (10 + 73, ROWS_TOP + 15)
LATEST_NEWS = (10 + 73, ROWS_TOP + 15 + 2 * GROUP_ROW)


def news_group(lists):
    return next((row for row in lists.get("Groups", []) if row[0] == "Latest news"), None)


def browser_recorder(wine, tmp_path):
    """Wine hands the addresses the program opens to the Unix browser it is told to use: a script that
    writes each address to a file."""
    opened = tmp_path / "opened.txt"
    script = tmp_path / "browser.sh"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{opened}"\n')
    script.chmod(script.stat().st_mode | stat.S_IXUSR)
    wine.reg_add(r"HKCU\Software\Wine\WineBrowser", "Browsers", str(script))
    return opened


def test_news_counter_view_review_link_cache_and_ctrl(wine, server, display, tmp_path):
    opened = browser_recorder(wine, tmp_path)
    wine.start_desktop()
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 180000)
    assert window is not None
    assert len(wait_requests(server, "/get-news.php", 1)) == 1
    lists = lists_with(wine, lambda l: news_group(l) and news_group(l)[1], "the news counter")
    unseen = int(news_group(lists)[1])
    assert unseen > 0

    # The group shows one row per entry with its badges; the counter is gone once they are seen.
    display.click(*window.point(*LATEST_NEWS))
    lists = lists_with(wine, lambda l: news_group(l) and news_group(l)[3] & 0x2 and not news_group(l)[1],
                       "the news view with the counter cleared")
    rows = lists["Applications"]
    assert len(rows) == unseen
    assert all(row[2].startswith("New") for row in rows), rows
    assert any("review" in row[2] for row in rows) and any("video" in row[2] for row in rows)
    assert len(requests_to(server, "/get-news.php")) == 1  # the view used what the start fetched

    # A row with a review opens its page on the server, for this user.
    index = next(i for i, row in enumerate(rows) if "review" in row[2])
    display.click(*window.point(ROWS_LEFT + 150, ROWS_TOP + 31 * index + 15))
    address = wait_until(lambda: opened.exists() and opened.read_text().strip(), "the review page", 60)
    assert address.startswith(server.base + "/review/" + rows[index][0].replace(" ", "-") + "/"), address
    assert "?user=" in address

    # Away and back within the hour: the cache, no request; the badges are gone, the entries stay.
    display.click(*window.point(*SHOW_ALL))
    lists_with(wine, lambda l: l["Groups"][0][3] & 0x2, "Show all")
    display.click(*window.point(*LATEST_NEWS))
    lists = lists_with(wine, lambda l: news_group(l)[3] & 0x2 and l.get("Applications"), "the news view again")
    assert [row[0] for row in lists["Applications"]] == [row[0] for row in rows]
    assert not any(row[2].startswith("New") for row in lists["Applications"])
    assert len(requests_to(server, "/get-news.php")) == 1

    # Away and back with Ctrl held: fetched again.
    display.click(*window.point(*SHOW_ALL))
    lists_with(wine, lambda l: l["Groups"][0][3] & 0x2, "Show all")
    x, y = window.point(*LATEST_NEWS)
    display.xdotool("mousemove", "--sync", str(x), str(y), "keydown", "ctrl", "click", "1", "keyup", "ctrl")
    wait_requests(server, "/get-news.php", 2, timeout=60)
    lists_with(wine, lambda l: news_group(l)[3] & 0x2 and l.get("Applications"), "the news view fetched")
