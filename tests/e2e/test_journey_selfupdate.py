"""Journey: the server announces a newer updater in "/ver.xml". Once the first interval of the run has
passed (the run counts as ten minutes old), the program asks; Yes starts "tarnupd.exe" beside it with
the exact command line; when the user leaves the program from the tray, tarnupd replaces the
updater with the announced build and starts it."""

import re

import pytest

from harness import updater_exe, wait_until
from journey_support import RUN_FILE, answer_dialog, requests_to
from kestrova_server import build_mark
from test_main_window import server, tray_icon  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")

NEWER = "3.5"
TEN_MINUTES_OLD = {"UptimeOffsetMs": "600000"}


def test_newer_version_yes_runs_tarnupd_which_replaces_and_restarts_the_updater(wine, server, display, tmp_path):
    program = wine.install_program()
    server.control(selfupdate_version=NEWER)
    wine.start_desktop()
    empty_tray = display.screenshot(tmp_path / "desktop.png")
    updater = wine.start_updater(server, program=program, overrides=TEN_MINUTES_OLD)
    assert wine.wait_window("TfLarkspurMain", 120000) is not None
    icon = wait_until(lambda: tray_icon(display, tmp_path, empty_tray), "the tray icon", 120)

    # The version file is read in the background; the question follows. Yes.
    answer_dialog(wine, display, first=True, timeout_ms=120000)
    assert len(requests_to(server, "/ver.xml")) == 1
    start = wait_until(lambda: next((r for r in wine.records("tarnupd") if r["event"] == "start"), None),
                       "tarnupd to start", 60)
    tarnupd = program.windows_folder + "\\tarnupd.exe"
    match = re.fullmatch(r'"(.+)" APP:UPD VER: "FILE:(' + RUN_FILE + ')"', start["commandline"])
    assert match and match.group(1) == tarnupd, start["commandline"]
    assert start["accepted"], start.get("refusal")
    assert start["data"].startswith("<UPDATER_DATA><URL>")
    assert start["data"].endswith(f"<DEFAULT>{server.base}/download.htm</DEFAULT></UPDATER_DATA>")
    assert updater.poll() is None  # the periodic path keeps the program running

    # The user leaves the program ("Exit", the tray menu's last item); tarnupd takes over.
    display.xdotool("mousemove", "--sync", str(icon[0]), str(icon[1]), "click", "3")
    menu = wine.wait_window("#32768", 20000)
    assert menu is not None
    display.click(menu.left + 30, menu.bottom - 10)
    assert wait_until(lambda: updater.poll() is not None, "the updater to end", 60)
    end = wait_until(lambda: next((r for r in wine.records("tarnupd") if r["event"] == "end"), None),
                     "tarnupd to end", 120)
    assert end["exit"] == 0
    assert build_mark((program.folder / "kestrova_updater.exe").read_bytes()) == NEWER
    assert not (program.folder / "kestrova_updater.exe.new").exists()
    # The new build runs: a user start, its window shows.
    assert wine.wait_window("TfLarkspurMain", 120000) is not None
    assert len(wait_until(lambda: (lambda r: r if len(r) >= 2 else None)(requests_to(server, "/get-apps.php")),
                          "the new build's catalogue request", 120)) >= 2
