"""Journey: Settings used from the keyboard alone, in the running updater under Wine: opened from the top
strip, the check interval changed with keys, closed with Escape; the registry holds the new interval."""

import pytest

from harness import updater_exe, wait_until
from journey_support import SETTINGS_KEY
from test_main_window import SETTINGS_BUTTON, server  # noqa: F401 (server: fixture)

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")


def test_settings_interval_changed_with_keys_and_closed_with_escape(wine, server, display):
    wine.reg_add(SETTINGS_KEY, "updT", "1", "REG_DWORD")  # daily
    wine.start_updater(server)
    window = wine.wait_window("TfLarkspurMain", 120000)
    assert window is not None
    display.click(*window.point(*SETTINGS_BUTTON))
    assert wine.wait_window("TfSettings", 30000) is not None
    wait_until(lambda: (wine.foreground() or (0, ""))[1] == "TfSettings", "Settings in front", 30)

    # The focus starts on the first check picture; the interval list is the fourth stop. Home picks
    # "hourly"; Escape closes as the close button does, which stores the options.
    display.key("Tab", "Tab", "Tab", "Home", "Escape")
    assert wait_until(lambda: wine.wait_window("TfSettings", 500) is None, "Settings to close", 30)
    assert wait_until(lambda: (wine.reg_query(SETTINGS_KEY) or {}).get("updT") == "0x0",
                      "the hourly interval stored", 30)
