#!/usr/bin/env python3
"""The headless demo of ./run.sh: the updater under Wine on a private Xvfb, against the reference server
with the demo catalogue, walked through a short tour with xdotool. Each step waits for what it shows (a
window, a file, a request in the server's log), writes a numbered screenshot and prints one line:

    01-start.png    the main window with the demo catalogue
    02-kit.png      an update started from its row: the installer kit at work
    03-updated.png  the window back, the row updated
    04-popup.png    a scheduled check with the window hidden: the popup beside the tray
    05-news.png     the news group

Environment: KESTROVA_BUILD_DIR (the Windows build), KESTROVA_WINEPREFIX (the template prefix, copied for
the tour), KESTROVA_TOUR_OUT (where the screenshots go, default out/).

Ctrl+C (SIGINT) or SIGTERM at any moment ends the tour: its updater and kit, its prefix's wineserver and
every program of its prefix, its server and its Xvfb are ended by pid, and the prefix copy is removed.
Each of them is started with SIGINT held, and registered for the clean-up before SIGINT is let through,
so an interruption never leaves one unregistered.
"""

import contextlib
import os
import shutil
import signal
import struct
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "e2e"))

import harness  # noqa: E402
from harness import DEMO_DATA, DESKTOP_SIZE, Display, RunningServer, WinePrefix, build_dir, pixel, tool  # noqa: E402

PROGRAM_KEY = r"HKCU\Software\Tarnwell labs\Kestrova Updater"
# Applications installed in an older version before the start, so that two updates are offered.
OLD_VERSIONS = (("101", "Larchfield Browser", "47.0.1"), ("201", "Tempo Player", "2.4"))
# Places in the main window (it has no frame: its client area is the whole window).
ROWS_LEFT, ROWS_TOP, ROW_HEIGHT = 197, 126, 31
ACTION_LEFT = 694  # the row's action button
GROUP_X = 83
CLOSE_BUTTON = (803, 14)
NEWS_GROUP = 2  # "Show all", "Show selected only", "Latest news"
HOVER_ROW = (226, 226, 224)


def list_reader() -> Path:
    return build_dir() / "tests" / "win" / "views" / "list_reader.exe"


@contextlib.contextmanager
def sigint_held():
    """SIGINT waits while a process is started and registered for the clean-up; it is raised after."""
    previous = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, previous)


def read_lists(prefix) -> dict:
    """{"Groups": [...], "Applications": [...]}, each row (name, value, description, state bits), as a
    screen reader reads the two lists."""
    result = prefix.run([list_reader()], timeout=60)
    lists = {}
    for line in result.stdout.splitlines() if result.returncode == 0 else []:
        parts = line.split("|")
        if len(parts) == 5:
            lists.setdefault(parts[0], []).append((*parts[1:4], int(parts[4], 16)))
    return lists


def old_date_time() -> str:
    """A date-time as the registry holds it (8-byte day count since 30 December 1899, hexadecimal):
    14 days before now, so that any check interval has passed."""
    days = (time.time() / 86400 + 25569) - 14
    return struct.pack("<d", days).hex()


