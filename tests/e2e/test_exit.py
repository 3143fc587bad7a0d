"""The real updater's "Exit" with the reference plug-in still finishing its block: the plug-in is told
EndBlock and stays loaded until the process is gone, so the thread it left at work never runs code that
was unloaded (the plug-in records a host that frees it while that thread runs).
"""

import pytest

from harness import updater_exe, wait_until
from running_program import SharedProgram
from test_main_window import list_reader, read_lists, tray_icon
from test_tray import tray_menu_exit

pytestmark = pytest.mark.skipif(not updater_exe().exists() or not list_reader().exists(),
                                reason="the updater or the list reader is not built")


def test_exit_leaves_the_plugin_loaded_while_its_thread_finishes(display, tmp_path):
    program = SharedProgram(display, tmp_path)
    try:
        wine = program.wine
        empty_tray = display.screenshot(tmp_path / "empty_tray.png")
        program.updater = wine.start_updater(program.server)
        program.wait_window("TfLarkspurMain", 120)
        # The start's load and check, and their reloads of the plug-in, are over once the rows are there.
        wait_until(lambda: len(read_lists(wine).get("Applications", [])) > 2, "the rows", 120)
        program.icon = wait_until(lambda: tray_icon(display, tmp_path, empty_tray), "the tray icon", 60)
        assert any(r["call"] == "StartBlock" for r in wine.records("plugin"))

        (wine.reference_folder / "plugin-linger").write_bytes(b"")
        tray_menu_exit(program)
        wait_until(lambda: program.updater.poll() is not None, "the program to end", 60)
        assert program.updater.returncode == 0
        calls = [r["call"] for r in wine.records("plugin")]
        told_to_end = max(i for i, call in enumerate(calls) if call == "EndBlock")
        assert "EndBlock finishing" in calls[told_to_end:], calls
        assert "unloaded while finishing" not in calls, calls
    finally:
        program.close()
