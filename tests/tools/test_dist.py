"""The release zip the Windows build packs (target dist): what it holds and whether it would run on a
clean Windows. Builds nothing: it checks build/windows/dist/kestrova-updater-<version>.zip."""

import re
import struct
import subprocess
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

import pytest

import harness

REPO = harness.REPO
PROGRAMS = {  # file in the zip: where the build leaves it
    "kestrova_updater.exe": "src/app/kestrova_updater.exe",
    "tarn_analytics.dll": "src/analytics_lib/tarn_analytics.dll",
    "tarnupd.exe": "tools/tarnupd/tarnupd.exe",
    "checker.exe": "tools/checker/checker.exe",
}
I386 = 0x14C
PE32 = 0x10B


def program_version() -> str:
    header = (REPO / "src" / "net" / "endpoints.h").read_text()
    return re.search(r'kProgramVersion = "([^"]+)"', header).group(1)


@pytest.fixture(scope="module")
def release(tmp_path_factory):
    """(folder name inside the zip, names in the zip, folder the zip was unpacked to)."""
    name = f"kestrova-updater-{program_version()}"
    path = harness.build_dir() / "dist" / f"{name}.zip"
    if not path.is_file():
        pytest.fail(f"{path} is missing: build the Windows configuration first")
    unpacked = tmp_path_factory.mktemp("dist")
    with zipfile.ZipFile(path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        archive.extractall(unpacked)
    return name, names, unpacked / name


def pe_machine_and_magic(data: bytes) -> tuple:
    assert data[:2] == b"MZ"
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0"
    machine = struct.unpack_from("<H", data, header + 4)[0]
    magic = struct.unpack_from("<H", data, header + 24)[0]
    return machine, magic


def test_zip_holds_the_programs_the_languages_and_the_note_in_one_folder(release):
    name, names, _ = release
    languages = sorted(p.name for p in (REPO / "res" / "lang").glob("kestrova_updater.*.lng"))
    assert languages, "no shipped language file in res/lang"
    expected = sorted(f"{name}/{f}" for f in [*PROGRAMS, *languages, "INSTALL.txt"])
    assert sorted(names) == expected


def test_programs_are_the_current_build_and_32_bit(release):
    _, _, folder = release
    for file, built in PROGRAMS.items():
        data = (folder / file).read_bytes()
        assert data == (harness.build_dir() / built).read_bytes(), f"{file} in the zip is not the one built"
        assert pe_machine_and_magic(data) == (I386, PE32), file


def test_the_updater_stays_under_its_size_budget(release):
    # The pictures in two sizes weigh most of what grows: a picture added or drawn larger must still fit.
    _, _, folder = release
    size = (folder / "kestrova_updater.exe").stat().st_size
    assert size < 2_500_000, f"kestrova_updater.exe is {size} bytes"


def test_updater_is_per_monitor_dpi_aware_with_the_system_aware_fallback(release):
    """Its manifest, as the program carries it: per-monitor (v2 first) where Windows 10 reads the 2016
    settings, system-wide DPI awareness on older Windows."""
    _, _, folder = release
    data = (folder / "kestrova_updater.exe").read_bytes()
    start = data.index(b"<assembly")
    manifest = ElementTree.fromstring(data[start:data.index(b"</assembly>", start) + len(b"</assembly>")])
    settings = "{http://schemas.microsoft.com/SMI/%s/WindowsSettings}"
    aware = manifest.findall(".//" + settings % "2005" + "dpiAware")
    awareness = manifest.findall(".//" + settings % "2016" + "dpiAwareness")
    assert [e.text for e in aware] == ["true"]
    assert [e.text for e in awareness] == ["PerMonitorV2, PerMonitor"]


def pe_sections(data: bytes) -> tuple:
    """(section names, whether the file keeps a COFF symbol table). Names longer than eight characters
    (".debug_info") stand in the COFF string table, which follows the symbols."""
    header = struct.unpack_from("<I", data, 0x3C)[0] + 4
    count = struct.unpack_from("<H", data, header + 2)[0]
    symbols, symbol_count = struct.unpack_from("<II", data, header + 8)
    optional_size = struct.unpack_from("<H", data, header + 16)[0]
    strings = symbols + 18 * symbol_count
    names = []
    for i in range(count):
        raw = data[header + 20 + optional_size + 40 * i:][:8].rstrip(b"\0")
        if raw.startswith(b"/") and symbols:
            offset = strings + int(raw[1:])
            raw = data[offset:data.index(b"\0", offset)]
        names.append(raw.decode("latin-1"))
    return names, symbols != 0


def test_programs_carry_no_debug_sections_nor_symbols(release):
    _, _, folder = release
    for file in PROGRAMS:
        names, symbol_table = pe_sections((folder / file).read_bytes())
        assert ".text" in names, (file, names)  # the section table was read
        assert [n for n in names if n.startswith((".debug", "/"))] == [], (file, names)
        assert not symbol_table, f"{file} keeps its symbol table"


def test_programs_import_system_dlls_only(release):
    _, _, folder = release
    result = subprocess.run([REPO / "tests" / "win" / "check_imports", *(folder / f for f in PROGRAMS)],
                            capture_output=True, text=True)
    assert result.returncode == 0, result.stdout + result.stderr


def test_language_files_parse(release):
    _, _, folder = release
    for path in sorted(folder.glob("kestrova_updater.*.lng")):
        assert path.read_bytes() == (REPO / "res" / "lang" / path.name).read_bytes(), path.name
        lines = path.read_text(encoding="utf-8").removeprefix("\ufeff").splitlines()
        entries = [line for line in lines if line.strip() and not line.startswith("#")]
        header = dict(line.split(" = ", 1) for line in entries if line.startswith("@"))
        assert re.fullmatch(r"[1-9][0-9]*", header.get("@locale", "")), f"{path.name}: no @locale line"
        assert header.get("@name"), f"{path.name}: no @name line"
        # The program skips a line without " = ": its text would silently stay English.
        assert [line for line in entries if " = " not in line] == [], path.name


def test_install_note_is_complete_and_opens_in_notepad(release):
    _, _, folder = release
    data = (folder / "INSTALL.txt").read_bytes()
    assert b"\n" not in data.replace(b"\r\n", b""), "bare line feeds"
    text = data.decode("ascii")
    assert re.search(r"@[A-Z_]+@", text) is None, "a value was not filled in"
    for needed in [f"Kestrova Updater {program_version()}", "-INSTALL", "-UNINSTALL", "KESTROVA_BASE_URL",
                   r"Software\Tarnwell labs\Kestrova Updater", r"%APPDATA%\Tarnwell Labs\Kestrova",
                   r"c:\kestrovadebug.txt", r"c:\ksupd.log", "tarnupd.exe", "checker.exe"]:
        assert needed in text, needed
    # Other addresses come from the machine-wide key alone, which only administrators can write.
    assert r"HKEY_LOCAL_MACHINE\Software\Tarnwell Labs\Kestrova\Test" in text
