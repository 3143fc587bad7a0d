"""The harness's own helpers that need no Wine."""

import os
from pathlib import Path

import harness

REPO_E2E = Path(__file__).resolve().parent

# "reg query" output as Wine prints it: four blanks around the type column, CR LF line ends.
REG_QUERY_OUTPUT = (
    "\r\n"
    "HKEY_CURRENT_USER\\Software\\Kestrova Reference\r\n"
    "    (Default)    REG_SZ    dflt\r\n"
    "    Empty    REG_SZ    \r\n"
    "    Packrat Archiver (64-bit)    REG_DWORD    0x2\r\n"
    "    Two  blanks    REG_SZ    a  b \r\n"
    "    NoData    REG_BINARY\r\n"
    "\r\n"
    "HKEY_CURRENT_USER\\Software\\Kestrova Reference\\Sub key\r\n"
)


def test_registry_values_keep_blanks_in_names_and_data():
    assert harness.parse_reg_query(REG_QUERY_OUTPUT) == {
        "(Default)": "dflt",
        "Empty": "",
        "Packrat Archiver (64-bit)": "0x2",      # value names such as application names hold blanks
        "Two  blanks": "a  b ",
        "NoData": "",
    }


def test_display_leaves_no_descriptor_open():
    open_before = sorted(os.listdir("/proc/self/fd"))
    screen = harness.Display()
    screen.stop()
    assert sorted(os.listdir("/proc/self/fd")) == open_before


# The harness's own robustness, with Wine -----------------------------------------------------------

import signal  # noqa: E402
import subprocess  # noqa: E402
import sys  # noqa: E402
import textwrap  # noqa: E402

import pytest  # noqa: E402
from PIL import Image  # noqa: E402


def wineserver_of(prefix_path):
    """The pid of the wineserver that serves the prefix (its working folder is the server's folder)."""
    for pid in harness.prefix_processes(prefix_path):
        try:
            if os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("wineserver"):
                return pid
        except OSError:
            continue
    return None


def test_a_prefix_whose_set_up_fails_leaves_nothing_running_or_on_disk(tmp_path, monkeypatch):
    started = []

    def failing_reg_add(self, *args, **kwargs):
        started.append(wineserver_of(self.path))
        raise RuntimeError("set-up failed")

    monkeypatch.setattr(harness.WinePrefix, "reg_add", failing_reg_add)
    with pytest.raises(RuntimeError, match="set-up failed"):
        harness.WinePrefix(None, parent=tmp_path)
    assert started and started[0] is not None                   # the failure came after the wineserver started
    assert not harness.pid_alive(started[0])
    assert list(tmp_path.iterdir()) == []


def test_a_hung_wineserver_is_killed_by_pid_and_the_copy_still_removed(tmp_path):
    prefix = harness.WinePrefix(None, virtual_desktop=False, parent=tmp_path)
    server = wineserver_of(prefix.path)
    assert server is not None
    os.kill(server, signal.SIGSTOP)                               # it no longer answers anything
    try:
        prefix.close(timeout=5)
    finally:
        if harness.pid_alive(server):
            os.kill(server, signal.SIGKILL)
    assert not harness.pid_alive(server)
    assert list(tmp_path.iterdir()) == []


def test_stale_prefixes_of_killed_runs_are_removed_at_the_next_start(tmp_path):
    # A run killed before its clean-up: its prefix copy and its persistent wineserver stay behind.
    killed_run = subprocess.Popen([sys.executable, "-c", textwrap.dedent(f"""
        import sys, time
        sys.path.insert(0, {str(REPO_E2E)!r})
        import harness
        harness.WinePrefix(None, virtual_desktop=False, parent=harness.Path({str(tmp_path)!r}))
        print("ready", flush=True)
        time.sleep(600)
        """)], stdout=subprocess.PIPE, text=True)
    try:
        assert killed_run.stdout.readline() == "ready\n"
    finally:
        os.kill(killed_run.pid, signal.SIGKILL)
        killed_run.wait()
        killed_run.stdout.close()
    (stale,) = tmp_path.iterdir()
    server = wineserver_of(stale)
    assert server is not None
    prefix = harness.WinePrefix(None, virtual_desktop=False, parent=tmp_path)
    try:
        assert not stale.exists() and not harness.pid_alive(server)
        assert [p.name for p in tmp_path.iterdir()] == [prefix.path.name]   # a live run's copy stays
    finally:
        prefix.close()


