"""The interface language on the real updater under Wine, against the reference server: a first start in
a fresh prefix asks for the language; English kept shows the wizard, whose Skip leads to the main window;
German chosen translates the main window at once, shows no wizard and reaches the server as "lng";
Romanian chosen in Settings restarts the program in a new copy started with "-forcestart", after the
splash and the restart message, and the new copy asks the server in Romanian.

Which windows showed, in which order, comes from the harness's window watch, started before the program:
it misses no window, however briefly it is up (the splash of a language change); what a window says is
read by desktop_probe; the new copy's command line is read from the process list of the prefix.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshots also go to docs/screenshots/ (language_journey_*.png).
"""

from pathlib import Path

import pytest

from harness import pid_alive, prefix_processes, tool, updater_exe, wait_until, windows_path
from running_program import controls, desktop_probe
from test_main_window import CLOSE_BUTTON, read_lists
from test_suggest_views import save_shot

SETTINGS_BUTTON = (754, 15)  # the top strip's Settings picture
ENGLISH, GERMAN, ROMANIAN = 0, 1, 2  # places in the language lists
TEXTS_EN = {"Check for updates", "Install apps"}
TEXTS_DE = {"Nach Updates suchen", "Apps installieren"}


pytestmark = pytest.mark.skipif(not updater_exe().exists() or not tool("probe/window_watch.exe").exists()
                                or not desktop_probe().exists(), reason="the updater or its probes are not built")


def texts(wine, class_name: str) -> set:
    found = controls(wine, class_name)
    return set(found.texts(visible_only=False)) if found else set()


def first_request(server, path: str) -> dict:
    request = wait_until(lambda: (server.requests(path) or [None])[0], f"a request for {path}", 120)
    return dict(request["fields"])


def pick(display, rect, list_at: tuple, downs: int):
    """Opens a drop-down list at a place of the window and picks the item `downs` below its first."""
    display.click(*rect.point(*list_at))
    display.key("Home", *(["Down"] * downs), "Return")


def press_ok(wine, display, class_name="TFDialog"):
    """The OK button of a message dialog, kept 16 pixels from the right and 14 from the bottom."""
    dialog = wine.wait_window(class_name, 30000)
    assert dialog is not None, f"no {class_name}"
    display.click(dialog.right - 16 - 58, dialog.bottom - 14 - 12)
    return dialog


def first_start(wine, server, display, tmp_path, language: int):
    """A first start: the language dialog, the language picked and OK pressed."""
    wine.start_desktop()
    updater = wine.start_updater(server, first_run=True)
    dialog = wine.wait_window("TfLanguage", 60000)
    assert dialog is not None
    if language != ENGLISH:
        pick(display, dialog, (125 + 100, 71 + 10), language)
    display.click(*dialog.point(444 - 58, 225 - 12))  # OK
    display.xdotool("mousemove", "--sync", "1", "1")  # off the windows to come
    return updater


def test_a_first_start_keeping_english_shows_the_wizard_then_the_main_window(wine, server, display, tmp_path):
    watch = wine.watch_windows()
    updater = first_start(wine, server, display, tmp_path, ENGLISH)
    wizard = wine.wait_window("TfWizard", 60000)
    assert wizard is not None
    display.click(*wizard.point(17 + 10, 609 + 7))  # Skip
    main = wine.wait_window("TfLarkspurMain", 120000)
    assert main is not None
    watch.wait_shown("TfLarkspurMain")  # its line is written inside the show, a moment after a look can see it
    shown = watch.classes()
    assert "TfLanguage" in shown and shown.index("TfLanguage") < shown.index("TfWizard") < shown.index("TfLarkspurMain")
    assert "TFDialog" not in shown  # English is the system's language: no locale note
    assert wait_until(lambda: TEXTS_EN <= texts(wine, "TfLarkspurMain"), "the main window's texts", 30)
    assert first_request(server, "/get-apps.php")["lng"] == ""
    # The demo catalogue: the program's own groups, then the server's.
    groups = wait_until(lambda: [row[0] for row in read_lists(wine).get("Groups", [])], "the groups", 60)
    assert groups[:4] == ["Show all", "Show selected only", "Latest news", "Browsers"], groups

    # A second start only wakes the first: the window closed to the tray comes back, the second copy ends.
    display.click(*main.point(*CLOSE_BUTTON))
    assert wait_until(lambda: wine.wait_window("TfLarkspurMain", 500) is None, "the window in the tray", 20)
    second = wine.start_updater(server)
    assert second.wait(60) == 0
    assert wine.wait_window("TfLarkspurMain", 30000) is not None
    assert updater.poll() is None
    assert "TfWizard" not in watch.classes()[watch.classes().index("TfLarkspurMain"):]  # no second tour


