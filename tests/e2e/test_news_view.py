"""The news group of the real updater under Wine with the reference server's demo news: the rows with their
buttons and "New" badges, the group's unread counter that goes once the news have been seen, the badges
gone when the view is shown again, the review link handed to the shell with the exact address, the search
among the news, and the news view's reload that keeps the update marks (Larchfield Browser is installed in
an older version).

The shell's browser is tests/win/catalogue/shell_open_recorder.exe, registered for "http" in the prefix:
it writes the address it was asked to open to a file. One running updater serves the module.

With KESTROVA_UPDATE_SCREENSHOTS=1 the screenshot also goes to docs/screenshots/news_view.png.
"""

import struct

import pytest

from harness import build_dir, updater_exe, wait_until, windows_path
from running_program import PROGRAM_KEY, SharedProgram, controls, desktop_probe, install_old_versions, save_screenshot
from test_main_window import ROWS_LEFT, ROWS_TOP, list_reader, read_lists

ROW_HEIGHT = 31
REVIEW_BUTTON = ROWS_LEFT + 588 - 549 + 361 + 45
# The demo news as the rules make them: newest first, one row per application, a type-4 item and a
# type-2 item of an application that is not installed kept as the new-application item alone, types 1
# and 2 of one application merged (Larchfield Browser).
NEWS = [
    ("Glyphpad", "review"),
    ("Skylark Navigator", "review"),
    ("Sextant Database Browser", "new application"),
    ("Hexagon Hex Editor", "new application"),
    ("Bulwark Antivirus", "review"),
    ("Packrat Archiver (64-bit)", "video"),  # the 64-bit build, on 64-bit Windows
    ("Notelet", "new application"),
    ("Ledger Office", "review"),
    ("PixelPond Viewer", "video"),
    ("Tempo Player", "review"),
    ("Larchfield Browser", "review, video"),
]
HTTP_OPEN = r"HKLM\Software\Classes\http\shell\open\command"
SEARCH_HINT = (237 + 120, 567 + 9)


def recorder():
    return build_dir() / "tests" / "win" / "catalogue" / "shell_open_recorder.exe"


pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists()
                                or not list_reader().exists() or not recorder().exists(),
                                reason="the updater or a probe is not built")


@pytest.fixture(scope="module")
def program(display, tmp_path_factory):
    folder = tmp_path_factory.mktemp("news")
    shared = SharedProgram(display, folder)
    try:
        wine = shared.wine
        install_old_versions(wine, {"Larchfield Browser": "47.0.1"})
        shared.opened = folder / "opened.txt"
        # The record's path on the command line: the desktop's shell starts the browser, not the updater.
        wine.reg_add(HTTP_OPEN, "", f'"{windows_path(recorder())}" "%1" "{windows_path(shared.opened)}"')
        shared.updater = wine.start_updater(shared.server)
        shared.window = shared.wait_window("TfLarkspurMain", 120)
        wait_until(lambda: len(read_lists(wine).get("Applications", [])) > 2, "the rows", 120)
        yield shared
    finally:
        shared.close()


def news_group(wine):
    groups = read_lists(wine)["Groups"]
    index = [g[0] for g in groups].index("Latest news")
    return index, groups[index]


def select_group(program, index: int):
    program.display.click(*program.window.point(10 + 73, ROWS_TOP + index * ROW_HEIGHT + 15))


def news_rows(wine, new: bool | None = None):
    """The news rows once the view shows them, with or without their "New" badges (either when `new` is
    None)."""
    def shown():
        lists = read_lists(wine)
        rows = lists.get("Applications", [])
        if not rows or rows[0][2] == "Install" or (new is not None and
                                                   any(r[2].startswith("New") != new for r in rows)):
            return None
        return rows
    return wait_until(shown, "the news rows", 60)


