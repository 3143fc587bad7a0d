"""What the whole-program journeys (test_journey_*.py) share: the program's registry values, its clock,
installed applications laid down by the sample setup, and waits on what the user and the peers see."""

import hashlib
import shutil
import struct
import time
from datetime import datetime

from harness import build_dir, tool, wait_until

PROGRAM_KEY = r"HKCU\Software\Tarnwell labs\Kestrova Updater"
SETTINGS_KEY = PROGRAM_KEY + r"\Settings"
HOUR = 1 / 24
# The run counts as five minutes old, so a popup is not held back by the quiet start of a run.
SETTLED_RUN = {"UptimeOffsetMs": "300000"}


def now_datetime() -> float:
    """The program's clock: days since 30 December 1899, local time (the prefix keeps the machine's)."""
    return (datetime.now() - datetime(1899, 12, 30)).total_seconds() / 86400


def update_time(wine) -> float | None:
    """"uTime", the start of the last scheduled check (an 8-byte double as binary data)."""
    text = (wine.reg_query(PROGRAM_KEY) or {}).get("uTime")
    if not text:
        return None
    return struct.unpack("<d", bytes.fromhex(text))[0]


def set_update_time(wine, value: float):
    wine.reg_add(PROGRAM_KEY, "uTime", struct.pack("<d", value).hex().upper(), "REG_BINARY")


def install_sample(wine, app_id: str, name: str, version: str):
    """An application installed as the demo's own setup installs it, so that a later install through the
    kit replaces the same Uninstall entry."""
    wine.run([tool("sample-setup/sample_setup.exe"), f"/id={app_id}", f"/name={name}", f"/version={version}"],
             check=True)


def job_file(wine):
    """The autorun job "Kestrova Updater" as the task store keeps it, in the Windows folder's "Tasks"
    (Wine writes "tasks"); None while that folder does not exist."""
    tasks = [folder for folder in (wine.drive_c / "windows").iterdir() if folder.name.lower() == "tasks"]
    return tasks[0] / "Kestrova Updater.job" if tasks else None


def requests_to(server, path: str) -> list:
    return [r for r in server.requests() if r["path"] == path]


def wait_requests(server, path: str, count: int, timeout: float = 120) -> list:
    """The requests to a path once there are at least `count` of them."""
    return wait_until(lambda: (lambda found: found if len(found) >= count else None)(requests_to(server, path)),
                      f"{count} request(s) to {path}", timeout)


