"""The program's windows used from the keyboard alone under Wine, with keys pressed through the X server:
a whole journey in the running updater (the main window opened from the tray icon, a row's application
reinstalled, the check interval changed in Settings), Settings opened from the top strip, the suggestion
dialog of the views demo (a row marked and sent) and the first-run wizard shown by the gallery (pages
turned, closed by Skip and by Escape)."""

import pytest

from harness import updater_exe, wait_until
from journey_support import SETTINGS_KEY, install_sample, kit_run_checked, requests_to
from running_program import TRAY_ICON_ID, TRAY_WINDOW, desktop_probe, tray_holds_icon
from test_gallery import gallery, gallery_exe, prefix  # noqa: F401 (gallery, prefix: fixtures)
from test_language_windows import LanguageGallery
from test_main_window import SETTINGS_BUTTON, server  # noqa: F401 (server: fixture)
from test_suggest_views import SUGGESTED, demo_exe, wait_gone
from test_suggest_views import install_sample as install_app


@pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")
def test_settings_interval_changed_with_keys_and_closed_with_escape(wine, server, display):
    wine.reg_add(SETTINGS_KEY, "updT", "1", "REG_DWORD")  # daily
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    display.click(*window.point(*SETTINGS_BUTTON))
    settings = wine.wait_window("TfSettings", 30000)
    assert settings is not None
    wait_until(lambda: (wine.foreground() or (0, ""))[1] == "TfSettings", "Settings in front", 30)
    display.click(*settings.point(300, 15))  # the caption band: the X server's keyboard focus

    # The form opens with no control focused; the interval list is the fourth stop. Home picks
    # "hourly"; Escape closes as the close button does, which stores the options.
    display.key("Tab", "Tab", "Tab", "Tab", "Home", "Escape")
    assert wait_until(lambda: wine.wait_window("TfSettings", 500) is None, "Settings to close", 30)
    assert wait_until(lambda: (wine.reg_query(SETTINGS_KEY) or {}).get("updT") == "0x0",
                      "the hourly interval stored", 30)


TRAY_CALLBACK = str(0x8000 + 1)  # the message the tray icon was added with (WM_APP + 1)
SETTINGS_PLACE = (747, 8)  # the top strip's Settings button in the main window


def focus(wine, class_name: str = "TfLarkspurMain") -> tuple | None:
    """(class, (left, top), name) of the focused control of the window's thread and of the element a
    screen reader is told has the focus there (in the rows list: the row or one of its buttons)."""
    result = wine.run([desktop_probe(), "focus", class_name])
    if result.returncode != 0:
        return None
    name, place, spoken = result.stdout.rstrip("\r\n").split("|", 2)
    return name, tuple(int(v) for v in place.split()), spoken


def press(wine, display, key: str) -> tuple:
    """Presses a key that moves the focus and waits until it has moved: every Tab and Shift+Tab reaches
    a control or an element of another name."""
    before = focus(wine)
    display.key(key)
    return wait_until(lambda: (lambda now: now if now and now != before else None)(focus(wine)),
                      f"the focus to leave {before}", 30)


def focus_by(wine, display, key: str, wanted: tuple, most: int) -> int:
    """Presses `key` until the focus is on `wanted` (at most `most` times); answers how many presses."""
    for presses in range(most + 1):
        if focus(wine) == wanted:
            return presses
        if presses < most:
            press(wine, display, key)
    raise AssertionError(f"the focus is on {focus(wine)}, not {wanted}, after {most} presses of {key}")


def in_front(wine, class_name: str):
    wait_until(lambda: (wine.foreground() or (0, ""))[1] == class_name, f"{class_name} in front", 60)


def open_from_tray(wine, display):
    """Wine's notification area takes no keyboard focus: the probe sends what the shell sends when the
    icon is selected with the keyboard and Enter is pressed, which opens the tray menu; Down and Enter
    choose "Install programs", which shows the main window."""
    assert wine.run([desktop_probe(), "tray-key", TRAY_WINDOW, TRAY_ICON_ID, TRAY_CALLBACK]).returncode == 0
    # The menu stays open until a key closes it.
    assert wait_until(lambda: wine.wait_window("#32768", 1000), "the tray menu", 30)
    display.key("Down", "Return")


@pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists(),
                    reason="the updater or the desktop probe is not built")
