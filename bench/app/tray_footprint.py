#!/usr/bin/env python3
"""The updater's footprint in the tray, under Wine: started with "-startup" against the reference server
with the demo catalogue, it is left hidden; the script reports the CPU time its process used over the
next 60 seconds and its memory after the start.

    KESTROVA_BUILD_DIR=build/windows KESTROVA_WINEPREFIX=build/wine/prefix \
        /usr/bin/python3 bench/app/tray_footprint.py [seconds]

Memory is read from Linux: RssAnon is the process's private anonymous memory (the heap, stacks and
Wine's own private data); the Windows "private bytes" of the program are a part of it.
"""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

import harness  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def updater_pid(prefix: Path) -> int | None:
    """The Linux process running kestrova_updater.exe in this prefix."""
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes()
            if b"kestrova_updater.exe" not in command:
                continue
            environ = (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if f"WINEPREFIX={prefix}".encode() in environ:
            return int(entry.name)
    return None


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def memory(pid: int) -> dict:
    values = {}
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        name, _, rest = line.partition(":")
        if name in ("VmRSS", "RssAnon", "RssFile"):
            values[name] = rest.strip()
    return values


def main():
    seconds = int(sys.argv[1]) if len(sys.argv) > 1 else 60
    display = harness.Display()
    prefix = harness.WinePrefix(display)
    try:
        with harness.RunningServer(harness.DEMO_DATA, harness.temp_file("footprint-", ".jsonl"),
                                   bin_dir=harness.build_dir()) as server:
            prefix.enable_debug_log()
            prefix.start_desktop()
            prefix.start_updater(server, "-startup")
            deadline = time.monotonic() + 180
            while time.monotonic() < deadline and not any("LoadGroupApps executat" in l for l in prefix.debug_log()):
                time.sleep(0.5)
            pid = updater_pid(prefix.path)
            if pid is None:
                raise SystemExit("the updater is not running")
            # The start sequence ends with the news and the tray icon; let the icon downloads finish.
            time.sleep(10)
            print("memory after start:", memory(pid))
            start = cpu_seconds(pid)
            time.sleep(seconds)
            used = cpu_seconds(pid) - start
            print(f"CPU time hidden in the tray over {seconds} s: {used:.2f} s ({100 * used / seconds:.3f}% of one core)")
    finally:
        prefix.close()
        display.stop()


if __name__ == "__main__":
    main()