def none_within(condition, seconds: float) -> bool:
    """True when the condition stays false for `seconds`: the one way to see that something the
    program runs from a timer did not happen (used with a window of several timer periods)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return False
        time.sleep(0.5)
    return True


def settled_window(wine, class_name: str, timeout: float = 60):
    """The window of the class once two looks in a row find it at the same place and size (a popup
    that slides in has arrived)."""
    last = [None]

    def still():
        now = wine.wait_window(class_name, 2000)
        same = now is not None and last[0] == now
        last[0] = now
        return now if same else None

    return wait_until(still, f"{class_name} at rest", timeout)


def check_ended(watch, since: int, timeout: float = 120):
    """A check that shows the splash (a click on the check button, the check after a kit's run) has
    ended: the splash shown after `since` (a mark of the window watch) and hidden again. A look for no
    splash could pass before the splash came, or between two looks at a short one."""
    splash = watch.wait_shown("TfSplash", since, timeout)
    return watch.wait_hidden(splash, timeout)


def kit_run_checked(watch, since: int, timeout: float = 240):
    """The kit's window shown after `since`, and then the check that follows its run ended (that check's
    splash is the first one after the kit's window: the splash before the kit hides once the kit shows)."""
    kit = watch.wait_shown("TfKestrovaMain", since, timeout)
    return check_ended(watch, kit.place, timeout)


def dialog_button(rect, first: bool = True) -> tuple:
    """Screen point of a message dialog's button ("TFDialog"): with two buttons the first (Yes) and
    the second (No) keep their distances from the right and bottom edges; a single button (OK) sits
    where the second would."""
    width, height = rect.right - rect.left, rect.bottom - rect.top
    return rect.point(width - (202 if first else 74), height - 26)


def answer_dialog(wine, display, first: bool = True, timeout_ms: int = 60000):
    """Waits for the message dialog and clicks one of its buttons; returns the dialog's rectangle."""
    rect = wine.wait_window("TFDialog", timeout_ms)
    assert rect is not None, "no message dialog"
    display.click(*dialog_button(rect, first))
    wait_until(lambda: wine.wait_window("TFDialog", 500) is None, "the dialog to close", 30)
    return rect


DATA_KEY = r"HKCU\Software\Tarnwell Labs\Kestrova"


# A run file (the kit's input, tarnupd's data) as the program names it: in the user's protected data folder
# below the program-data folder, 32 random hexadecimal digits and the extension.
RUN_FILE = r"C:\\ProgramData\\Tarnwell Labs\\Kestrova\\S-1-5-[0-9-]+\\[0-9A-F]{32}\.xml"


def data_folder(wine):
    """The program's data folder ("Tarnwell Labs\\Kestrova\\<user SID>" in the program-data folder), or
    None."""
    found = sorted(wine.drive_c.glob("ProgramData/Tarnwell Labs/Kestrova/S-1-5-*"))
    return found[0] if found else None


def data_left_sound(wine) -> dict:
    """Checks that the data folder and the per-user data key hold nothing half-written: every stored
    program is named after its own digest, nothing is empty or left over from a download, and "lastdll"
    and "lastkit" name files that are there. Returns {file name: size}."""
    folder = data_folder(wine)
    files = {p.name: p for p in folder.iterdir() if p.is_file()} if folder else {}
    for name, path in files.items():
        data = path.read_bytes()
        assert data, f"{name} is empty"
        if path.suffix.lower() in (".exe", ".dll"):
            assert path.stem.lower() == hashlib.md5(data).hexdigest(), f"{name} is not what its name says"
        else:
            assert path.suffix.lower() in (".xml", ".ico"), f"{name} is left over"
    values = wine.reg_query(DATA_KEY) or {}
    for value, suffix in (("lastdll", ".dll"), ("lastkit", ".exe")):
        if values.get(value):
            assert values[value] + suffix in files, f"{value} names a missing file"
    return {name: path.stat().st_size for name, path in files.items()}


def forget_program_data(wine):
    """A user who never ran the program: no data folder and no per-user data key (a template prefix may
    hold what an earlier run left there)."""
    folder = data_folder(wine)
    if folder:
        shutil.rmtree(folder)
    wine.run(["reg", "delete", DATA_KEY, "/f"])


# Message dialog kinds and the OK button, as the program passes them.
ERROR, INFORMATION, OK = 1, 2, 4


def gallery_exe():
    return build_dir() / "tests" / "win" / "ui" / "kestrova_gallery.exe"


def same_as_last(box):
    """A condition for screenshots taken one after another: true once a screenshot agrees with the one
    before it inside `box` (left, top, right, bottom). A window just shown may not be painted yet, nor
    every picture in it loaded."""
    last = [None]

    def same(image):
        face = image.crop(box).tobytes()
        agreed = face == last[0]
        last[0] = face
        return agreed

    return same


def settled_screenshot(display, path, box, timeout: float = 30):
    """A screenshot of the whole screen, once two in a row agree inside `box`."""
    settled = same_as_last(box)
    return wait_until(lambda: (lambda image: image if settled(image) else None)(display.screenshot(path)),
                      f"{path.name} at rest", timeout)


def dialog_face(display, tmp_path, rect, name):
    """The dialog's size and its icon and message as drawn (the buttons change with the mouse), once two
    screenshots in a row agree: a dialog just shown may not be painted yet."""
    box = (rect.left + 8, rect.top + 30, rect.right - 8, rect.bottom - 45)
    image = settled_screenshot(display, tmp_path / name, box)
    return (rect.right - rect.left, rect.bottom - rect.top), image.crop(box).tobytes()


def expect_message(wine, display, tmp_path, kind, text):
    """Waits for the program's message dialog, checks that it shows `text` as a dialog of that kind with
    OK (drawn exactly as the gallery draws that message), and closes it with OK."""
    rect = wine.wait_window("TFDialog", 120000)
    assert rect is not None, f"no message dialog for {text!r}"
    shown = dialog_face(display, tmp_path, rect, "shown.png")
    answer_dialog(wine, display, first=False)
    log = tmp_path / "gallery.log"
    log.unlink(missing_ok=True)
    gallery = wine.start([gallery_exe(), log, "alone", str(kind), str(OK), text])
    reference = wine.wait_window("TFDialog", 60000)
    assert reference is not None
    wait_until(lambda: log.exists() and "dialog " in log.read_text(), "the reference on top", 30)
    expected = dialog_face(display, tmp_path, reference, "reference.png")
    answer_dialog(wine, display, first=False)
    wait_until(lambda: gallery.poll() is not None, "the gallery to end", 30)
    assert shown == expected, f"the dialog does not show {text!r}"