def test_keyboard_journey_from_the_tray(wine, server, display):
    install_sample(wine, "101", "Larchfield Browser", "48.0.2")  # up to date: its row offers "Reinstall"
    wine.reg_add(SETTINGS_KEY, "updT", "1", "REG_DWORD")  # daily
    wine.start_desktop()
    watch = wine.watch_windows()
    wine.start_updater(server, "-startup")
    wait_until(lambda: tray_holds_icon(wine), "the tray icon", 120)

    # From the tray icon by keys: the main window.
    since = watch.mark()
    open_from_tray(wine, display)
    # A check still running after the start refuses with a message, answered with Enter; the window
    # then comes by itself once the check is over.
    first = wait_until(lambda: next((e for e in watch.shown(since)
                                     if e.class_name in ("TfLarkspurMain", "TFDialog")), None), "an answer", 60)
    if first.class_name == "TFDialog":
        in_front(wine, "TFDialog")
        display.key("Return")
    watch.wait_shown("TfLarkspurMain", since, 180)
    in_front(wine, "TfLarkspurMain")

    # Tab from the window: the top strip's Facebook, Google+, then Settings; Enter opens it.
    assert focus_by(wine, display, "Tab", ("TImageButton", SETTINGS_PLACE, "Settings"), 3) == 3
    since = watch.mark()
    display.key("Return")
    settings = watch.wait_shown("TfSettings", since, 60)
    in_front(wine, "TfSettings")
    # The form opens with no control focused; the interval list is the fourth stop. End picks "weekly";
    # Escape closes as the close button does, which stores the options.
    display.key("Tab", "Tab", "Tab", "Tab", "End", "Escape")
    watch.wait_hidden(settings, 30)
    assert wait_until(lambda: (wine.reg_query(SETTINGS_KEY) or {}).get("updT") == "0x2",
                      "the weekly interval stored", 30)

    # Back in the window on Settings, Shift+Tab goes round backwards: Google+, Facebook, Install apps,
    # Check for updates, the search field, then into the rows list at the first row's last button,
    # which a screen reader reads with the application's name. Enter, and Yes (the first button) to the
    # question.
    in_front(wine, "TfLarkspurMain")
    assert focus(wine) == ("TImageButton", SETTINGS_PLACE, "Settings")
    assert focus_by(wine, display, "shift+Tab", ("TRowList", (197, 126), "Reinstall Larchfield Browser"), 6) == 6
    since = watch.mark()
    display.key("Return")
    question = watch.wait_shown("TFDialog", since, 60)
    in_front(wine, "TFDialog")
    display.key("Return")
    watch.wait_hidden(question, 30)
    kit_run_checked(watch, since)
    starts = [r for r in wine.records("kit") if r["event"] == "start"]
    assert len(starts) == 1 and starts[0]["accepted"]
    asked = requests_to(server, "/get-app.php")
    assert [f for f in asked[0]["fields"] if f[0] == "app[]"] == [["app[]", "101"]]


# The first-run wizard, shown by the gallery program, turned and closed with keys alone.
GALLERY_CLASS = LanguageGallery


def pages(g) -> list:
    """The pages the wizard showed, each once its change ended."""
    return [int(line.split()[1]) for line in g.lines() if line.startswith("page ")]


@pytest.mark.skipif(not gallery_exe().exists(), reason="the gallery is not built")
def test_wizard_turned_and_skipped_with_keys(gallery, display):
    g = gallery("English", "wizard", "0", "English")
    left, top, _, _ = g.window("TfWizard")
    display.click(left + 400, top + 15)  # the caption band: the X server's keyboard focus
    wait_until(lambda: pages(g) == [0], "the first page", 30)
    display.key("Return")  # the default button: Next
    wait_until(lambda: pages(g) == [0, 1], "the second page", 30)
    display.key("Tab", "Tab", "Return")  # Skip, then Previous
    wait_until(lambda: pages(g) == [0, 1, 0], "the first page again", 30)
    # Previous is hidden again and the focus went back to Next; Tab wraps round to the Skip link.
    display.key("Tab", "Return")
    assert g.wait_line("wizard ")[1] == "1"
    assert g.wait_end() == 0


@pytest.mark.skipif(not gallery_exe().exists(), reason="the gallery is not built")
def test_wizard_closes_with_escape(gallery, display):
    g = gallery("English", "wizard", "1", "English")
    left, top, _, _ = g.window("TfWizard")
    display.click(left + 400, top + 15)
    display.key("Escape")
    assert g.wait_line("wizard ")[1] == "2"


@pytest.mark.skipif(not demo_exe().exists(), reason="the views demo is not built")
def test_suggestion_marked_and_sent_with_keys(wine, display, server, tmp_path):
    wine.start_desktop()
    install_app(wine, "/id=alpha", "/name=Sample Alpha", "/user")
    install_app(wine, "/id=beta", "/name=Sample Beta", "/user")
    log = tmp_path / "demo.log"
    wine.point_at(server)
    wine.start([demo_exe(), "Z:" + str(log).replace("/", "\\"), "suggest"])
    dialog = wine.wait_window("TfSuggestApps")
    assert dialog is not None
    wait_until(lambda: log.exists() and "shown" in log.read_text(), "the rows built", 60)
    display.click(*dialog.point(300, 15))  # the caption band: the X server's keyboard focus

    # Tab reaches the search field, then the first row's Suggest (named with its application for a
    # screen reader), which Space marks; two Shift+Tabs go back through the field and round to Done,
    # which Enter presses.
    display.key("Tab", "Tab")
    wait_until(lambda: (lambda now: now and (now[0], now[2]) == ("TImageButton", "Suggest Sample Alpha"))(
        focus(wine, "TfSuggestApps")), "the first row's Suggest", 30)
    display.key("space", "shift+Tab", "shift+Tab", "Return")
    assert wine.wait_window("TFDialog") is not None  # the thanks
    wait_until(lambda: server.requests("/submit-new-apps.php"), "the upload", 30)
    display.key("Return")
    assert wait_gone(wine, "TfSuggestApps")
    uploads = server.requests("/submit-new-apps.php")
    assert len(uploads) == 1
    assert uploads[0]["files"][0]["data_text"] == "Sample Alpha\t"
    assert wine.reg_query(SUGGESTED) == {"Sample Alpha": "0x3"}
