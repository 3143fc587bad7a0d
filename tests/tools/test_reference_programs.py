"""The reference programs under Wine: the sample setup and the plug-in together, the installer kit and
the companions."""

import re
import urllib.request

import pytest

import harness
from harness import tool, wait_until

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrovaSample_"
EDGES = harness.REPO / "tests" / "tools" / "data" / "catalogue-edges"


def install_sample(wine, app_id, name, version, view="32"):
    wine.run([tool("sample-setup/sample_setup.exe"), "/silent", f"/id={app_id}", f"/name={name}",
              f"/version={version}", f"/view={view}"], check=True)


def versions(wine, *ids, plugin="kestrova_plugin.dll") -> dict:
    """What the plug-in's AppVer answers for each id, asked the way the updater asks."""
    result = wine.run([tool("plugin/plugin_probe.exe"), tool("plugin/" + plugin)] + [f"ver:{i}" for i in ids],
                      check=True)
    return dict(line.strip().split("=", 1) for line in result.stdout.splitlines() if "=" in line)


def test_setup_changes_what_the_plugin_reports(wine):
    steps = [  # (id, name, version, view, expected AppVer answers afterwards)
        ("101", "Larchfield Browser", "1.0", "32", {"101": "1.0", "402": ""}),
        ("101", "Larchfield Browser", "2.0", "32", {"101": "2.0", "402": ""}),
        ("402", "Packrat Archiver (64-bit)", "9.1", "64", {"101": "2.0", "402": "9.1"}),
        ("101", "Larchfield Browser", "3.0", "64", {"101": "2.0*3.0", "402": "9.1"}),
    ]
    assert versions(wine, "101", "402") == {"101": "", "402": ""}
    for app_id, name, version, view, expected in steps:
        install_sample(wine, app_id, name, version, view)
        assert versions(wine, "101", "402") == expected, (app_id, version, view)

    entry = wine.reg_query(UNINSTALL + "402", view64=True)
    assert entry["DisplayName"] == "Packrat Archiver (64-bit)" and entry["DisplayVersion"] == "9.1"
    icon = entry["DisplayIcon"].split(",")[0]
    assert icon.lower().startswith("c:\\") and (wine.drive_c / icon[3:].replace("\\", "/")).is_file()
    assert entry["InstallLocation"].lower() in icon.lower()
    assert wine.reg_query(UNINSTALL + "402") is None            # the 32-bit view holds no such entry

    wine.run([tool("sample-setup/sample_setup.exe"), "/uninstall", "/id=101"], check=True)
    assert versions(wine, "101") == {"101": "3.0"}


def test_setup_refuses_an_id_that_is_a_path(wine):
    result = wine.run([tool("sample-setup/sample_setup.exe"), "/id=..\\..\\x", "/name=X", "/version=1"])
    assert result.returncode == 2
    assert versions(wine, "101") == {"101": ""}


def test_plugin_logs_every_call_in_order_with_the_identifier_as_received(wine):
    long_id = "7" * 300                                         # the host cuts it to 255 characters
    wine.run([tool("plugin/plugin_probe.exe"), tool("plugin/kestrova_plugin.dll"), "start:block text",
              "ver:101", "pause", f"ver:{long_id}", "resume", "pause", "end"], check=True)
    calls = [(r["module"], r["call"], r.get("id", r.get("text"))) for r in wine.records("plugin")]
    assert calls == [("kestrova_plugin.dll", "StartBlock", "block text"),
                     ("kestrova_plugin.dll", "AppVer", "101"),
                     ("kestrova_plugin.dll", "PauseBlock", None),
                     ("kestrova_plugin.dll", "AppVer", "7" * 255),
                     ("kestrova_plugin.dll", "ResumeBlock", None),
                     ("kestrova_plugin.dll", "PauseBlock", None),
                     ("kestrova_plugin.dll", "EndBlock", None)]
    assert wine.reg_query(r"HKCU\Software\Kestrova Reference\Plugin") is None   # the log is the one record


def test_plugin_rules_come_from_the_file_the_test_writes_at_every_call(wine):
    install_sample(wine, "11", "Alpha Browser", "2.0")
    install_sample(wine, "101", "Larchfield Browser", "48.0.2")
    assert versions(wine, "11", "101") == {"11": "", "101": "48.0.2"}             # the demo rules
    wine.write_plugin_rules(EDGES / "plugin-rules.txt")
    assert versions(wine, "11", "101") == {"11": "2.0", "101": ""}                # the edge data set's rules
    (wine.reference_folder / "plugin-rules.txt").unlink()
    assert versions(wine, "11", "101") == {"11": "", "101": ""}                   # no rules, nothing installed


