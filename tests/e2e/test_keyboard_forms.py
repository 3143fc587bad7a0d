"""The program's dialogs used from the keyboard alone under Wine, with keys pressed through the X server:
Settings in the running updater (opened from the top strip, the check interval changed with keys, closed
with Escape; the registry holds the new interval), the suggestion dialog of the views demo (a row marked
and sent) and the first-run wizard shown by the gallery (pages turned, closed by Skip and by Escape)."""

import pytest

from harness import updater_exe, wait_until
from journey_support import SETTINGS_KEY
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

    # Tab reaches the search field, then the first row's Suggest, which Space marks; two Shift+Tabs go
    # back through the field and round to Done, which Enter presses.
    display.key("Tab", "Tab", "space", "shift+Tab", "shift+Tab", "Return")
    assert wine.wait_window("TFDialog") is not None  # the thanks
    wait_until(lambda: server.requests("/submit-new-apps.php"), "the upload", 30)
    display.key("Return")
    assert wait_gone(wine, "TfSuggestApps")
    uploads = server.requests("/submit-new-apps.php")
    assert len(uploads) == 1
    assert uploads[0]["files"][0]["data_text"] == "Sample Alpha\t"
    assert wine.reg_query(SUGGESTED) == {"Sample Alpha": "0x3"}
