"""./run.sh without a display: the demo tour against the existing Windows build (KESTROVA_SKIP_BUILD=1),
judged by its screenshots, its printed steps and the server's request log; and Ctrl+C in the middle of
it, after which nothing it started may still run.

Every process of a run carries a marker variable in its environment (run.sh's environment is inherited
by the server, Xvfb, Wine's programs and the wineserver), so what is left is found without trusting the
tour's own bookkeeping.
"""

import json
import os
import re
import signal
import subprocess
import uuid
from pathlib import Path

import pytest
from PIL import Image

import harness

REPO = harness.REPO
MARK = "KESTROVA_TEST_MARK"
ROWS_LEFT, ROWS_TOP, ROW = 197, 126, 31
ACTION = 694 + 10  # inside the row's action button
SHOTS = ["01-start.png", "02-kit.png", "03-updated.png", "04-popup.png", "05-news.png"]

pytestmark = pytest.mark.skipif(
    not harness.updater_exe().exists()
    or not (harness.build_dir() / "tests" / "win" / "views" / "list_reader.exe").exists(),
    reason="the updater or the list reader is not built")


def start_run(out: Path) -> tuple:
    mark = uuid.uuid4().hex
    env = {**os.environ, "KESTROVA_SKIP_BUILD": "1", "KESTROVA_BUILD_DIR": str(harness.build_dir()),
           "KESTROVA_WINEPREFIX": str(harness.ensure_template()), "KESTROVA_TOUR_OUT": str(out), MARK: mark}
    env.pop("DISPLAY", None)
    log = open(out.parent / f"{out.name}.log", "w+")
    process = subprocess.Popen([str(REPO / "run.sh")], env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT)
    return process, mark, log


def marked_processes(mark: str) -> list:
    """(pid, command) of the live processes whose environment holds the run's marker."""
    wanted = f"{MARK}={mark}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if harness.pid_alive(int(entry)):
            found.append((int(entry), command))
    return found


def finish(process, log, timeout: float) -> str:
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        harness.kill_pid(process)
        raise
    log.seek(0)
    return log.read()


def place(output: str, shot: str) -> tuple:
    """The window place the tour printed for a screenshot ("... at LEFT,TOP")."""
    line = next(l for l in output.splitlines() if l.startswith(shot))
    left, top = re.findall(r" at (\d+),(\d+)", line)[-1]
    return int(left), int(top)


def is_red(c):
    return c[0] > 180 and c[1] < 90 and c[2] < 90


def is_blue(c):
    return c[2] > 150 and c[0] < 120


def is_orange(c):
    return c[0] > 180 and 80 < c[1] < 190 and c[2] < 100


@pytest.fixture(scope="module")
def tour(tmp_path_factory):
    """(printed output, screenshots folder, server requests) of one whole tour."""
    out = tmp_path_factory.mktemp("tour") / "out"
    out.mkdir()
    process, mark, log = start_run(out)
    output = finish(process, log, 300)
    left = marked_processes(mark)
    assert process.returncode == 0, output
    assert left == [], left
    requests = [json.loads(l) for l in (out / "server-requests.jsonl").read_text().splitlines() if l]
    return output, out, requests


def test_the_tour_prints_each_step_and_asks_the_server_in_order(tour):
    output, out, requests = tour
    for shot in SHOTS:
        assert (out / shot).is_file(), shot
        assert any(line.startswith(shot) for line in output.splitlines()), (shot, output)
    assert "tour done" in output
    paths = [r["path"] for r in requests]
    install = paths.index("/get-app.php")
    assert "/files/kestrova_kit.exe" in paths[install:] and "/files/sample_setup.exe" in paths[install:]
    # The check after the install, then the scheduled one; the news (for the group's badge) at start.
    assert paths[install:].count("/update_check.php") >= 2
    assert "/get-news.php" in paths[:install]


# (screenshot, probes: (x, y relative to the window the tour printed, what the pixel must be))
PICTURES = [
    ("01-start.png", [((400, 100), is_orange), ((ACTION, ROWS_TOP + 15), is_red),
                      ((ACTION, ROWS_TOP + ROW + 15), is_red), ((ACTION, ROWS_TOP + 2 * ROW + 15), is_blue)]),
    ("02-kit.png", [((30, 100), lambda c: min(c) > 200)]),  # the kit's light window face
    ("03-updated.png", [((ACTION, ROWS_TOP + 15), is_red), ((ACTION, ROWS_TOP + ROW + 15), is_orange)]),
    ("04-popup.png", [((60, 20), is_orange), ((200, 20), is_orange)]),
    ("05-news.png", [((400, 100), is_orange), ((ACTION, ROWS_TOP + 15), lambda c: not is_red(c) and not is_blue(c)),
                     ((ROWS_LEFT + 22, ROWS_TOP + 15), is_red)]),  # no action buttons; the news bells
]


@pytest.mark.parametrize("shot,probes", PICTURES, ids=[p[0] for p in PICTURES])
def test_each_screenshot_shows_its_step(tour, shot, probes):
    output, out, _ = tour
    image = Image.open(out / shot).convert("RGB")
    assert image.size == harness.DESKTOP_SIZE
    left, top = place(output, shot)
    for (x, y), good in probes:
        colour = image.getpixel((left + x, top + y))
        assert good(colour), (shot, x, y, colour)


def test_the_popup_shows_with_the_main_window_hidden(tour):
    output, out, _ = tour
    image = Image.open(out / "04-popup.png").convert("RGB")
    left, top = place(output, "01-start.png")
    desktop = image.getpixel((5, 5))
    # Where the main window stood there is only the desktop now; the popup sits in the bottom right corner.
    assert image.getpixel((left + 400, top + 300)) == desktop
    popup_left, popup_top = place(output, "04-popup.png")
    assert popup_left > harness.DESKTOP_SIZE[0] // 2 and popup_top > harness.DESKTOP_SIZE[1] // 2


def test_ctrl_c_mid_tour_ends_everything_it_started(tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    process, mark, log = start_run(out)
    try:
        # Mid-tour: the updater runs in its prefix, with the server, the Xvfb and the wineserver.
        harness.wait_until(lambda: (out / "01-start.png").exists() or process.poll() is not None,
                           "the first screenshot", 180)
        assert process.poll() is None
        assert len(marked_processes(mark)) >= 4
        os.kill(process.pid, signal.SIGINT)
        output = finish(process, log, 120)
    finally:
        harness.kill_pid(process)
    assert process.returncode == 130, output
    assert "interrupted" in output
    left = marked_processes(mark)
    assert left == [], left
    # The tour's prefix copy is named after its process (run.sh ends in the tour, pid and all).
    copies = harness.template_prefix().parent / "tour"
    assert not list(copies.glob(f"{process.pid}-*"))