def test_the_build_without_appver_has_only_the_block_calls(wine):
    probe = [tool("plugin/plugin_probe.exe"), tool("plugin/kestrova_plugin_noappver.dll")]
    assert wine.run(probe + ["ver:101"]).returncode == 2
    wine.run(probe + ["start:x", "end"], check=True)
    assert [(r["module"], r["call"]) for r in wine.records("plugin")] == [
        ("kestrova_plugin_noappver.dll", "StartBlock"), ("kestrova_plugin_noappver.dll", "EndBlock")]


def kit_input(server, ids, tamper=None) -> bytes:
    """The install reply as the updater hands it to the kit: without the kit's own address and digest."""
    body = "&".join(f"app[]={i}" for i in ids) + "&ver=3.4&upd=1\r\n\r\n"
    with urllib.request.urlopen(server.base + "/get-app.php", data=body.encode(), timeout=10) as reply:
        text = reply.read()
    text = re.sub(rb"<INSTALLERURL>.*?</INSTALLERURL>|<INSTALLERMD5>.*?</INSTALLERMD5>", b"", text)
    return tamper(text) if tamper else text


KIT = "C:\\Tarnwell Labs\\Kestrova\\0123456789ABCDEF0123456789ABCDEF.exe"
KIT_INPUT = "C:\\Temp files\\kit input.xml"


def place_kit(wine, input_bytes: bytes = b"") -> str:
    """The kit stored under a digest name in a folder with blanks, as the updater stores it, and its
    input file; returns the command line the updater starts it with."""
    for windows, content in ((KIT, tool("kit/kestrova_kit.exe").read_bytes()), (KIT_INPUT, input_bytes)):
        path = wine.drive_c / windows[3:].replace("\\", "/")
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
    return f'"{KIT}" "-x={KIT_INPUT}" -force'


def kit_exit_code(wine):
    """The exit code the kit recorded at its end, None while it has not ended."""
    ends = [r for r in wine.records("kit") if r["event"] == "end"]
    return ends[-1]["exit"] if ends else None


def run_kit(wine, input_bytes: bytes):
    """Starts the kit as the updater does, looks for its window while it works; returns (window, exit code)."""
    kit = wine.start_command_line(place_kit(wine, input_bytes))
    window = wine.wait_window("TfKestrovaMain", timeout_ms=30000)
    try:
        code = kit.wait(120)
    finally:
        harness.kill_pid(kit)
    return window, code


def test_kit_installs_every_application_of_its_list(wine, server):
    window, code = run_kit(wine, kit_input(server, ["202", "603"]))
    assert code == 0
    assert window is not None and window.right - window.left > 100
    assert versions(wine, "202", "603") == {"202": "4.0", "603": "13.2"}
    assert wine.reg_query(UNINSTALL + "603", view64=True)["DisplayName"] == "Kiln Compiler Suite (64-bit)"
    downloads = [r["path"] for r in server.requests() if r["method"] == "GET"]
    assert downloads.count("/files/sample_setup.exe") == 2
    assert {"/htm/icons/202.ico", "/htm/icons/603.ico"} <= set(downloads)
    start, end = wine.records("kit")
    assert re.fullmatch(r"[A-Z]:\\.*", start.pop("folder")), "the kit records its current folder"
    assert start == {"event": "start", "commandline": f'"{KIT}" "-x={KIT_INPUT}" -force', "accepted": True}
    assert end == {"event": "end", "exit": 0}


def test_kit_refuses_every_other_command_line_at_once(wine):
    exact = place_kit(wine, b"<INSTALL></INSTALL>")
    # (An unquoted program path is not among them: Wine's process start puts it in quotes itself.)
    refused = [
        f'"{KIT}" -x={KIT_INPUT} -force',                        # the argument not quoted
        f'"{KIT}" "-X={KIT_INPUT}" -force',
        f'"{KIT}" "-x={KIT_INPUT}"',                             # not forced
        f'"{KIT}" -force "-x={KIT_INPUT}"',
        f'"{KIT}" "-x={KIT_INPUT}" -force ',
    ]
    for line in refused:
        assert wine.run_command_line(line).returncode == 4, line
    assert wine.run_command_line(exact).returncode == 3           # accepted: an empty list, nothing to install
    records = [r for r in wine.records("kit") if r["event"] == "start"]
    assert [(r["commandline"], r["accepted"]) for r in records] == [(line, False) for line in refused] + [(exact, True)]


