"""End-to-end harness: a fresh Wine prefix per test, Xvfb with a Wine virtual desktop, the reference
server, and helpers to drive and observe Windows programs. See README.md beside this file.

Every process the harness starts is ended by its own pid; a prefix's wineserver is ended with
WINEPREFIX set to that prefix only, and what still runs in a prefix at its close (found by the
WINEPREFIX in the process's environment) is killed by pid.
"""

import fcntl
import hashlib
import json
import os
import re
import shutil
import signal
import struct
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

from catalogue import decode_text  # noqa: E402
from launcher import RunningServer  # noqa: E402,F401  (re-exported for the tests)

DEMO_DATA = REPO / "tools" / "demo-data"
DESKTOP_SIZE = (1024, 768)
# Where the reference programs keep their records (tools/README.md).
REFERENCE_FOLDER = "KestrovaReference"
# The machine-wide key of the updater's test overrides ("BaseUrl", "AnalyticsUrl", "UptimeOffsetMs").
OVERRIDES_KEY = r"HKEY_LOCAL_MACHINE\Software\Tarnwell Labs\Kestrova\Test"
ROOT_CERTIFICATES_KEY = r"HKEY_LOCAL_MACHINE\Software\Microsoft\SystemCertificates\Root\Certificates"


def build_dir() -> Path:
    return Path(os.environ.get("KESTROVA_BUILD_DIR") or REPO / "build" / "windows")


def template_prefix(arch: str = "win64") -> Path:
    """The template of one kind: "win64" (a 32-bit program sees 64-bit Windows) or "win32" (32-bit
    Windows only)."""
    if arch == "win32":
        return Path(os.environ.get("KESTROVA_WINEPREFIX32") or REPO / "build" / "wine" / "prefix32")
    return Path(os.environ.get("KESTROVA_WINEPREFIX") or REPO / "build" / "wine" / "prefix")


def ensure_template(arch: str = "win64") -> Path:
    """The template prefix, created on first use (under a lock, so parallel runs make it once)."""
    template = template_prefix(arch)
    if (template / "system.reg").is_file():
        return template
    template.parent.mkdir(parents=True, exist_ok=True)
    with open(template.parent / f".{template.name}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not (template / "system.reg").is_file():
            shutil.rmtree(template, ignore_errors=True)
            subprocess.run([str(REPO / "scripts" / "wine-prefix"), str(template)], check=True, timeout=600,
                           env={**os.environ, "WINEARCH": arch}, stdin=subprocess.DEVNULL)
    return template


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


def wait_until(condition, what: str, timeout: float = 30):
    """The condition's first true value, checked every 0.1 s; AssertionError after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"still waiting for {what}")
        time.sleep(0.1)


def pid_alive(pid: int) -> bool:
    """True while the process exists and is not a zombie (a process that is not our child is reaped by
    someone else, maybe never)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            return stat.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except (OSError, IndexError):
        return False


def end_pid(pid: int, grace: float = 5.0):
    """Ends a process that is not our child by its pid: SIGTERM, then SIGKILL after `grace` seconds,
    and waits until it is gone."""
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 30.0)):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            if not pid_alive(pid):
                return
            time.sleep(0.05)
    raise RuntimeError(f"process {pid} survived SIGKILL")


def prefix_processes(prefix: Path) -> list:
    """Pids of the processes that run in a prefix: their environment names it as WINEPREFIX (the
    wineserver, Wine's services and every program started in it)."""
    wanted = os.path.realpath(prefix)
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                variables = environ.read().split(b"\0")
        except OSError:
            continue
        for variable in variables:
            if variable.startswith(b"WINEPREFIX=") and os.path.realpath(os.fsdecode(variable[11:])) == wanted:
                pids.append(int(entry))
                break
    return pids


