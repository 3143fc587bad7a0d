"""End-to-end harness: a fresh Wine prefix per test, Xvfb with a Wine virtual desktop, the reference
server, and helpers to drive and observe Windows programs. See README.md beside this file.

Every process the harness starts is ended by its own pid; a prefix's wineserver is ended with
WINEPREFIX set to that prefix only.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid
from dataclasses import dataclass
from pathlib import Path

from PIL import Image

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO / "tools" / "server"))

from launcher import RunningServer  # noqa: E402,F401  (re-exported for the tests)

DEMO_DATA = REPO / "tools" / "demo-data"
DESKTOP_SIZE = (1024, 768)


def build_dir() -> Path:
    return Path(os.environ.get("KESTROVA_BUILD_DIR") or REPO / "build" / "windows")


def template_prefix() -> Path:
    return Path(os.environ.get("KESTROVA_WINEPREFIX") or REPO / "build" / "wine" / "prefix")


def tool(relative: str) -> Path:
    """A built reference program, e.g. tool("kit/kestrova_kit.exe")."""
    return build_dir() / "tools" / relative


def updater_exe() -> Path:
    return build_dir() / "src" / "app" / "kestrova_updater.exe"


def windows_path(path: Path) -> str:
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def temp_file(prefix: str, suffix: str = "") -> Path:
    """A new empty temporary file, its descriptor already closed."""
    descriptor, name = tempfile.mkstemp(prefix=prefix, suffix=suffix)
    os.close(descriptor)
    return Path(name)


def kill_pid(process: subprocess.Popen, grace: float = 5.0):
    """Ends one process we started: SIGTERM, then SIGKILL after `grace` seconds."""
    if process.poll() is None:
        os.kill(process.pid, signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            os.kill(process.pid, signal.SIGKILL)
            process.wait()


class Display:
    """A private Xvfb on a free display number."""

    def __init__(self):
        self._pidfile = temp_file("kestrova-xvfb-")
        out = subprocess.run([str(REPO / "scripts" / "xvfb-start"), str(self._pidfile)], check=True,
                             capture_output=True, text=True, timeout=30)
        self.name = out.stdout.strip()
        self.pid = int(self._pidfile.read_text())

    def screenshot(self, path: Path) -> Image.Image:
        subprocess.run(["import", "-display", self.name, "-window", "root", str(path)], check=True, timeout=30)
        return Image.open(path).convert("RGB")

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=30, env={**os.environ, "DISPLAY": self.name})

    def click(self, x: int, y: int, double: bool = False):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", *(["--repeat", "2", "--delay", "80"] if double else []), "1")

    def type_text(self, text: str):
        self.xdotool("type", "--delay", "30", text)

    def key(self, *names: str):
        self.xdotool("key", *names)

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self._pidfile.unlink(missing_ok=True)


@dataclass
class WindowRect:
    pid: int
    left: int
    top: int
    right: int
    bottom: int

    def point(self, x: int, y: int) -> tuple:
        """Screen coordinates of a point given relative to the window's top-left corner (the virtual
        desktop sits at the root window's origin, so its coordinates are the screen's)."""
        return self.left + x, self.top + y


# Files that Wine only reads: shared with the template by hard links; everything else is copied.
_SHARED_DIRS = ("drive_c/windows/system32/", "drive_c/windows/syswow64/")
_SHARED_SUFFIXES = {".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".tlb", ".ax", ".ds", ".nls", ".ttf"}


def copy_prefix(template: Path, target: Path):
    """A private prefix made from the template. The system folders' binaries are hard-linked (Wine never
    writes them in place); registry files and everything else are real copies."""
    for root, dirs, files in os.walk(template):
        rel_root = Path(root).relative_to(template)
        (target / rel_root).mkdir(parents=True, exist_ok=True)
        for name in dirs + files:
            src, dst = Path(root) / name, target / rel_root / name
            if src.is_symlink():
                os.symlink(os.readlink(src), dst)
                if name in dirs:
                    dirs.remove(name)
        for name in files:
            src, dst = Path(root) / name, target / rel_root / name
            if src.is_symlink():
                continue
            rel = (rel_root / name).as_posix()
            if rel.startswith(_SHARED_DIRS) and src.suffix.lower() in _SHARED_SUFFIXES:
                try:
                    os.link(src, dst)
                    continue
                except OSError:
                    pass
            shutil.copy2(src, dst)


class WinePrefix:
    """A fresh prefix copied from the template, with its own wineserver."""

    def __init__(self, display: Display | None, virtual_desktop: bool = True, parent: Path | None = None):
        parent = parent or template_prefix().parent / "e2e-prefixes"
        self.path = parent / f"{os.getpid()}-{uuid.uuid4().hex[:8]}"
        copy_prefix(template_prefix(), self.path)
        self.display = display
        self.env = {**os.environ, "WINEPREFIX": str(self.path), "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml="}
        if display:
            self.env["DISPLAY"] = display.name
        self._processes = []
        # A persistent wineserver and Wine's services, started with their output detached so that they
        # never hold a later command's output pipe open.
        subprocess.run([str(REPO / "scripts" / "wine-session")], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
        if virtual_desktop:
            # The desktop named "shell" has Wine's taskbar and notification area, hence a work area.
            self.reg_add(r"HKCU\Software\Wine\Explorer", "Desktop", "shell")
            self.reg_add(r"HKCU\Software\Wine\Explorer\Desktops", "shell", "%dx%d" % DESKTOP_SIZE)

    @property
    def drive_c(self) -> Path:
        return self.path / "drive_c"

    def run(self, args, timeout: float = 60, wine: bool = True, check: bool = False, env=None):
        """Runs to the end; a program still running after `timeout` is killed by its pid."""
        command = (["wine"] if wine else []) + [str(a) for a in args]
        process = subprocess.Popen(command, env={**self.env, **(env or {})}, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            kill_pid(process)
            out, err = process.communicate()
            raise TimeoutError(f"{command} still running after {timeout} s") from None
        result = subprocess.CompletedProcess(command, process.returncode, out.decode("latin-1"),
                                             err.decode("latin-1"))
        if check and result.returncode != 0:
            raise AssertionError(f"{command} failed with {result.returncode}: {result.stderr}")
        return result

    def start(self, args, env=None) -> subprocess.Popen:
        """Starts a program in the background; close() ends it if the test did not."""
        process = subprocess.Popen(["wine"] + [str(a) for a in args], env={**self.env, **(env or {})},
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._processes.append(process)
        return process

    def start_desktop(self) -> subprocess.Popen:
        """Wine's virtual desktop with its taskbar, waited for until it is drawn."""
        desktop = self.start(["explorer", "/desktop=shell,%dx%d" % DESKTOP_SIZE])
        shot = temp_file("kestrova-desktop-", ".png")
        try:
            for _ in range(150):
                image = self.display.screenshot(shot)
                if pixel(image, DESKTOP_SIZE[0] // 2, DESKTOP_SIZE[1] // 2) != (0, 0, 0):
                    break
                time.sleep(0.2)
        finally:
            shot.unlink(missing_ok=True)
        return desktop

    def wait_window(self, class_name: str, timeout_ms: int = 30000) -> WindowRect | None:
        """The first visible top-level window of the class, asked from inside Wine."""
        result = self.run([tool("probe/window_probe.exe"), class_name, str(timeout_ms)],
                          timeout=timeout_ms / 1000 + 30)
        if result.returncode != 0:
            return None
        return WindowRect(*map(int, result.stdout.split()))

    def reg_add(self, key: str, name: str, data: str, kind: str = "REG_SZ"):
        self.run(["reg", "add", key, "/v", name, "/t", kind, "/d", data, "/f"], check=True)

    def reg_query(self, key: str, view64: bool = False) -> dict | None:
        """{value name: data text} of one key, or None when the key does not exist."""
        result = self.run(["reg", "query", key] + (["/reg:64"] if view64 else []))
        if result.returncode != 0:
            return None
        return parse_reg_query(result.stdout)

    def enable_debug_log(self):
        (self.drive_c / "kestrovadebug.txt").write_text("")

    def debug_log(self) -> list:
        """Lines of c:\\ksupd.log (the updater's debug log), empty when there is none."""
        path = self.drive_c / "ksupd.log"
        return path.read_text(encoding="latin-1").splitlines() if path.exists() else []

    def start_updater(self, server, *args, first_run: bool = False) -> subprocess.Popen:
        """Unless `first_run`, the user has started the updater before: no language dialog, no tour."""
        if not first_run:
            self.reg_add(r"HKCU\Software\Tarnwell labs\Kestrova Updater", "frun", "1", "REG_DWORD")
        return self.start([updater_exe(), *args], env={"KESTROVA_BASE_URL": server.base,
                                                       "KESTROVA_ANALYTICS_URL": server.base + "/collect"})

    def close(self):
        for process in self._processes:
            kill_pid(process)
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, check=False)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60, check=False)
        shutil.rmtree(self.path, ignore_errors=True)


