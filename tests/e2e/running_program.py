"""Helpers for the end-to-end tests that drive one running updater through several checks: a prefix and
a server shared by a test module, the controls of the program's windows as Windows lists them, the
scheduled check made due, the notification area, and screenshots for docs/screenshots/.
"""

import os
import struct
from dataclasses import dataclass
from pathlib import Path

from harness import DEMO_DATA, REPO, RunningServer, WinePrefix, build_dir, wait_until

SCREENSHOTS = REPO / "docs" / "screenshots"
PROGRAM_KEY = r"HKCU\Software\Tarnwell labs\Kestrova Updater"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
TRAY_WINDOW, TRAY_ICON_ID = "TKestrovaTrayWindow", "1"
# The run counted as five minutes old: the popup's quiet start is over.
PAST_QUIET_START = {"UptimeOffsetMs": "300000"}


def views_tool(name: str) -> Path:
    return build_dir() / "tests" / "win" / "views" / name


def desktop_probe() -> Path:
    return views_tool("desktop_probe.exe")


@dataclass
class Control:
    class_name: str
    text: str
    visible: bool
    rect: tuple  # left, top, right, bottom on the screen


@dataclass
class Controls:
    """A top-level window and the controls below it, as desktop_probe.exe lists them."""
    owned: bool
    ex_style: int
    rect: tuple
    controls: list

    def texts(self, visible_only: bool = True) -> list:
        return [c.text for c in self.controls if c.text and (c.visible or not visible_only)]

    def with_text(self, text: str) -> Control | None:
        return next((c for c in self.controls if c.text == text), None)


def _rect(text: str) -> tuple:
    return tuple(int(v) for v in text.split())


def controls(wine, class_name: str) -> Controls | None:
    """The first visible window of the class with its controls, or None."""
    result = wine.run([desktop_probe(), "controls", class_name])
    if result.returncode != 0:
        return None
    lines = result.stdout.splitlines()
    _, owned, ex_style, rect = lines[0].split("|")
    found = []
    for line in lines[1:]:
        kind, rest = line.split("|", 1)
        text, visible, box = rest.rsplit("|", 2)  # a text may hold "|"
        found.append(Control(kind, text.replace("\\r", "\r").replace("\\n", "\n"), visible == "1", _rect(box)))
    return Controls(owned == "1", int(ex_style, 16), _rect(rect), found)


def work_area(wine) -> tuple:
    """(left, top, right, bottom) of the work area and (width, height) of the screen."""
    values = [int(v) for v in wine.run([desktop_probe(), "work-area"], check=True).stdout.split()]
    return tuple(values[:4]), tuple(values[4:])


def tray_holds_icon(wine) -> bool:
    return wine.run([desktop_probe(), "tray", TRAY_WINDOW, TRAY_ICON_ID]).returncode == 0


def write_update_time(wine, days: float):
    """"uTime", the start of the last scheduled check, in days since 30 December 1899."""
    wine.reg_add(PROGRAM_KEY, "uTime", struct.pack("<d", days).hex(), "REG_BINARY")


def make_scheduled_check_due(wine):
    """"uTime" far in the past (1 January 2000): the next tick of the 10-second update timer checks."""
    write_update_time(wine, 36526.0)


def install_old_versions(wine, apps: dict):
    """Uninstall entries that the reference plug-in reads as these applications installed in these
    versions ({display name: version})."""
    for name, version in apps.items():
        key = rf"{UNINSTALL}\E2E {name}"
        wine.reg_add(key, "DisplayName", name)
        wine.reg_add(key, "DisplayVersion", version)


def save_screenshot(display, path: Path, box=None):
    """A screenshot (cropped to `box`), also written to docs/screenshots/ when
    KESTROVA_UPDATE_SCREENSHOTS=1."""
    image = display.screenshot(path)
    if os.environ.get("KESTROVA_UPDATE_SCREENSHOTS") == "1":
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        (image.crop(box) if box else image).save(SCREENSHOTS / path.name)
    return image


def published_build(folder: Path) -> Path:
    """A folder with exactly the build's own plug-in, kit, sample setup and updater, for the server to
    publish: the build folder also holds altered and unsigned copies of the plug-in for the
    publisher-check tests, which a search by name could find first."""
    folder.mkdir()
    for relative in ("tools/plugin/kestrova_plugin.dll", "tools/kit/kestrova_kit.exe",
                     "tools/sample-setup/sample_setup.exe", "src/app/kestrova_updater.exe"):
        source = build_dir() / relative
        if source.exists():
            (folder / source.name).symlink_to(source.resolve())
    return folder


class SharedProgram:
    """A prefix with the desktop shown, its window watch (`watch`, started before any program) and the
    reference server, for the tests of one module."""

    def __init__(self, display, folder: Path):
        self.display = display
        self.folder = folder
        self.server = RunningServer(DEMO_DATA, folder / "requests.jsonl",
                                    bin_dir=published_build(folder / "published")).__enter__()
        try:
            self.wine = WinePrefix(display)
            self.wine.start_desktop()
            self.watch = self.wine.watch_windows()
        except BaseException:
            self.server.__exit__(None, None, None)
            raise

    def close(self):
        try:
            self.wine.close()
        finally:
            self.server.__exit__(None, None, None)

    def wait_window(self, class_name: str, timeout: float = 60):
        """The window's rectangle once it shows; AssertionError after `timeout` seconds."""
        return wait_until(lambda: self.wine.wait_window(class_name, 1000), f"a {class_name} window", timeout)

    def wait_gone(self, class_name: str, timeout: float = 30):
        wait_until(lambda: self.wine.wait_window(class_name, 200) is None, f"no {class_name} window", timeout)