def remove_stale_prefixes(parent: Path):
    """Removes the prefix copies of runs that were killed before they could clean up ("<pid>-<id>"
    whose pid no longer runs), ending whatever still runs in them first."""
    if not parent.is_dir():
        return
    for copy in parent.iterdir():
        owner = copy.name.split("-", 1)[0]
        if copy.is_dir() and owner.isdigit() and not pid_alive(int(owner)):
            for pid in prefix_processes(copy):
                end_pid(pid, grace=0)
            shutil.rmtree(copy, ignore_errors=True)


class Display:
    """A private Xvfb on a free display number; `size` (W, H) is its screen's, 1280 x 1024 by default."""

    def __init__(self, size: tuple | None = None):
        self._pidfile = temp_file("kestrova-xvfb-")
        out = subprocess.run([str(REPO / "scripts" / "xvfb-start"), str(self._pidfile)]
                             + (["%dx%d" % size] if size else []), check=True,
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

    def stop(self, grace: float = 5.0):
        """Ends the Xvfb and waits until it is gone (SIGKILL when it outlives `grace` seconds)."""
        try:
            end_pid(self.pid, grace)
        finally:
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


@dataclass
class WindowEvent:
    """One showing or hiding of a top-level window, as the window watch recorded it."""
    event: str        # "shown" or "hidden"
    pid: int          # the Windows process id
    window: int       # the window handle: a hiding names the window that was shown
    class_name: str
    title: str
    place: int        # its place in the record, counted from 0 (as `since` counts)


class WindowWatch:
    """Every top-level window that a program of the prefix shows or hides while the watch runs, in the
    order the programs did it, however briefly a window stays up: tools/probe/window_watch.exe sets a
    hook that each program calls inside its own show. Start it before the program whose windows it
    should see (a program already running is covered from its next message on). One per prefix.
    A showing is written just after the window became visible: a look (wait_window) may find the window
    a moment before its line, so wait for the line (wait_shown) before reading the order."""

    def __init__(self, prefix: "WinePrefix", path: Path):
        self.path = path
        self.process = prefix.start([tool("probe/window_watch.exe"), windows_path(path)])

        def ready():
            if self.process.poll() is not None:
                raise RuntimeError(f"the window watch ended with {self.process.returncode}")
            return "watching" in self._lines()

        wait_until(ready, "the window watch", 60)

    def _lines(self) -> list:
        return self.path.read_text(encoding="latin-1").splitlines() if self.path.exists() else []

    def events(self, since: int = 0) -> list:
        """The showings and hidings recorded, oldest first, from the `since`-th on (see mark)."""
        found = []
        for line in self._lines():
            fields = line.split("|", 4)
            if len(fields) == 5 and fields[0] in ("shown", "hidden"):
                found.append(WindowEvent(fields[0], int(fields[1]), int(fields[2], 16), fields[3], fields[4],
                                         len(found)))
        return found[since:]

    def mark(self) -> int:
        """A place in the record: pass it as `since` to look only at what comes after this moment."""
        return len(self.events())

    def shown(self, since: int = 0) -> list:
        return [e for e in self.events(since) if e.event == "shown"]

    def classes(self, since: int = 0) -> list:
        """The classes of the windows shown, in order."""
        return [e.class_name for e in self.shown(since)]

    def wait_shown(self, class_name: str, since: int = 0, timeout: float = 60) -> WindowEvent:
        """The first showing of a window of the class after `since`, once there is one."""
        return wait_until(lambda: next((e for e in self.shown(since) if e.class_name == class_name), None),
                          f"a {class_name} window shown", timeout)

    def wait_hidden(self, shown: WindowEvent, timeout: float = 60) -> WindowEvent:
        """The hiding of the window of that showing (the next one after it)."""
        def hidden():
            return next((e for e in self.events(shown.place + 1) if e.event == "hidden"
                         and e.window == shown.window and e.pid == shown.pid), None)

        return wait_until(hidden, f"the {shown.class_name} window hidden", timeout)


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


def set_prefix_dpi(prefix: Path, dpi: int):
    """Makes the prefix's screens `dpi` (96 is 100 %). Wine reads the user's "Control Panel\\Desktop"
    "LogPixels" when its wineserver starts, and reports it through GetDeviceCaps and GetDpiForWindow: set it
    while no wineserver of the prefix runs."""
    user_reg = prefix / "user.reg"
    lines = user_reg.read_text(encoding="latin-1").split("\n")
    value = '"LogPixels"=dword:%08x' % dpi
    start = lines.index(next(line for line in lines if line.startswith("[Control Panel\\\\Desktop]")))
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("[")), len(lines))
    kept = [line for line in lines[start + 1:end] if not line.startswith('"LogPixels"=')]
    # After the key's header and its time stamp.
    at = 1 if kept and kept[0].startswith("#time=") else 0
    lines[start + 1:end] = kept[:at] + [value] + kept[at:]
    user_reg.write_text("\n".join(lines), encoding="latin-1")


