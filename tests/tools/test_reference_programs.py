"""The reference programs under Wine: the sample setup and the plug-in together, and the installer kit."""

import re
import urllib.request

import pytest

import harness
from harness import tool

UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrovaSample_"


def install_sample(wine, app_id, name, version, view="32"):
    wine.run([tool("sample-setup/sample_setup.exe"), "/silent", f"/id={app_id}", f"/name={name}",
              f"/version={version}", f"/view={view}"], check=True)


def versions(wine, *ids) -> dict:
    """What the plug-in's AppVer answers for each id, asked the way the updater asks."""
    result = wine.run([tool("plugin/plugin_probe.exe"), tool("plugin/kestrova_plugin.dll")]
                      + [f"ver:{i}" for i in ids], check=True)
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


def test_plugin_records_the_block_calls(wine):
    wine.run([tool("plugin/plugin_probe.exe"), tool("plugin/kestrova_plugin.dll"),
              "start:block text", "pause", "resume", "pause", "end"], check=True)
    calls = wine.reg_query(r"HKCU\Software\Kestrova Reference\Plugin")
    assert calls == {"StartBlock": "0x1", "BlockText": "block text", "PauseBlock": "0x2",
                     "ResumeBlock": "0x1", "EndBlock": "0x1"}


def kit_input(server, ids, tamper=None) -> bytes:
    """The install reply as the updater hands it to the kit: without the kit's own address and digest."""
    body = "&".join(f"app[]={i}" for i in ids) + "&ver=3.4&upd=1"
    with urllib.request.urlopen(server.base + "/get-app.php", data=body.encode(), timeout=10) as reply:
        text = reply.read()
    text = re.sub(rb"<INSTALLERURL>.*?</INSTALLERURL>|<INSTALLERMD5>.*?</INSTALLERMD5>", b"", text)
    return tamper(text) if tamper else text


def run_kit(wine, input_bytes: bytes):
    """Starts the kit, looks for its window while it works; returns (window, exit code)."""
    path = wine.drive_c / "kit-input.xml"
    path.write_bytes(input_bytes)
    kit = wine.start([tool("kit/kestrova_kit.exe"), "-x=C:\\kit-input.xml", "-force"])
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


@pytest.mark.parametrize("digest_ok", [True, False])
def test_tarnupd_replaces_the_updater_only_with_the_announced_build(wine, tmp_path, digest_ok):
    new_build = tool("checker/checker.exe").read_bytes()        # a harmless program that records its start
    published = tmp_path / "bin" / "app"
    published.mkdir(parents=True)
    (published / "kestrova_updater.exe").write_bytes(new_build)
    folder = wine.drive_c / "Kestrova"
    folder.mkdir()
    (folder / "tarnupd.exe").write_bytes(tool("tarnupd/tarnupd.exe").read_bytes())
    (folder / "kestrova_updater.exe").write_bytes(b"MZ old build")
    with harness.RunningServer(harness.DEMO_DATA, tmp_path / "log.jsonl", bin_dir=tmp_path / "bin",
                               extra_args=[] if digest_ok else ["--bad-digest", "updater"]) as server:
        with urllib.request.urlopen(server.base + "/ver.xml", timeout=10) as reply:
            version_file = reply.read()
        data = re.search(rb"<UPDATER_DATA>(.*)</UPDATER_DATA>", version_file, re.S).group(1)
        (wine.drive_c / "upd.xml").write_bytes(b"<UPDATER_DATA>" + data + b"<DEFAULT>" + server.base.encode()
                                               + b"/download.htm</DEFAULT></UPDATER_DATA>")
        result = wine.run([folder / "tarnupd.exe", "APP:UPD", "VER:", "FILE:C:\\upd.xml"], timeout=120)
        assert [r["path"] for r in server.requests()][-1] == "/files/kestrova_updater.exe"
    if digest_ok:
        assert result.returncode == 0
        assert (folder / "kestrova_updater.exe").read_bytes() == new_build
        started = None
        for _ in range(100):                                    # tarnupd does not wait for the new build
            started = wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker")
            if started:
                break
        assert started and "kestrova_updater.exe" in started["CommandLine"].lower()
    else:
        assert result.returncode == 2
        assert (folder / "kestrova_updater.exe").read_bytes() == b"MZ old build"
        assert wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker") is None
    assert sorted(p.name for p in folder.iterdir()) == ["kestrova_updater.exe", "tarnupd.exe"]
