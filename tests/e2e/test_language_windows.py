"""The first-run language dialog, the first-run wizard and the language change from Settings, shown by the
gallery program under Wine in each shipped language, driven with xdotool and judged by the gallery's log,
the files it leaves and screenshots.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshots also go to docs/screenshots/.
"""

from pathlib import Path

import pytest

from harness import pixel, wait_until
from journey_support import same_as_last
from running_program import controls
from test_gallery import Gallery, gallery, gallery_exe, prefix  # noqa: F401 (gallery, prefix: fixtures)

# Each language under a system locale of its own, so that its letters exist in the 8-bit code page.
LOCALES = {"English": "en_US.UTF-8", "German": "de_DE.UTF-8", "Romanian": "ro_RO.UTF-8"}
SUFFIX = {"English": "en", "German": "de", "Romanian": "ro"}

pytestmark = pytest.mark.skipif(not gallery_exe().exists(), reason="the gallery is not built")


class LanguageGallery(Gallery):
    def __init__(self, prefix, display, log: Path, language: str, *args):
        locale = LOCALES[language]
        super().__init__(prefix, display, log, *args, env={"LC_ALL": locale, "LANG": locale})
        self.wine = prefix

    def window(self, class_name: str) -> tuple:
        words = self.wait_line(f"window {class_name} ")
        return tuple(int(w) for w in words[2:6])

    def shot_window(self, tmp_path: Path, name: str, rect: tuple):
        """A screenshot once the window is at rest: two in a row agree around it."""
        left, top, width, height = rect
        box = (left - 10, top - 10, left + width + 10, top + height + 10)
        return self.shot(tmp_path, name, box, drawn=same_as_last(box))

    def wait_end(self, timeout: float = 30) -> int:
        wait_until(lambda: self.process.poll() is not None, "the gallery to end", timeout)
        return self.process.poll()


GALLERY_CLASS = LanguageGallery


@pytest.mark.parametrize("language", ["English", "German", "Romanian"])
def test_language_dialog_in_every_language(gallery, display, tmp_path, language):
    g = gallery(language, "language", language)
    rect = g.window("TfLanguage")
    assert rect[2:] == (457, 237)
    image = g.shot_window(tmp_path, f"language_dialog_{SUFFIX[language]}.png", rect)
    left, top, width, _ = rect
    assert pixel(image, left + width // 2, top + 100) == (255, 255, 255)  # the white form


def choose(g, display, rect, downs: int):
    """Picks the item `downs` below English in the list, then presses OK."""
    left, top, _, _ = rect
    display.click(left + 125 + 100, top + 71 + 10)
    # The list drops down ("ComboLBox") for the keys, and Return closes it again.
    assert g.wine.wait_window("ComboLBox") is not None, "the language list did not drop down"
    display.key(*(["Down"] * downs), "Return")
    wait_until(lambda: g.wine.wait_window("ComboLBox", 500) is None, "the language list to close")
    # OK keeps its right and bottom edges (344 + 100, 184 + 41) at its 116 x 25 face.
    display.click(left + 444 - 58, top + 225 - 12)


def test_first_run_keeping_english_switches_nothing(gallery, display):
    g = gallery("English", "language", "English")
    choose(g, display, g.window("TfLanguage"), 0)
    assert g.wait_line("locale ")[1] == "9"
    assert not any(line.startswith("dialog ") for line in g.lines())


def test_first_run_on_a_german_system_choosing_german_needs_no_locale_note(gallery, display):
    g = gallery("German", "language", "English")
    choose(g, display, g.window("TfLanguage"), 1)  # English, German, Romanian
    assert g.wait_line("locale ")[1] == "1031"
    assert not any(line.startswith("dialog ") for line in g.lines())


def test_first_run_on_a_german_system_choosing_romanian_shows_the_locale_note(gallery, display):
    g = gallery("German", "language", "English")
    choose(g, display, g.window("TfLanguage"), 2)
    words = g.wait_line("dialog ")
    left, top, width, height = map(int, words[1:5])
    display.click(left + width - 16 - 58, top + height - 14 - 12)  # OK
    assert g.wait_line("locale ")[1] == "1048"


@pytest.mark.parametrize("page", [0, 1, 2, 3])
def test_wizard_pages(gallery, display, tmp_path, page):
    g = gallery("English", "wizard", str(page), "English")
    rect = g.window("TfWizard")
    assert rect[2:] == (795, 649)
    image = g.shot_window(tmp_path, f"wizard_page{page + 1}.png", rect)
    left, top, _, _ = rect
    # The dot of the page shown is the orange one: four 12-pixel dots, 16 apart, centred in 398 at 200, 576.
    first = left + 200 + (398 - 4 * 16) // 2
    for i in range(4):
        r, g_, b = pixel(image, first + i * 16 + 6, top + 576 + 6)
        lit = r > 200 and b < 100
        assert lit == (i == page), (i, (r, g_, b))


def test_wizard_skip_closes_it(gallery, display):
    g = gallery("English", "wizard", "0", "English")
    left, top, _, _ = g.window("TfWizard")
    display.click(left + 17 + 10, top + 609 + 7)
    assert g.wait_end() == 0


def test_wizard_arrow_keys_turn_the_pages_and_close_it_on_the_last(gallery, display):
    g = gallery("English", "wizard", "2", "English")
    left, top, _, _ = g.window("TfWizard")
    display.click(left + 400, top + 15)  # activates the wizard (its caption band)
    wait_until(lambda: (g.wine.foreground() or (0, ""))[1] == "TfWizard", "the wizard in front")
    display.key("Right")
    # The last page is in place once its button reads "Close" (set after the page change has run).
    wait_until(lambda: (lambda found: found and found.with_text("Close"))(controls(g.wine, "TfWizard")),
               "the last page")
    assert g.process.poll() is None
    display.key("Right")
    assert g.wait_end() == 0


def test_language_change_from_settings_restarts_with_forcestart(gallery, display, tmp_path):
    restarts = gallery_exe().parent / "gallery_restarts.log"
    restarts.unlink(missing_ok=True)
    g = gallery("Romanian", "switch", "Romanian")
    words = g.wait_line("dialog ")
    left, top, width, height = map(int, words[1:5])
    g.shot_window(tmp_path, "language_restart_ro.png", (left, top, width, height))
    display.click(left + width - 16 - 58, top + height - 14 - 12)  # OK
    assert g.wait_line("restarted ")[1] == "1"
    assert g.wait_line("switching splash ")[2] == "1"
    wait_until(lambda: restarts.exists() and restarts.read_text().strip(), "the restarted instance's record", 30)
    assert restarts.read_text().split() == ["forcestart"]
    restarts.unlink()
