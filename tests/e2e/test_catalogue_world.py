"""The catalogue load with its update check where the Wine tests' set-up cannot reach: on 32-bit
Windows, and run from the program's installed folder, where a forced self-update starts the real
"tarnupd.exe". The load runs in catalogue_probe.exe (tests/win/catalogue), which prints one JSON line
per application and then how often it asked the program to end; with --periodic it runs the periodic
self-update check instead."""

import json
import re

import pytest

import harness
from harness import REPO, RunningServer, tool

import kestrova_server
from journey_support import RUN_FILE

EDGES = REPO / "tests" / "tools" / "data" / "catalogue-edges"


def probe_exe():
    return harness.build_dir() / "tests" / "win" / "catalogue" / "catalogue_probe.exe"


def run_probe(prefix, server, program, *args) -> tuple:
    """(applications by id, times the program was asked to end)."""
    prefix.point_at(server)
    result = prefix.run([program, *args], timeout=180, check=True)
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    assert lines and "terminated" in lines[-1], result.stdout + result.stderr
    return {line["id"]: line for line in lines[:-1]}, lines[-1]["terminated"]


def test_32bit_windows_drops_x64_records_and_sends_no_x64_field(wine32, tmp_path):
    wine32.write_plugin_rules(EDGES / "plugin-rules.txt")
    wine32.run([tool("sample-setup/sample_setup.exe"), "/id=17", "/name=Media Player", "/version=3.0"],
               check=True)
    with RunningServer(EDGES, tmp_path / "requests.jsonl", bin_dir=harness.build_dir()) as server:
        apps, terminated = run_probe(wine32, server, probe_exe())
        catalogue, = server.requests("/get-apps.php")
        check, = server.requests("/update_check.php")
    # 13 has no short name; every "_x64" record is dropped, the last one (18) too, and none replaces its
    # twin; "casetool" stays beside "CaseTool".
    assert sorted(apps) == ["11", "14", "15", "17"]
    assert all(app["twin"] == "" for app in apps.values())
    assert apps["17"]["installed"] == "3.0" and apps["17"]["offered"] == "3.1"
    assert ["x64", "0"] in catalogue["fields"]
    assert "x64" not in [name for name, _ in check["fields"]]
    assert terminated == 0


@pytest.mark.parametrize("path", ["forced", "forced without data", "periodic"])
def test_self_update_starts_the_installed_companion(wine, server, path):
    """Yes to the question starts "tarnupd.exe" beside the program with the exact command line: on the
    forced path the program is asked to end, on the periodic one it goes on. Without update data the
    companion gets an empty data file, which it refuses, and the program ends all the same."""
    installation = wine.install_program()
    (installation.folder / probe_exe().name).write_bytes(probe_exe().read_bytes())
    knobs = {"selfupdate_version": "3.5", "selfupdate_wait_ms": 0}
    if path != "periodic":
        # The catalogue reply alone demands it: the probe, unlike the program, goes on to the check.
        knobs.update(force_selfupdate=True if path == "forced" else "no-data",
                     force_selfupdate_paths=["/get-apps.php"])
    server.control(**knobs)
    args = ["--yes"] + (["--periodic"] if path == "periodic" else [])
    _, terminated = run_probe(wine, server, installation.windows_folder + "\\" + probe_exe().name, *args)
    assert terminated == (0 if path == "periodic" else 1)
    harness.wait_until(lambda: any(r["event"] == "end" for r in wine.records("tarnupd")), "tarnupd to end",
                       timeout=120)
    start, end = wine.records("tarnupd")
    tag, default = ("UPD", server.base + "/download.htm") if path == "periodic" else ("RPD", server.base)
    companion = re.escape(installation.windows_folder + "\\tarnupd.exe")
    match = re.fullmatch(f'"{companion}" APP:{tag} VER: "FILE:({RUN_FILE})"', start["commandline"])
    assert match, start["commandline"]
    installed = (installation.folder / "kestrova_updater.exe").read_bytes()
    if path == "forced without data":
        assert (start["accepted"], start["data"], end["exit"]) == (False, "", 1)
        assert kestrova_server.build_mark(installed) is None
        return
    assert start["accepted"], start.get("refusal")
    assert (start["tag"], start["version"]) == (tag, "")
    assert start["data"].startswith("<UPDATER_DATA><URL>" + server.base + "/files/")
    assert start["data"].endswith(f"<DEFAULT>{default}</DEFAULT></UPDATER_DATA>")
    assert end["exit"] == 0
    # The companion replaced the installed updater with the build the server announced.
    assert kestrova_server.build_mark(installed) == "3.5"