# A value line of "reg query": four blanks, the name, four blanks, the type, then four blanks and the data.
# Names and data may hold blanks themselves, so the type column is what separates them.
_REG_VALUE_LINE = re.compile(r"^ {4}(.*?) {4}(REG_[A-Z0-9_]+)(?: {4}(.*))?$")


def parse_reg_query(output: str) -> dict:
    """{value name: data text} of the values that "reg query" printed for one key."""
    values = {}
    for line in output.splitlines():
        match = _REG_VALUE_LINE.match(line)
        if match:
            values[match.group(1)] = match.group(3) or ""
    return values


def pixel(image: Image.Image, x: int, y: int) -> tuple:
    return image.getpixel((x, y))


def close_to(colour: tuple, expected: tuple, tolerance: int = 12) -> bool:
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


# Fixtures, imported by the conftest.py of each test folder that uses the harness ---------------------

import pytest  # noqa: E402


@pytest.fixture(scope="session")
def display():
    screen = Display()
    yield screen
    screen.stop()


@pytest.fixture()
def wine(display):
    """A fresh prefix with the virtual desktop on the session's display."""
    prefix = WinePrefix(display)
    yield prefix
    prefix.close()


@pytest.fixture()
def server(tmp_path):
    """The reference server with the demo data, publishing the build's programs."""
    with RunningServer(DEMO_DATA, tmp_path / "requests.jsonl", bin_dir=build_dir()) as running:
        yield running