def test_a_first_start_choosing_german_translates_at_once_and_skips_the_wizard(wine, server, display, tmp_path):
    watch = wine.watch_windows()
    first_start(wine, server, display, tmp_path, GERMAN)
    # The system speaks English: the locale note comes before anything else.
    press_ok(wine, display)
    display.xdotool("mousemove", "--sync", "1", "1")
    main = wine.wait_window("TfLarkspurMain", 120000)
    assert main is not None
    assert TEXTS_DE <= texts(wine, "TfLarkspurMain")
    watch.wait_shown("TfLarkspurMain")
    assert "TfWizard" not in watch.classes()
    shown = watch.classes()
    assert shown.index("TfLanguage") < shown.index("TFDialog") < shown.index("TfLarkspurMain")
    assert first_request(server, "/get-apps.php")["lng"] == "DEU"
    reply = wait_until(lambda: wine.reg_query(r"HKCU\Software\Tarnwell labs\Kestrova Updater\Languages"),
                       "the remembered language", 30)
    assert reply.get("LocalizerExt") == "DEU"
    save_shot(display, tmp_path, "language_journey_main_de.png", main)


def restarted(wine) -> list:
    """The argument lists of the updaters running in the prefix with "-forcestart" (Wine gives a program's
    process the arguments of its Windows command line)."""
    found = []
    for pid in prefix_processes(wine.path):
        try:
            arguments = [a for a in Path(f"/proc/{pid}/cmdline").read_bytes().decode("latin-1").split("\0") if a]
        except OSError:
            continue
        if pid_alive(pid) and "-forcestart" in arguments and any(a.lower().endswith("kestrova_updater.exe")
                                                                 for a in arguments):
            found.append(arguments)
    return found


def test_romanian_chosen_in_settings_restarts_with_forcestart(wine, server, display, tmp_path):
    wine.start_desktop()
    watch = wine.watch_windows()
    updater = wine.start_updater(server)
    main = wine.wait_window("TfLarkspurMain", 120000)
    assert main is not None
    display.click(*main.point(*SETTINGS_BUTTON))
    settings = wine.wait_window("TfSettings", 30000)
    assert settings is not None
    pick(display, settings, (219 + 110, 161 + 12), ROMANIAN)
    closing = watch.mark()
    display.click(*settings.point(482 + 58, 451 + 12))  # Close
    message = wine.wait_window("TFDialog", 60000)
    assert message is not None
    save_shot(display, tmp_path, "language_journey_restart_ro.png", message)
    # Between the Close and the message, the program showed its splash and hid it again.
    watch.wait_shown("TFDialog", since=closing)
    steps = [(e.event, e.class_name) for e in watch.events(closing)
             if e.pid == main.pid and e.class_name in ("TfSplash", "TFDialog")]
    assert steps[:3] == [("shown", "TfSplash"), ("hidden", "TfSplash"), ("shown", "TFDialog")], steps
    assert not restarted(wine)
    press_ok(wine, display)
    # Wine starts a program through its loader, whose arguments the process shows until the program runs.
    copies = wait_until(lambda: (lambda found: found if found and all(
        a[0].lower().endswith("kestrova_updater.exe") for a in found) else None)(restarted(wine)),
        "the new copy running", 60)
    # The program's full path (quoted on the command line, which Wine splits into the arguments) and the
    # switch, nothing else.
    assert [[a.lower() for a in arguments] for arguments in copies] == [[windows_path(updater_exe()).lower(),
                                                                          "-forcestart"]], copies
    assert wait_until(lambda: updater.poll() is not None, "the old copy to end", 60)
    # The new copy starts in Romanian and says so to the server.
    assert wait_until(lambda: [r for r in server.requests("/get-apps.php") if dict(r["fields"])["lng"] == "ROM"],
                      "a catalogue request in Romanian", 120)