def test_start_desktop_fails_loudly_when_the_desktop_never_draws(wine, monkeypatch):
    monkeypatch.setattr(wine.display, "screenshot", lambda path: Image.new("RGB", (1280, 1024)))
    with pytest.raises(RuntimeError, match="not drawn"):
        wine.start_desktop(timeout=2)


def test_display_stop_escalates_when_xvfb_does_not_end():
    screen = harness.Display()
    os.kill(screen.pid, signal.SIGSTOP)                           # SIGTERM stays pending
    screen.stop(grace=1)
    assert not harness.pid_alive(screen.pid)


def test_the_installed_layout_puts_the_companions_beside_the_updater(wine):
    installation = wine.install_program()
    assert sorted(p.name for p in installation.folder.iterdir()) == [
        "checker.exe", "kestrova_updater.exe", "tarnupd.exe"]
    assert installation.updater == "C:\\Program Files (x86)\\Kestrova Updater\\kestrova_updater.exe"
    checker = installation.windows_folder + "\\checker.exe"
    assert wine.run_command_line(f'"{checker}" 600 -TARN').returncode == 0
    record = wine.reg_query(r"HKCU\Software\Kestrova Reference\Checker")
    assert record["CommandLine"] == f'"{checker}" 600 -TARN'


ENVIRONMENT = r"HKLM\System\CurrentControlSet\Control\Session Manager\Environment"


def test_the_32_bit_prefix_is_32_bit_windows(wine32, wine):
    assert wine32.reg_query(ENVIRONMENT)["PROCESSOR_ARCHITECTURE"] == "x86"
    assert not (wine32.drive_c / "windows" / "syswow64").exists()
    assert wine32.install_program().windows_folder == "C:\\Program Files\\Kestrova Updater"
    assert wine.reg_query(ENVIRONMENT)["PROCESSOR_ARCHITECTURE"] == "AMD64"


# The window watch: no showing is missed, however short -------------------------------------------------

def flash(prefix, class_name: str, times: int, milliseconds: int):
    """Runs window_probe.exe to its end, showing a window of the class `times` times for that long each."""
    prefix.run([harness.tool("probe/window_probe.exe"), "--flash", class_name, str(times), str(milliseconds)],
               check=True)


@pytest.mark.parametrize("kind", ["wine", "wine32"])
def test_the_window_watch_records_every_showing_and_hiding_in_order(kind, request):
    prefix = request.getfixturevalue(kind)
    watch = prefix.watch_windows()
    # Hidden again at once (no look from outside can find these windows up) and shown for 2 ms.
    flash(prefix, "KestrovaFlashAtOnce", 40, 0)
    flash(prefix, "KestrovaFlashBrief", 20, 2)
    events = [e for e in watch.events() if e.class_name.startswith("KestrovaFlash")]
    assert [(e.event, e.class_name) for e in events] == \
        [("shown", "KestrovaFlashAtOnce"), ("hidden", "KestrovaFlashAtOnce")] * 40 + \
        [("shown", "KestrovaFlashBrief"), ("hidden", "KestrovaFlashBrief")] * 20
    assert len({e.pid for e in events}) == 2 and len({(e.pid, e.window) for e in events}) == 2
    assert events[0].title == "KestrovaFlashAtOnce"
    # The waits find a showing after a mark, and the hiding that ends it.
    mark = watch.mark()
    flash(prefix, "KestrovaFlashAtOnce", 1, 0)
    shown = watch.wait_shown("KestrovaFlashAtOnce", since=mark, timeout=5)
    assert shown.place >= mark and shown.pid not in {e.pid for e in events}
    assert watch.wait_hidden(shown, timeout=5).place > shown.place


def test_a_second_window_watch_in_the_prefix_is_refused(wine):
    wine.watch_windows()
    with pytest.raises(RuntimeError, match="ended with 3"):
        harness.WindowWatch(wine, wine.drive_c / "second-watch.txt")