def test_a_holding_kit_stays_open_until_told_to_end(wine, server):
    server.control(kit_mode=["hold"])
    kit = wine.start_command_line(place_kit(wine, kit_input(server, ["202"])))
    assert wine.wait_window("TfKestrovaMain") is not None
    wait_until(lambda: versions(wine, "202") == {"202": "4.0"}, "the installation", timeout=120)
    assert wine.wait_window("TfKestrovaMain", timeout_ms=3000) is not None      # done, and still open
    assert kit.poll() is None and kit_exit_code(wine) is None
    wine.end_kit()
    assert kit.wait(60) == 0 and kit_exit_code(wine) == 0
    assert not (wine.reference_folder / "kit.end").exists()                   # the word was taken


def test_a_hidden_kit_works_without_ever_showing_its_window(wine, server):
    server.control(kit_mode=["hidden", "hold"])
    kit = wine.start_command_line(place_kit(wine, kit_input(server, ["202"])))
    wait_until(lambda: versions(wine, "202") == {"202": "4.0"}, "the installation", timeout=120)
    assert kit.poll() is None                                   # still running, held open
    assert wine.wait_window("TfKestrovaMain", timeout_ms=2000) is None
    wine.end_kit()
    assert kit.wait(60) == 0


def test_a_kit_published_as_no_program_cannot_be_started(wine, server):
    server.control(kit_build="not-executable")
    reply = kit_input(server, ["202"])
    with urllib.request.urlopen(server.base + "/files/kestrova_kit.exe", timeout=10) as published:
        (wine.drive_c / "kit.exe").write_bytes(published.read())
    (wine.drive_c / "input.xml").write_bytes(reply)
    assert wine.run_command_line('"C:\\kit.exe" "-x=C:\\input.xml" -force').returncode == 250   # not started
    assert wine.records("kit") == []


@pytest.mark.parametrize("case", ["digest mismatch", "id that is a path"])
def test_kit_refuses_to_run_an_unchecked_setup(wine, server, case):
    tamper = None
    if case == "digest mismatch":
        server.control(bad_digest=["setup"])
    else:
        tamper = lambda text: text.replace(b"<ID>202</ID>", b"<ID>..\\..\\202</ID>")  # noqa: E731
    window, code = run_kit(wine, kit_input(server, ["202"], tamper))
    assert code == 2                                            # an item failed
    assert window is not None                                   # the failure is shown in the window
    assert versions(wine, "202") == {"202": ""}
    assert wine.reg_query(UNINSTALL + "202") is None
    kit_folder = list(wine.drive_c.glob("users/*/AppData/Local/Temp/KestrovaKit")) + \
        list(wine.drive_c.glob("users/*/Temp/KestrovaKit"))
    assert kit_folder or case == "id that is a path"          # a refused item is never downloaded
    assert not any(p.suffix == ".exe" for folder in kit_folder for p in folder.iterdir())
    setup_downloads = [r for r in server.requests("/files/sample_setup.exe")]
    assert len(setup_downloads) == (1 if case == "digest mismatch" else 0)


def test_checker_accepts_its_command_line_and_records_the_start(wine):
    assert wine.run([tool("checker/checker.exe"), "600", "-TARN"]).returncode == 0
    record = wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker")
    assert record["Starts"] == "0x1" and record["CommandLine"].endswith("600 -TARN")
    assert wine.run([tool("checker/checker.exe"), "-other"]).returncode == 2


TARNUPD_FOLDER = "C:\\Program Files (x86)\\Kestrova Updater"
DATA_FILE = "C:\\ProgramData\\Tarnwell Labs\\Kestrova\\S-1-5-21-0-0-0-1000\\0123456789ABCDEF0123456789ABCDEF.xml"


def tarnupd_line(tag="UPD", version="", data_file=DATA_FILE):
    return f'"{TARNUPD_FOLDER}\\tarnupd.exe" APP:{tag} VER:{version} "FILE:{data_file}"'


def lay_out_self_update(wine, tmp_path, new_build: bytes):
    """An installed folder with tarnupd beside an old updater, and a build folder that publishes
    `new_build` as the updater."""
    published = tmp_path / "bin" / "app"
    published.mkdir(parents=True)
    (published / "kestrova_updater.exe").write_bytes(new_build)
    folder = wine.drive_c / "Program Files (x86)" / "Kestrova Updater"
    folder.mkdir(parents=True)
    (folder / "tarnupd.exe").write_bytes(tool("tarnupd/tarnupd.exe").read_bytes())
    (folder / "kestrova_updater.exe").write_bytes(b"MZ old build")
    return folder


def write_data_file(wine, server, default: str, data_file=DATA_FILE):
    """The data file as the updater writes it: the server's update data, then DEFAULT."""
    with urllib.request.urlopen(server.base + "/ver.xml", timeout=10) as reply:
        version_file = reply.read()
    data = re.search(rb"<UPDATER_DATA>(.*)</UPDATER_DATA>", version_file, re.S).group(1).strip()
    path = wine.drive_c / data_file[3:].replace("\\", "/")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"<UPDATER_DATA>" + data + b"<DEFAULT>" + default.encode() + b"</DEFAULT></UPDATER_DATA>")
    return path.read_bytes()


