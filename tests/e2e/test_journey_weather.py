"""Journey: bad weather between the program and its peers. The server is down at start, then answers
garbage, then comes back; an update check meets garbage and a server that goes silent; the plug-in and
the kit arrive with digests that do not match; the kit crashes. Through all of it the program keeps
working, shows only its own messages (compared, as drawn, with the same message shown by the gallery),
and the data folder and the registry hold nothing half-written."""

import socket
from types import SimpleNamespace

import pytest

from harness import DEMO_DATA, RunningServer, updater_exe, wait_until
from journey_support import (DATA_KEY, ERROR, INFORMATION, check_ended, data_left_sound, expect_message,
                             forget_program_data, gallery_exe, install_sample, kit_run_checked, requests_to,
                             wait_requests)
from test_main_window import ACTION_LEFT, ROWS_TOP, read_lists, server  # noqa: F401
from test_journey_update import UNINSTALL

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")

CHECK_BUTTON = (515 + 61, 557 + 17)
GROUPS_TOP_ROW = (10 + 73, ROWS_TOP + 15)
DOWNLOAD_ERROR = "Download error. Please try again later."
NO_UPDATES = "No updates available for your applications at this time."


@pytest.fixture(autouse=True)
def fresh_user(wine):
    forget_program_data(wine)


@pytest.fixture()
def watch(wine):
    """The window watch, started before the program."""
    return wine.watch_windows()


def no_dialog(wine, watch, since: int):
    """No message dialog shown since the watch's mark `since`, and none up now."""
    return "TFDialog" not in watch.classes(since) and wine.wait_window("TFDialog", 500) is None


def lists_with(wine, condition, what, timeout=120):
    return wait_until(lambda: (lambda lists: lists if lists and condition(lists) else None)(read_lists(wine)),
                      what, timeout)


def group_names(lists):
    return [row[0] for row in lists.get("Groups", [])]


def update_rows(lists):
    return [row for row in lists.get("Applications", []) if row[2].startswith("Update to")]


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_window(wine, server):
    wine.start_desktop()
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 180000)
    assert window is not None
    return window


def test_server_down_at_start_then_garbage_then_back(wine, server, display, tmp_path, watch):
    assert gallery_exe().exists(), "the gallery draws the reference messages"
    port = free_port()
    wine.start_desktop()
    wine.start_updater(SimpleNamespace(base=f"http://127.0.0.1:{port}"))  # nothing listens there
    # No plug-in could be had, so no version is known: the check that ends the load says so.
    expect_message(wine, display, tmp_path, INFORMATION, NO_UPDATES)
    since = watch.mark()
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    lists = lists_with(wine, lambda l: group_names(l), "the groups")
    assert group_names(lists) == ["Unable to load apps."] and not lists.get("Applications")
    assert no_dialog(wine, watch, since)
    data_left_sound(wine)

    # The server comes back where the program looks for it, publishing what the `server` fixture publishes.
    with RunningServer(DEMO_DATA, tmp_path / "back.jsonl", bin_dir=tmp_path / "published",
                       extra_args=["--port", str(port)]) as back:
        # Back, but answering garbage: the click retries and still has nothing usable.
        back.control(failures={"/get-apps.php": "garbage"})
        display.click(*window.point(*GROUPS_TOP_ROW))
        wait_requests(back, "/get-apps.php", 1)
        lists = lists_with(wine, lambda l: group_names(l), "the groups")
        assert group_names(lists) == ["Unable to load apps."]
        assert no_dialog(wine, watch, since)
        # Healthy again: the next click loads the catalogue.
        back.control(reset=True)
        display.click(*window.point(*GROUPS_TOP_ROW))
        lists = lists_with(wine, lambda l: len(group_names(l)) > 3, "the catalogue")
        assert group_names(lists)[0] == "Show all" and len(lists["Applications"]) > 20
        assert len(requests_to(back, "/get-apps.php")) >= 2
        assert no_dialog(wine, watch, since)
        files = data_left_sound(wine)
        assert (wine.reg_query(DATA_KEY) or {}).get("lastdll", "") + ".dll" in files