@dataclass
class Installation:
    """The program's folder inside a prefix, laid out as an installation lays it out."""
    folder: Path          # the Linux path
    windows_folder: str   # the same folder as Windows programs name it

    @property
    def updater(self) -> str:
        return self.windows_folder + "\\kestrova_updater.exe"


class WinePrefix:
    """A fresh prefix copied from the template of its kind ("win64" or "win32"), with its own wineserver
    and the demo catalogue's plug-in rules in the reference folder. A prefix whose set-up fails is closed
    at once: nothing of it stays running or on disk."""

    def __init__(self, display: Display | None, virtual_desktop: bool = True, parent: Path | None = None,
                 arch: str = "win64", dpi: int = 96):
        template = ensure_template(arch)
        parent = parent or template.parent / "e2e-prefixes"
        remove_stale_prefixes(parent)
        self.arch = arch
        self.path = parent / f"{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.display = display
        # A screen of another DPI has a desktop of the same physical size, in more pixels.
        self.desktop_size = (DESKTOP_SIZE[0] * dpi // 96, DESKTOP_SIZE[1] * dpi // 96)
        self.env = {**os.environ, "WINEPREFIX": str(self.path), "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": "mscoree,mshtml="}
        self.env.pop("WINEARCH", None)
        if display:
            self.env["DISPLAY"] = display.name
        self._processes = []
        try:
            copy_prefix(template, self.path)
            if dpi != 96:
                set_prefix_dpi(self.path, dpi)
            self.write_plugin_rules(DEMO_DATA / "plugin-rules.txt")
            # A persistent wineserver and Wine's services, started with their output detached so that
            # they never hold a later command's output pipe open.
            subprocess.run([str(REPO / "scripts" / "wine-session")], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)
            if virtual_desktop:
                # The desktop named "shell" has Wine's taskbar and notification area, hence a work area.
                self.reg_add(r"HKCU\Software\Wine\Explorer", "Desktop", "shell")
                self.reg_add(r"HKCU\Software\Wine\Explorer\Desktops", "shell", "%dx%d" % self.desktop_size)
        except BaseException:
            self.close()
            raise

    @property
    def drive_c(self) -> Path:
        return self.path / "drive_c"

    def run(self, args, timeout: float = 60, wine: bool = True, check: bool = False, env=None):
        """Runs to the end; a program still running after `timeout` is killed by its pid. The output goes
        through files, not pipes: a program it started may keep them open long after it ended."""
        command = (["wine"] if wine else []) + [str(a) for a in args]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen(command, env={**self.env, **(env or {})}, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err)
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                kill_pid(process)
                raise TimeoutError(f"{command} still running after {timeout} s") from None
            out.seek(0)
            err.seek(0)
            result = subprocess.CompletedProcess(command, process.returncode, out.read().decode("latin-1"),
                                                 err.read().decode("latin-1"))
        if check and result.returncode != 0:
            raise AssertionError(f"{command} failed with {result.returncode}: {result.stderr}")
        return result

    def start(self, args, env=None) -> subprocess.Popen:
        """Starts a program in the background; close() ends it if the test did not."""
        process = subprocess.Popen(["wine"] + [str(a) for a in args], env={**self.env, **(env or {})},
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._processes.append(process)
        return process

    def run_command_line(self, command_line: str, timeout: float = 60):
        """Runs a program with exactly this Windows command line (as the updater starts the kit and
        tarnupd) and returns the CompletedProcess with the program's exit code."""
        return self.run([tool("probe/launch.exe")], timeout=timeout, env={"KESTROVA_COMMAND_LINE": command_line})

    def start_command_line(self, command_line: str) -> subprocess.Popen:
        return self.start([tool("probe/launch.exe")], env={"KESTROVA_COMMAND_LINE": command_line})

    def start_desktop(self, timeout: float = 30) -> subprocess.Popen:
        """Wine's virtual desktop with its taskbar, waited for until it is drawn; RuntimeError when it
        never is. Returns the program that holds it open until the prefix is closed: explorer ends at once
        when an earlier program's desktop is still up, and that desktop closes soon after its last program."""
        desktop = self.start([tool("probe/window_probe.exe"), "--hold"])
        self.start(["explorer", "/desktop=shell,%dx%d" % self.desktop_size])
        shot = temp_file("kestrova-desktop-", ".png")
        try:
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                image = self.display.screenshot(shot)
                if pixel(image, self.desktop_size[0] // 2, self.desktop_size[1] // 2) != (0, 0, 0):
                    return desktop
                time.sleep(0.2)
        finally:
            shot.unlink(missing_ok=True)
        raise RuntimeError(f"the virtual desktop was not drawn within {timeout} s")

    def wait_window(self, class_name: str, timeout_ms: int = 30000) -> WindowRect | None:
        """The first visible top-level window of the class, asked from inside Wine. It looks now and
        then: a window that may stay up only a moment (a splash, a window that closes itself) and
        "no window was shown" are for the window watch (watch_windows)."""
        result = self.run([tool("probe/window_probe.exe"), class_name, str(timeout_ms)],
                          timeout=timeout_ms / 1000 + 30)
        if result.returncode != 0:
            return None
        return WindowRect(*map(int, result.stdout.split()))

    def watch_windows(self) -> WindowWatch:
        """A window watch recording into the prefix (ended with the prefix)."""
        return WindowWatch(self, self.drive_c / "window-watch.txt")

    def foreground(self) -> tuple | None:
        """(process id, class name) of the foreground window, or None."""
        result = self.run([tool("probe/window_probe.exe"), "--foreground"])
        if result.returncode != 0:
            return None
        pid, class_name = result.stdout.strip().split(" ", 1)
        return int(pid), class_name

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

    @property
    def reference_folder(self) -> Path:
        """C:\\KestrovaReference: the reference programs' records and what a test lays down for them."""
        return self.drive_c / REFERENCE_FOLDER

    def records(self, program: str) -> list:
        """What a reference program recorded ("kit", "tarnupd", "plugin"), one dict per line, oldest first."""
        return read_records(self.reference_folder / f"{program}.log")

    def write_plugin_rules(self, rules: Path):
        """The reference plug-in's rules (a rules file such as tools/demo-data/plugin-rules.txt); the
        plug-in reads them at every call, so a test may change them between two requests."""
        self.reference_folder.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(rules, self.reference_folder / "plugin-rules.txt")

    def end_kit(self):
        """Tells a kit that holds ("hold" kit mode) to end."""
        self.reference_folder.mkdir(parents=True, exist_ok=True)
        (self.reference_folder / "kit.end").write_bytes(b"")

    def install_program(self) -> Installation:
        """Lays out the program's folder as an installation would: the updater with "tarnupd.exe" and
        "checker.exe" beside it, in the Program Files folder of 32-bit programs."""
        program_files = "Program Files (x86)" if self.arch == "win64" else "Program Files"
        folder = self.drive_c / program_files / "Kestrova Updater"
        folder.mkdir(parents=True, exist_ok=True)
        for source in (updater_exe(), tool("tarnupd/tarnupd.exe"), tool("checker/checker.exe")):
            shutil.copyfile(source, folder / source.name)
        return Installation(folder, f"C:\\{program_files}\\Kestrova Updater")

    def import_reg(self, lines: list, *options: str):
        """Imports registry text (the lines after the header of a .reg file) with `reg import`."""
        path = self.drive_c / "kestrova-import.reg"
        path.write_text("\r\n".join(["Windows Registry Editor Version 5.00", "", *lines, ""]), encoding="utf-16")
        try:
            self.run(["reg", "import", "C:\\kestrova-import.reg", *options], check=True)
        finally:
            path.unlink()

    def set_overrides(self, **values: str):
        """Replaces the machine-wide override key with these values, in the 32-bit view the updater
        reads (an administrator's tool writes it so). The prefix is this test's own copy: no other test
        sees the key."""
        def quoted(text: str) -> str:
            return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
        self.import_reg([f"[-{OVERRIDES_KEY}]", f"[{OVERRIDES_KEY}]",
                         *(f"{quoted(name)}={quoted(str(data))}" for name, data in values.items())], "/reg:32")

    def trust_root(self, certificate: Path):
        """Adds a CA certificate (DER) to the machine's root store, in the registry form Windows keeps it in:
        the "Blob" of the key named after its SHA-1 digest holds the certificate as a serialized property
        (id 32, CERT_CERT_PROP_ID)."""
        der = certificate.read_bytes()
        blob = struct.pack("<III", 32, 1, len(der)) + der
        self.import_reg([f"[{ROOT_CERTIFICATES_KEY}\\{hashlib.sha1(der).hexdigest().upper()}]",
                         f'"Blob"=hex:{blob.hex(",")}'])

    def point_at(self, server, **values: str):
        """The updater's overrides naming the server (its "/collect" for analytics), plus `values`."""
        self.set_overrides(BaseUrl=server.base, AnalyticsUrl=server.base + "/collect", **values)

    def start_updater(self, server, *args, program: Installation | None = None, first_run: bool = False,
                      env: dict | None = None, overrides: dict | None = None) -> subprocess.Popen:
        """The updater (the build's, or the one of an installation) pointed at the server with the
        override key (plus `overrides`), `env` added to its environment. Unless `first_run`, the user has
        started it before: no language dialog, no tour."""
        if not first_run:
            self.reg_add(r"HKCU\Software\Tarnwell labs\Kestrova Updater", "frun", "1", "REG_DWORD")
        self.point_at(server, **(overrides or {}))
        exe = program.updater if program else updater_exe()
        return self.start([exe, *args], env=env)

    def close(self, timeout: float = 60):
        """Ends everything of the prefix and removes it. A wineserver that does not end within `timeout`
        is killed by its pid, and so is anything else still running in the prefix."""
        for process in self._processes:
            kill_pid(process)
        if self.path.exists():
            try:
                for flag in ("-k", "-w"):
                    subprocess.run(["wineserver", flag], env=self.env, timeout=timeout, check=False,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                pass
        for pid in prefix_processes(self.path):
            end_pid(pid, grace=0)
        shutil.rmtree(self.path, ignore_errors=True)


def read_records(path: Path) -> list:
    """JSON lines written by a reference program: 8-bit text in the programs' code page."""
    if not path.exists():
        return []
    return [json.loads(decode_text(line)) for line in path.read_bytes().splitlines() if line.strip()]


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
def wine32(display):
    """The same on 32-bit-only Windows, for the branches that differ there."""
    prefix = WinePrefix(display, arch="win32")
    yield prefix
    prefix.close()


@pytest.fixture()
def server(tmp_path):
    """The reference server with the demo data, publishing the build's programs."""
    with RunningServer(DEMO_DATA, tmp_path / "requests.jsonl", bin_dir=build_dir()) as running:
        yield running