class Tour:
    def __init__(self, out: Path, stack: contextlib.ExitStack):
        self.out = out
        self.stack = stack
        self.number = 0

    def say(self, text: str):
        print(text, flush=True)

    def shot(self, name: str, note: str):
        """The virtual desktop as a numbered screenshot."""
        self.number += 1
        path = self.out / f"{self.number:02d}-{name}.png"
        image = self.display.screenshot(path).crop((0, 0, *DESKTOP_SIZE))
        image.save(path)
        self.say(f"{path.name:16} {note}")
        return image

    def window(self, class_name: str, timeout_ms: int = 120000) -> harness.WindowRect:
        rect = self.prefix.wait_window(class_name, timeout_ms)
        if rect is None:
            raise RuntimeError(f"no window of class {class_name} appeared")
        return rect

    def settled(self, class_name: str) -> harness.WindowRect:
        """The window's place once two looks in a row agree (a sliding popup has stopped)."""
        last = [None]

        def still():
            rect = self.prefix.wait_window(class_name, 2000)
            same = rect is not None and last[0] == rect
            last[0] = rect
            return rect if same else None

        return harness.wait_until(still, f"the {class_name} window to stand still", 60)

    def rest_mouse(self):
        """The pointer off the window, and no row left drawn as hovered."""
        self.display.xdotool("mousemove", "--sync", "1", "1")
        scratch = self.out / "rest.png"

        def no_hover():
            image = self.display.screenshot(scratch)
            probes = (self.main.point(ROWS_LEFT + 300, ROWS_TOP + row * ROW_HEIGHT + 3) for row in range(12))
            return not any(harness.close_to(pixel(image, *probe), HOVER_ROW, 4) for probe in probes)

        harness.wait_until(no_hover, "the rows to be drawn without hover", 20)
        scratch.unlink(missing_ok=True)

    def rows(self, condition, what: str, timeout: float = 120) -> list:
        return harness.wait_until(lambda: (lambda rows: rows if condition(rows) else None)(
            read_lists(self.prefix).get("Applications", [])), what, timeout)

    def requests(self, path: str) -> list:
        return self.server.requests(path)

    def set_up(self):
        with sigint_held():
            self.display = Display()
            self.stack.callback(self.display.stop)
        published = Path(tempfile.mkdtemp(prefix="kestrova-tour-"))
        self.stack.callback(shutil.rmtree, published, ignore_errors=True)
        # Exactly the build's own programs: the build folder also holds altered copies for other tests.
        for relative in ("tools/plugin/kestrova_plugin.dll", "tools/kit/kestrova_kit.exe",
                         "tools/sample-setup/sample_setup.exe", "src/app/kestrova_updater.exe"):
            (published / Path(relative).name).symlink_to((build_dir() / relative).resolve())
        with sigint_held():
            self.server = RunningServer(DEMO_DATA, self.out / "server-requests.jsonl", bin_dir=published)
            self.stack.callback(self.server.stop)
        self.say(f"reference server: {self.server.base} (requests logged in {self.out}/server-requests.jsonl)")
        with sigint_held():
            self.prefix = WinePrefix(self.display, parent=harness.template_prefix().parent / "tour")
            self.stack.callback(self.prefix.close)
        self.stack.callback(self.keep_debug_log)
        self.prefix.enable_debug_log()
        for app_id, name, version in OLD_VERSIONS:
            self.prefix.run([tool("sample-setup/sample_setup.exe"), f"/id={app_id}", f"/name={name}",
                             f"/version={version}"], check=True)
        self.prefix.reg_add(PROGRAM_KEY, "frun", "1", "REG_DWORD")
        self.prefix.start_desktop()

    def keep_debug_log(self):
        lines = self.prefix.debug_log()
        if lines:
            (self.out / "updater-debug.log").write_text("\n".join(lines) + "\n", encoding="latin-1")

    def start(self):
        # The run counts as five minutes old, so the popup of a scheduled check needs no waiting.
        self.prefix.point_at(self.server, UptimeOffsetMs="300000")
        self.prefix.start([harness.updater_exe()])
        self.main = self.window("TfLarkspurMain")
        rows = self.rows(lambda r: len(r) > 2 and r[0][2].startswith("Update to"), "the rows with the updates")
        self.rest_mouse()
        updates = [r for r in rows if r[2].startswith("Update to")]
        self.shot("start", f"the main window: {len(rows)} applications, {len(updates)} updates "
                           f"({', '.join(r[0] + ' ' + r[1] for r in updates)}); main window at "
                           f"{self.main.left},{self.main.top}")
        return rows[0]

    def update(self, first):
        name = first[0]
        installs_before = len(self.requests("/get-app.php"))
        self.display.click(*self.main.point(ACTION_LEFT + 44, ROWS_TOP + 15))
        kit = self.window("TfKestrovaMain")
        self.shot("kit", f"'{first[2]}' of {name}: the installer kit at work; kit window at {kit.left},{kit.top} "
                         f"{kit.right - kit.left}x{kit.bottom - kit.top}")
        harness.wait_until(lambda: any(r.get("event") == "end" for r in self.prefix.records("kit")),
                           "the kit to end", 180)
        assert len(self.requests("/get-app.php")) > installs_before
        rows = self.rows(lambda r: any(row[0] == name and not row[2].startswith("Update to") for row in r),
                         f"{name} to show as updated")
        self.main = self.window("TfLarkspurMain")
        self.rest_mouse()
        now = next(row for row in rows if row[0] == name)
        self.shot("updated", f"the kit ended, the check after it: {name} {now[1]} ({now[2]}); main window at "
                             f"{self.main.left},{self.main.top}")

    def scheduled_popup(self) -> harness.WindowRect:
        """The last scheduled check made long ago and the window closed to the tray: the next tick of the
        update timer checks, and the popup slides in. Its place once it stands still."""
        checks_before = len(self.requests("/update_check.php"))
        self.prefix.reg_add(PROGRAM_KEY, "uTime", old_date_time(), "REG_BINARY")
        self.display.click(*self.main.point(*CLOSE_BUTTON))
        harness.wait_until(lambda: self.prefix.wait_window("TfLarkspurMain", 500) is None,
                           "the main window to hide", 30)
        harness.wait_until(lambda: len(self.requests("/update_check.php")) > checks_before,
                           "the scheduled update check", 120)
        return self.settled("TFBabula")

    def popup(self):
        popup = self.scheduled_popup()
        self.shot("popup", f"the window hidden, the last check long ago: a scheduled check found updates; popup at "
                           f"{popup.left},{popup.top} {popup.right - popup.left}x{popup.bottom - popup.top}")
        self.display.click(*popup.point(200, 120))
        self.main = self.window("TfLarkspurMain", 30000)

    def news(self):
        self.display.click(*self.main.point(GROUP_X, ROWS_TOP + NEWS_GROUP * ROW_HEIGHT + 15))
        rows = self.rows(lambda r: r and not any(row[2].startswith(("Install", "Reinstall", "Update")) for row in r),
                         "the news rows")
        self.rest_mouse()
        self.shot("news", f"the news group: {len(rows)} entries; main window at {self.main.left},{self.main.top}")


def interrupted(signum, frame):
    """The first SIGINT or SIGTERM ends the tour; more of them do not cut its clean-up short."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    raise KeyboardInterrupt


def main() -> int:
    out = Path(os.environ.get("KESTROVA_TOUR_OUT") or REPO / "out").resolve()
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("[0-9][0-9]-*.png"):
        old.unlink()
    (out / "server-requests.jsonl").unlink(missing_ok=True)
    signal.signal(signal.SIGINT, interrupted)
    signal.signal(signal.SIGTERM, interrupted)
    started = time.monotonic()
    try:
        with contextlib.ExitStack() as stack:
            tour = Tour(out, stack)
            tour.set_up()
            first = tour.start()
            tour.update(first)
            tour.popup()
            tour.news()
    except KeyboardInterrupt:
        print("tour interrupted: everything it started has ended", flush=True)
        return 130
    print(f"tour done in {time.monotonic() - started:.0f} s; screenshots in {out}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