def test_update_check_meets_a_silent_server_then_garbage(wine, server, display, tmp_path, watch):
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    window = start_window(wine, server)
    assert len(update_rows(lists_with(wine, update_rows, "the update"))) == 1

    # The server sends its headers and then nothing: the check ends at the request's time-out.
    server.control(failures={"/update_check.php": "silence"})
    checks = len(requests_to(server, "/update_check.php"))
    since = watch.mark()
    display.click(*window.point(*CHECK_BUTTON))
    wait_requests(server, "/update_check.php", checks + 1)
    check_ended(watch, since, 180)  # the check gives up
    lists_with(wine, lambda l: len(l.get("Applications", [])) > 20 and not update_rows(l), "no update shown")
    assert no_dialog(wine, watch, since)

    # Garbage instead of the reply: again nothing to show, and no message.
    server.control(failures={"/update_check.php": "garbage"})
    since = watch.mark()
    display.click(*window.point(*CHECK_BUTTON))
    wait_requests(server, "/update_check.php", checks + 2)
    check_ended(watch, since)
    assert no_dialog(wine, watch, since)

    # The weather clears: the update is back.
    server.control(reset=True)
    since = watch.mark()
    display.click(*window.point(*CHECK_BUTTON))
    check_ended(watch, since)
    lists_with(wine, lambda l: len(update_rows(l)) == 1, "the update again")
    assert no_dialog(wine, watch, since)
    data_left_sound(wine)


def test_plugin_digest_mismatch_keeps_nothing_and_says_no_updates(wine, server, display, tmp_path, watch):
    assert gallery_exe().exists(), "the gallery draws the reference messages"
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    server.control(bad_digest=["plugin"])
    wine.start_desktop()
    wine.start_updater(server)
    # Without a plug-in no version is known: the check at start says so before the window shows.
    expect_message(wine, display, tmp_path, INFORMATION, NO_UPDATES)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    assert not (wine.reg_query(DATA_KEY) or {}).get("lastdll")
    assert not any(name.endswith(".dll") for name in data_left_sound(wine))

    server.control(reset=True)
    since = watch.mark()
    display.click(*window.point(*CHECK_BUTTON))
    check_ended(watch, since)
    lists_with(wine, lambda l: len(update_rows(l)) == 1, "the update found with the plug-in")
    assert no_dialog(wine, watch, since)
    assert (wine.reg_query(DATA_KEY) or {}).get("lastdll", "") + ".dll" in data_left_sound(wine)


def test_kit_digest_mismatch_then_a_kit_that_crashes(wine, server, display, tmp_path, watch):
    assert gallery_exe().exists(), "the gallery draws the reference messages"
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    window = start_window(wine, server)
    lists_with(wine, lambda l: len(update_rows(l)) == 1, "the update")
    update_button = window.point(ACTION_LEFT + 10, ROWS_TOP + 3 + 12)

    server.control(bad_digest=["kit"])
    display.click(*update_button)
    expect_message(wine, display, tmp_path, ERROR, DOWNLOAD_ERROR)
    assert wine.records("kit") == []
    assert not (wine.reg_query(DATA_KEY) or {}).get("lastkit")
    assert not any(name.endswith(".exe") for name in data_left_sound(wine))
    assert wine.wait_window("TfLarkspurMain", 10000) is not None

    server.control(bad_digest=[], kit_mode=["crash"])
    since = watch.mark()
    display.click(*update_button)
    wait_until(lambda: any(r["event"] == "crash" for r in wine.records("kit")), "the kit to crash", 120)
    kit_run_checked(watch, since)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    lists = lists_with(wine, lambda l: len(update_rows(l)) == 1, "the update still offered")
    assert update_rows(lists)[0][:2] == ("Larchfield Browser", "47.0.1")
    assert (wine.reg_query(UNINSTALL + "101") or {}).get("DisplayVersion") == "47.0.1"
    assert [r["event"] for r in wine.records("kit")] == ["start", "crash"]
    assert no_dialog(wine, watch, since)
    assert (wine.reg_query(DATA_KEY) or {}).get("lastkit", "") + ".exe" in data_left_sound(wine)

    # The program keeps working: the same update succeeds with a sound kit.
    server.control(kit_mode=[])
    display.click(*window.point(ACTION_LEFT + 10, ROWS_TOP + 3 + 12))
    wait_until(lambda: any(r["event"] == "end" for r in wine.records("kit")), "the kit to end", 240)
    lists_with(wine, lambda l: l.get("Applications") and not update_rows(l), "no update left")
    assert (wine.reg_query(UNINSTALL + "101") or {}).get("DisplayVersion") == "48.0.2"
