"""The search field of the real updater under Wine, as a new user uses it: type a name, then click a result's
button or check box, also far down a scrolled list of results. The click acts on the application shown
under the pointer (the install request names it), and the results stay until the user leaves them for
another control.

The server refuses the installer requests, so that every install ends at the program's download message
instead of running the kit; the request itself is what the tests read.
"""

import json

import pytest

from harness import DEMO_DATA, updater_exe, wait_until
from running_program import SharedProgram, controls, desktop_probe
from test_main_window import ACTION_LEFT, ROWS_LEFT, ROWS_TOP, STATE_CHECKED, list_reader, read_lists
from test_row_actions import names, rows

ROW_HEIGHT = 31
ROWS_HEIGHT = 403
SEARCH_HINT = (237 + 120, 567 + 9)
GROUPS_LEFT = 10
STATE_OFFSCREEN = 0x10000

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not desktop_probe().exists()
                                or not list_reader().exists(), reason="the updater or a probe is not built")


def catalogue_ids() -> dict:
    """{application name: id} of the demo catalogue."""
    apps = json.loads((DEMO_DATA / "catalogue.json").read_text(encoding="utf-8"))["apps"]
    return {app["name"]: app["id"] for app in apps}


@pytest.fixture(scope="module")
def program(display, tmp_path_factory):
    shared = SharedProgram(display, tmp_path_factory.mktemp("search"))
    try:
        shared.server.control(failures={"/get-app.php": "500"})
        shared.updater = shared.wine.start_updater(shared.server)
        shared.window = shared.wait_window("TfLarkspurMain", 120)
        wait_until(lambda: len(read_lists(shared.wine).get("Applications", [])) > 2, "the rows", 120)
        yield shared
    finally:
        shared.close()


def search(program, text: str) -> list:
    """Ends any search by a click on "Show all", types `text` in the search field and answers the
    results once the list shows only matching rows."""
    wine, window, display = program.wine, program.window, program.display
    display.click(*window.point(GROUPS_LEFT + 73, ROWS_TOP + 15))
    wait_until(lambda: len(read_lists(wine).get("Applications", [])) > 20, "the whole of Show all", 30)
    display.click(*window.point(*SEARCH_HINT))
    display.type_text(text)
    return wait_until(lambda: (lambda found: found if found and all(text in n.lower() for n in found) else None)(
        [row[0] for row in read_lists(wine).get("Applications", [])]), f"the results of {text!r}", 30)


def click_in_row(program, y: int, x: int):
    """A click at `x` in the row whose middle is at `y` (window coordinates), the mouse resting on the row
    first, so that the parts shown only under the mouse are there."""
    window, display = program.window, program.display
    display.xdotool("mousemove", "--sync", *map(str, window.point(ROWS_LEFT + 300, y)))
    display.click(*window.point(x, y))


def install_request(program, count: int) -> list:
    """The application ids of the `count`-th install request, once the program has told the user that the
    download failed (the message is answered)."""
    asked = wait_until(lambda: (lambda r: r if len(r) >= count else None)(program.server.requests("/get-app.php")),
                       f"install request {count}", 60)
    wait_until(lambda: controls(program.wine, "TFDialog"), "the download message", 60)
    program.display.key("Escape")
    program.wait_gone("TFDialog")
    return [value for name, value in asked[count - 1]["fields"] if name == "app[]"]


def test_a_results_button_installs_that_result_and_the_results_stay(program):
    ids = catalogue_ids()
    assert search(program, "ledger") == ["Ledger Office"]
    before = len(program.server.requests("/get-app.php"))
    click_in_row(program, ROWS_TOP + 15, ACTION_LEFT + 10)
    assert install_request(program, before + 1) == [ids["Ledger Office"]]
    assert names(program.wine) == ["Ledger Office"]
    assert program.updater.poll() is None


def test_a_results_check_box_ticks_that_result(program):
    wine = program.wine
    assert search(program, "tempo") == ["Tempo Player"]
    click_in_row(program, ROWS_TOP + 15, ROWS_LEFT + 15)
    assert wait_until(lambda: rows(wine)[0][3] & STATE_CHECKED, "the result ticked", 20)
    assert names(wine) == ["Tempo Player"]
    # Leaving the results for the groups shows the whole group with that one application ticked.
    program.display.click(*program.window.point(GROUPS_LEFT + 73, ROWS_TOP + 15))
    everything = wait_until(lambda: (lambda r: r if len(r) > 20 else None)(read_lists(wine).get("Applications", [])),
                            "the whole of Show all", 30)
    assert [row[0] for row in everything if row[3] & STATE_CHECKED] == ["Tempo Player"]
    # Found again and unticked the same way.
    assert search(program, "tempo") == ["Tempo Player"]
    click_in_row(program, ROWS_TOP + 15, ROWS_LEFT + 15)
    assert wait_until(lambda: not rows(wine)[0][3] & STATE_CHECKED, "the result unticked", 20)


def test_a_result_far_down_a_scrolled_list_is_the_one_installed(program):
    wine, window, display = program.wine, program.window, program.display
    ids = catalogue_ids()
    found = search(program, "e")
    assert len(found) * ROW_HEIGHT > ROWS_HEIGHT + 6 * ROW_HEIGHT, found  # far more than the list shows
    # The wheel over the list scrolls it to its end: the last result sits on the list's bottom edge.
    display.xdotool("mousemove", "--sync", *map(str, window.point(ROWS_LEFT + 300, ROWS_TOP + 200)))
    display.xdotool("click", "--repeat", str(len(found)), "--delay", "60", "5")
    scrolled = wait_until(lambda: (lambda r: r if r and r[0][3] & STATE_OFFSCREEN and not r[-1][3] & STATE_OFFSCREEN
                                   else None)(read_lists(wine).get("Applications", [])), "the list scrolled down", 30)
    last = scrolled[-1][0]
    assert [row[0] for row in scrolled] == found
    before = len(program.server.requests("/get-app.php"))
    click_in_row(program, ROWS_TOP + ROWS_HEIGHT - ROW_HEIGHT // 2, ACTION_LEFT + 10)
    assert install_request(program, before + 1) == [ids[last]]
    assert names(wine) == found
