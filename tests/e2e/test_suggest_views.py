"""The suggestion dialog and the Settings window of kestrova_views_demo under Wine in a virtual desktop,
against the reference server: entries written by the sample setup, clicks with xdotool, the upload read
from the server's request log.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshots also go to docs/screenshots/.
"""

import os
from pathlib import Path

import pytest

from harness import REPO, build_dir, tool, wait_until
from journey_support import settled_screenshot

SCREENSHOTS = REPO / "docs" / "screenshots"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
SUGGESTED = r"HKCU\Software\Tarnwell labs\Kestrova Updater\Suggested"
# The dialog's list: rows of 39 pixels every 44 from (20, 112); the button 120 pixels from the right
# edge of a 507-pixel row.
LIST_LEFT, LIST_TOP, ROW_STEP = 20, 112, 44
SUGGEST_X = LIST_LEFT + 507 - 120 + 58
DONE = (556 - 20 - 120 + 60, 424 + 15)


def demo_exe() -> Path:
    return build_dir() / "tests" / "win" / "views" / "kestrova_views_demo.exe"


pytestmark = pytest.mark.skipif(not demo_exe().exists(), reason="the views demo is not built")


def close_button(rect):
    """The centre of a skinned form's close button: 16 x 16, 3 pixels from the right, 6 from the top."""
    return rect.right - 3 - 8, rect.top + 6 + 8


def wait_gone(wine, class_name, timeout=30):
    return wait_until(lambda: wine.wait_window(class_name, 500) is None, f"the {class_name} window to close",
                      timeout)


def wait_shown(log, timeout=60):
    """Waits for the demo's "shown": its window is up (the dialog's: with the first row's icon in)."""
    wait_until(lambda: log.exists() and "shown" in log.read_text(), f"'shown' in {log.name}", timeout)


def marked(wine):
    """The names that the suggestion dialog has marked for sending (their stored state has the 2 bit; the 1
    bit tells that the name was sent)."""
    return {name for name, state in (wine.reg_query(SUGGESTED) or {}).items() if int(state, 16) & 2}


def install_sample(wine, *args):
    wine.run([tool("sample-setup/sample_setup.exe"), "/version=1.0", *args], check=True)


def save_shot(display, tmp_path, name, rect):
    """A screenshot once the window is at rest: two in a row agree inside it."""
    image = settled_screenshot(display, tmp_path / name, (rect.left, rect.top, rect.right, rect.bottom))
    if os.environ.get("KESTROVA_UPDATE_SCREENSHOTS") == "1":
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        image.crop((rect.left, rect.top, rect.right, rect.bottom)).save(SCREENSHOTS / name)
    return image


def test_suggestions_list_uncovered_apps_and_send_the_marked_names_once(wine, display, server, tmp_path):
    wine.start_desktop()
    # Listed: a user entry and a machine entry. Hidden: what the scan's rules refuse.
    install_sample(wine, "/id=alpha", "/name=Sample Alpha", "/user", "/iconform=plain")
    install_sample(wine, "/id=beta", "/name=Sample Beta")
    install_sample(wine, "/id=sys", "/name=Sample System Part", "/user", "/hide=SystemComponent")
    install_sample(wine, "/id=norm", "/name=Sample Fixed Part", "/hide=NoRemove")
    install_sample(wine, "/id=quoted", "/name=Sample Quoted", "/user", "/iconform=quoted")
    install_sample(wine, "/id=noicon", "/name=Sample Without Icon", "/user", "/iconform=missing")
    install_sample(wine, "/id=self", "/name=Kestrova Updater", "/user")
    install_sample(wine, "/id=covered", "/name=Catalogued App Deluxe", "/user")  # the demo's catalogue has it
    assert "DisplayIcon" in wine.reg_query(UNINSTALL + r"\KestrovaSample_quoted")

    wine.point_at(server)
    log = tmp_path / "demo.log"
    wine.start([demo_exe(), "Z:" + str(log).replace("/", "\\"), "suggest"])
    rect = wine.wait_window("TfSuggestApps")
    assert rect is not None
    wait_shown(log)
    save_shot(display, tmp_path, "suggest_apps_e2e.png", rect)

    for row in (0, 1):
        display.click(*rect.point(SUGGEST_X, LIST_TOP + row * ROW_STEP + 7 + 12))
        # The click has landed once the dialog stored the mark.
        wait_until(lambda: len(marked(wine)) == row + 1, f"{row + 1} name(s) marked")
    display.click(*rect.point(*DONE))
    thanks = wine.wait_window("TFDialog")
    assert thanks is not None
    # The upload runs while the thanks are shown; the demo ends with the dialog, the real program does not.
    wait_until(lambda: server.requests("/submit-new-apps.php"), "the upload", 30)
    display.click(*close_button(thanks))
    assert wait_gone(wine, "TfSuggestApps")

    uploads = server.requests("/submit-new-apps.php")
    assert len(uploads) == 1
    files = uploads[0]["files"]
    assert [f["name"] for f in files] == ["APPS"]
    assert files[0]["content_type"] == "application/quorbix"
    assert files[0]["data_text"] == "Sample Alpha\tSample Beta\t"
    states = wine.reg_query(SUGGESTED)
    assert states == {"Sample Alpha": "0x3", "Sample Beta": "0x3"}


SETTINGS = r"HKCU\Software\Tarnwell labs\Kestrova Updater\Settings"


def check_box(image, rect, top):
    """The pixels of a 20 x 20 check picture at (9, top) of the Settings window."""
    left, upper = rect.point(9, top)
    return list(image.crop((left, upper, left + 20, upper + 20)).getdata())


def start_settings(wine, tmp_path, name):
    log = tmp_path / name
    wine.start([demo_exe(), "Z:" + str(log).replace("/", "\\"), "settings"])
    rect = wine.wait_window("TfSettings")
    assert rect is not None
    wait_shown(log)
    return rect


def test_settings_change_survives_a_restart(wine, display, tmp_path):
    wine.run(["reg", "delete", SETTINGS, "/f"])  # a fresh account
    wine.start_desktop()
    rect = start_settings(wine, tmp_path, "first.log")
    image = save_shot(display, tmp_path, "settings_window_e2e.png", rect)
    # A fresh account: every option ticked, so the first two check pictures are alike.
    assert check_box(image, rect, 44) == check_box(image, rect, 69)

    display.click(*rect.point(34 + 40, 46 + 8))  # "Automatically run at Windows startup"
    warning = wine.wait_window("TFDialog")
    assert warning is not None
    display.click(*close_button(warning))
    assert wait_gone(wine, "TFDialog")
    display.click(*rect.point(482 + 58, 451 + 12))  # "Close"
    assert wait_gone(wine, "TfSettings")
    stored = wine.reg_query(SETTINGS)
    assert stored["autoUpdate"] == "0x0"
    assert stored["updT"] == "0x0" and stored["nfa"] == "0x1" and stored["delShortcuts"] == "0x1"

    rect = start_settings(wine, tmp_path, "second.log")
    image = settled_screenshot(display, tmp_path / "again.png", (rect.left, rect.top, rect.right, rect.bottom))
    assert check_box(image, rect, 44) != check_box(image, rect, 69)