@pytest.mark.parametrize("digest_ok", [True, False])
def test_tarnupd_replaces_the_updater_only_with_the_announced_build(wine, tmp_path, digest_ok):
    new_build = tool("checker/checker.exe").read_bytes()        # a harmless program that records its start
    folder = lay_out_self_update(wine, tmp_path, new_build)
    with harness.RunningServer(harness.DEMO_DATA, tmp_path / "log.jsonl", bin_dir=tmp_path / "bin",
                               extra_args=[] if digest_ok else ["--bad-digest", "updater"]) as server:
        data = write_data_file(wine, server, server.base + "/download.htm")
        result = wine.run_command_line(tarnupd_line(), timeout=120)
        assert [r["path"] for r in server.requests()][-1] == "/files/kestrova_updater.exe"
        with urllib.request.urlopen(server.base + "/files/kestrova_updater.exe", timeout=10) as reply:
            served = reply.read()
    start, end = wine.records("tarnupd")
    assert start == {"event": "start", "commandline": tarnupd_line(), "tag": "UPD", "version": "",
                     "data": data.decode("cp1252"), "accepted": True}
    if digest_ok:
        assert (result.returncode, end) == (0, {"event": "end", "exit": 0})
        assert (folder / "kestrova_updater.exe").read_bytes() == served      # the marked copy, not the build
        # tarnupd does not wait for the new build, which records its start
        started = wait_until(lambda: wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker"), "the new build")
        assert "kestrova_updater.exe" in started["CommandLine"].lower()
    else:
        assert (result.returncode, end) == (2, {"event": "end", "exit": 2})
        assert (folder / "kestrova_updater.exe").read_bytes() == b"MZ old build"
        assert wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker") is None
    assert sorted(p.name for p in folder.iterdir()) == ["kestrova_updater.exe", "tarnupd.exe"]


def test_tarnupd_refuses_what_the_updater_never_sends_and_records_it(wine, tmp_path):
    folder = lay_out_self_update(wine, tmp_path, b"MZ new build")
    with harness.RunningServer(harness.DEMO_DATA, tmp_path / "log.jsonl", bin_dir=tmp_path / "bin") as server:
        write_data_file(wine, server, server.base + "/download.htm")        # the periodic path's DEFAULT
        cases = [
            (tarnupd_line(tag="RPD"), "RPD"),                    # the forced path has the root address there
            (tarnupd_line(tag="upd"), None),
            (tarnupd_line().replace(" VER:", "  VER:"), None),
            (tarnupd_line().replace('"FILE:', "FILE:").rstrip('"'), None),
            (tarnupd_line(data_file="C:\\users\\Public\\Temp\\update.xml"), None),
        ]
        for line, _ in cases:
            assert wine.run_command_line(line).returncode == 1, line
        assert server.requests("/files/kestrova_updater.exe") == []     # nothing was downloaded
    starts = [r for r in wine.records("tarnupd") if r["event"] == "start"]
    assert [(r["commandline"], r.get("tag"), r["accepted"]) for r in starts] == [(l, t, False) for l, t in cases]
    assert all(r["refusal"] for r in starts)
    assert (folder / "kestrova_updater.exe").read_bytes() == b"MZ old build"


def test_tarnupd_waits_only_as_long_as_the_update_data_says(wine, tmp_path):
    """On the periodic path the updater keeps running: with WAIT 0 tarnupd replaces it at once (without
    WAIT it would wait 60 s for the window to close, past this test's time-out)."""
    folder = lay_out_self_update(wine, tmp_path, tool("checker/checker.exe").read_bytes())
    running = wine.start([tool("probe/window_probe.exe"), "--show", "TfLarkspurMain"])
    assert wine.wait_window("TfLarkspurMain") is not None
    with harness.RunningServer(harness.DEMO_DATA, tmp_path / "log.jsonl", bin_dir=tmp_path / "bin",
                               extra_args=["--selfupdate-wait-ms", "0"]) as server:
        data = write_data_file(wine, server, server.base + "/download.htm")
        assert b"<WAIT>0</WAIT>" in data
        assert wine.run_command_line(tarnupd_line(version="3.5"), timeout=45).returncode == 0
    assert running.poll() is None                               # the old updater's window is still open
    assert wine.records("tarnupd")[0]["version"] == "3.5"
    assert (folder / "kestrova_updater.exe").read_bytes().startswith(tool("checker/checker.exe").read_bytes())
