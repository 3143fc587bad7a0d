"""The program runs as administrator, so its data folder must be its own: a folder on the way to it that
is a link (a junction a user made below the program-data folder) is not used. The program then works on
without the plug-in, the kit and the caches: the check at start says that no updates are known, and
nothing is made or written through the link."""

import shutil

import pytest

from harness import updater_exe
from journey_support import DATA_KEY, INFORMATION, expect_message, forget_program_data, gallery_exe, install_sample
from test_journey_weather import NO_UPDATES
from test_main_window import server  # noqa: F401

pytestmark = pytest.mark.skipif(not updater_exe().exists(), reason="the updater is not built")


def test_a_data_folder_reached_through_a_link_is_not_used(wine, server, display, tmp_path):
    assert gallery_exe().exists(), "the gallery draws the reference messages"
    forget_program_data(wine)
    install_sample(wine, "101", "Larchfield Browser", "47.0.1")
    planted = wine.drive_c / "users" / "Public" / "planted"
    planted.mkdir(parents=True, exist_ok=True)
    vendor = wine.drive_c / "ProgramData" / "Tarnwell Labs"
    if vendor.is_symlink():
        vendor.unlink()
    elif vendor.exists():
        shutil.rmtree(vendor)
    vendor.symlink_to(planted, target_is_directory=True)  # Wine shows a host link as a reparse point
    try:
        wine.start_desktop()
        wine.start_updater(server)
        # Without a plug-in no version is known: the check at start says so before the window shows.
        expect_message(wine, display, tmp_path, INFORMATION, NO_UPDATES)
        assert wine.wait_window("TfLarkspurMain", 120000) is not None
        assert sorted(planted.rglob("*")) == []
        assert not (wine.reg_query(DATA_KEY) or {}).get("lastdll")
    finally:
        vendor.unlink()