def test_news_view_shows_the_rows_and_its_counter_goes_once_seen(program, tmp_path):
    wine, window = program.wine, program.window
    index, group = news_group(wine)
    assert group[1] == str(len(NEWS))  # the unread counter
    select_group(program, index)
    rows = news_rows(wine, new=True)
    assert [(r[0], r[2]) for r in rows] == [(name, "New, " + parts) for name, parts in NEWS]
    program.display.xdotool("mousemove", "--sync", "1", "1")
    save_screenshot(program.display, tmp_path / "news_view.png", (window.left, window.top, window.right, window.bottom))
    assert wait_until(lambda: news_group(wine)[1][1] == "", "no counter", 20)

    # Seen news lose their badge once the view has been left.
    select_group(program, 0)
    wait_until(lambda: read_lists(wine)["Applications"][0][2] != "New, review", "Show all")
    select_group(program, index)
    assert [(r[0], r[2]) for r in news_rows(wine, new=False)] == list(NEWS)
    assert news_group(wine)[1][1] == ""


def test_review_button_opens_the_review_page(program):
    wine = program.wine
    index, _ = news_group(wine)
    select_group(program, index)
    rows = [r[0] for r in news_rows(wine)]
    row = rows.index("Skylark Navigator")  # a type-1 item: its id follows the address
    program.display.click(*program.window.point(REVIEW_BUTTON, ROWS_TOP + row * ROW_HEIGHT + 15))
    opened = wait_until(lambda: program.opened.exists() and program.opened.read_text(), "the shell's browser", 60)
    user = wine.run(["cmd", "/c", "echo %USERNAME%"]).stdout.strip()
    assert user.isalnum()  # the same in every encoding
    # The blank becomes "-", which the form-value encoding writes as %2D.
    assert opened == f"{program.server.base}/review/Skylark%2DNavigator/76?user={user}#1091"


def test_a_search_in_the_news_filters_them_by_application_name(program):
    wine, display, window = program.wine, program.display, program.window
    index, _ = news_group(wine)
    select_group(program, index)
    news_rows(wine)
    display.click(*window.point(*SEARCH_HINT))
    display.type_text("pad")
    assert wait_until(lambda: (lambda r: [row[0] for row in r] if r and len(r) < len(NEWS) else None)(
        read_lists(wine).get("Applications", [])), "the news of the search", 30) == ["Glyphpad"]
    # Leaving the search for the groups shows every news row again.
    select_group(program, index)
    assert wait_until(lambda: (lambda r: [row[0] for row in r] if len(r) == len(NEWS) else None)(
        read_lists(wine).get("Applications", [])), "every news row", 30) == [name for name, _ in NEWS]


def bell_label(wine) -> str | None:
    return next((c.text for c in controls(wine, "TfLarkspurMain").controls
                 if c.text.endswith("new update(s)") and c.visible), None)


def test_the_news_views_reload_keeps_the_update_marks(program):
    wine, server = program.wine, program.server
    select_group(program, 0)  # Show all
    first = lambda: (lambda r: r[0][:3] if r else None)(read_lists(wine).get("Applications"))  # noqa: E731
    assert wait_until(lambda: first() == ("Larchfield Browser", "47.0.1", "Update to 48.0.2"), "the update", 60)
    assert bell_label(wine) == "1 new update(s)"
    # The last news download counts as a day old: the news view reloads the catalogue and downloads.
    wine.reg_add(PROGRAM_KEY, "lnd", struct.pack("<d", 36526.0).hex(), "REG_BINARY")
    downloads = len(server.requests("/get-news.php"))
    checks = len(server.requests("/update_check.php"))
    index, _ = news_group(wine)
    select_group(program, index)
    wait_until(lambda: len(server.requests("/get-news.php")) > downloads, "the news download", 60)
    news_rows(wine)
    select_group(program, 0)
    assert wait_until(lambda: first() == ("Larchfield Browser", "47.0.1", "Update to 48.0.2"),
                      "the update still marked", 60)
    assert bell_label(wine) == "1 new update(s)"
    assert len(server.requests("/update_check.php")) > checks  # the reload ran its check
