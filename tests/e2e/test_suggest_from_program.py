"""Suggestions from the real updater under Wine: Settings from the main window's top strip, then "Suggest a
new application"; the dialog lists the sample applications that the catalogue does not cover (and not the
updater itself, nor what the scan's rules refuse), and Suggest on two of them then Done sends one upload
with their names, each followed by a tab.
"""

import pytest

from harness import tool, updater_exe, wait_until
from running_program import controls, desktop_probe

SETTINGS_BUTTON = (747 + 7, 8 + 7)  # the top strip's Settings picture
SUGGEST_LINK = (12 + 60, 226 + 8)   # "Suggest a new application" in the Settings window
LISTED = ["Sample Alpha", "Sample Beta"]
NOT_LISTED = ["Sample System Part", "Sample Quoted", "Kestrova Updater", "Notelet Portable"]

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists(),
                                reason="the updater or the desktop probe is not built")


def install_sample(wine, *args):
    wine.run([tool("sample-setup/sample_setup.exe"), "/version=1.0", *args], check=True)


def centre(control) -> tuple:
    left, top, right, bottom = control.rect
    return (left + right) // 2, (top + bottom) // 2


def suggest_button_of(dialog, name: str):
    """The button on the row of the application `name` (the row's window carries the name)."""
    row = dialog.with_text(name)
    return next(c for c in dialog.controls
                if c.class_name == "TImageButton" and row.rect[1] <= centre(c)[1] <= row.rect[3])


def test_suggest_then_done_sends_the_uncovered_names_once(wine, server, display):
    wine.start_desktop()
    install_sample(wine, "/id=alpha", "/name=Sample Alpha", "/user", "/iconform=plain")
    install_sample(wine, "/id=beta", "/name=Sample Beta")
    install_sample(wine, "/id=sys", "/name=Sample System Part", "/user", "/hide=SystemComponent")
    install_sample(wine, "/id=quoted", "/name=Sample Quoted", "/user", "/iconform=quoted")
    install_sample(wine, "/id=self", "/name=Kestrova Updater", "/user")
    install_sample(wine, "/id=covered", "/name=Notelet Portable", "/user")  # "Notelet" is in the catalogue

    updater = wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    display.click(*window.point(*SETTINGS_BUTTON))
    settings = wait_until(lambda: wine.wait_window("TfSettings", 1000), "the Settings window", 60)
    display.click(*settings.point(*SUGGEST_LINK))

    dialog = wait_until(lambda: (lambda d: d if d and all(d.with_text(n) for n in LISTED) else None)(
        controls(wine, "TfSuggestApps")), "the sample applications listed", 120)
    texts = dialog.texts()
    assert not [name for name in NOT_LISTED if name in texts]

    for name in LISTED:
        display.click(*centre(suggest_button_of(dialog, name)))
        wait_until(lambda: suggest_button_of(controls(wine, "TfSuggestApps"), name).text != "Suggest",
                   f"{name} marked", 20)
    display.click(*centre(controls(wine, "TfSuggestApps").with_text("Done")))
    thanks = wait_until(lambda: controls(wine, "TFDialog"), "the thanks")
    wait_until(lambda: server.requests("/submit-new-apps.php"), "the upload", 60)
    display.click(*centre(thanks.with_text("Ok")))
    wait_until(lambda: wine.wait_window("TFDialog", 200) is None, "the thanks closed")

    uploads = server.requests("/submit-new-apps.php")
    assert len(uploads) == 1
    assert [f["name"] for f in uploads[0]["files"]] == ["APPS"]
    assert uploads[0]["files"][0]["data_text"] == "Sample Alpha\tSample Beta\t"
    assert updater.poll() is None
