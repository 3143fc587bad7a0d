#!/usr/bin/env python3
"""How long the updater takes to show itself, against a program that only shows a bare window.

    cmake --build build/windows --target bench_start
    KESTROVA_BUILD_DIR=build/windows /usr/bin/python3 bench/app/start_to_window.py [rounds] [updater.exe]

The second argument measures another build of the updater (say, the one before a change) side by side
with the build folder's: installed in a folder of its own beside it, started in turn with it under the
same load, with the same bare window, launcher, data folder and server.

In one Wine prefix with a virtual desktop (Wine then answers a window's minimise and restore at once,
as Windows does), against the reference server with the demo catalogue on loopback, with the program
laid out as an installation lays it out (companions beside it), each round starts, through the launcher
bench_start_timer.exe, and times from CreateProcess:

  bare      the bare window (bench_bare_window.exe) to its window; before each of the three below;
  user      a user start, plug-in already stored, to the visible main window;
  first     a first start of the prefix: the data folder emptied (plug-in, icons and news to fetch), to
            the visible main window;
  startup   "-startup" (as the autorun task starts it), plug-in stored, to the tray icon shown.

Each started program is ended once it has shown itself. Prints the times of every round, then per
kind the median of the bare window's runs, the median of the updater's and their ratio (and those of the
other build). The load of the machine matters: the programs alternate so that all see the same load,
and the load average is printed with the results.
"""

import os
import shutil
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))

import harness  # noqa: E402

MAIN_WINDOW = "window:TfLarkspurMain"
TRAY_ICON = "tray:TKestrovaTrayWindow:1"
KINDS = ("user", "first", "startup")
# The goals: at most this many times the bare window's start.
LIMITS = {"user": 6, "first": 12, "startup": 6}


def bench_program(name: str) -> Path:
    return harness.build_dir() / "bench" / "app" / name


class Bench:
    def __init__(self, prefix: harness.WinePrefix, server, program: harness.Installation):
        self.prefix = prefix
        prefix.point_at(server)
        self.updater = f'"{program.updater}"'
        self.bare = f'"{harness.windows_path(bench_program("bench_bare_window.exe"))}"'

    def time(self, command_line: str, goal: str) -> float:
        """Milliseconds from CreateProcess until the goal, measured inside Wine."""
        result = self.prefix.run([bench_program("bench_start_timer.exe"), goal, "120000"], timeout=180,
                                 env={"KESTROVA_COMMAND_LINE": command_line})
        if result.returncode != 0:
            raise RuntimeError(f"{command_line} {goal}: exit code {result.returncode} {result.stderr.strip()}")
        return float(result.stdout.split()[0])

    def bare_window(self) -> float:
        return self.time(self.bare, "window")

    def user_start(self) -> float:
        return self.time(self.updater, MAIN_WINDOW)

    def first_start(self) -> float:
        self.empty_data_folder()
        return self.time(self.updater, MAIN_WINDOW)

    def autorun_start(self) -> float:
        return self.time(f"{self.updater} -startup", TRAY_ICON)

    def empty_data_folder(self):
        """The user's data folder (%ProgramData%\\Tarnwell Labs\\Kestrova\\<user SID>), as before the program's
        first start."""
        for folder in self.prefix.drive_c.glob("ProgramData/Tarnwell Labs/Kestrova/S-1-5-*"):
            shutil.rmtree(folder)


def other_installation(program: harness.Installation, updater: Path) -> harness.Installation:
    """A copy of the installation's folder, beside it, holding `updater` in place of the build's."""
    folder = program.folder.with_name(program.folder.name + " (other)")
    shutil.copytree(program.folder, folder, dirs_exist_ok=True)
    shutil.copyfile(updater, folder / "kestrova_updater.exe")
    return harness.Installation(folder, program.windows_folder + " (other)")


def report(label: str, times: dict, bare: float):
    for kind in KINDS:
        median = statistics.median(times[kind])
        limit = LIMITS[kind]
        verdict = "within" if median / bare <= limit else "OVER"
        print(f"{label}{kind:8s} median {median:6.0f} ms  ratio {median / bare:5.2f}  "
              f"(goal at most {limit}: {verdict})")


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    other_updater = Path(sys.argv[2]) if len(sys.argv) > 2 else None
    times = {"bare": [], **{kind: [] for kind in KINDS}}
    other_times = {kind: [] for kind in KINDS}
    display = harness.Display()
    prefix = harness.WinePrefix(display)
    try:
        with harness.RunningServer(harness.DEMO_DATA, harness.temp_file("start-bench-", ".jsonl"),
                                   bin_dir=harness.build_dir()) as server:
            prefix.start_desktop()
            # Started before: no language dialog, no tour.
            prefix.reg_add(r"HKCU\Software\Tarnwell labs\Kestrova Updater", "frun", "1", "REG_DWORD")
            program = prefix.install_program()
            benches = [("", Bench(prefix, server, program), times)]
            if other_updater:
                other = Bench(prefix, server, other_installation(program, other_updater))
                benches.append(("other ", other, other_times))
            # Wine's own first-use costs (fonts, DLLs read for the first time) and the plug-in download.
            benches[0][1].bare_window()
            for _, bench, _ in benches:
                bench.user_start()
            for turn in range(rounds):
                line = []
                for kind in KINDS:
                    for label, bench, kept in benches:
                        measure = {"user": bench.user_start, "first": bench.first_start,
                                   "startup": bench.autorun_start}
                        bare = bench.bare_window()
                        updater = measure[kind]()
                        times["bare"].append(bare)
                        kept[kind].append(updater)
                        line.append(f"bare {bare:7.1f}  {label}{kind} {updater:7.1f}")
                print(f"round {turn + 1}: " + "  |  ".join(line), flush=True)
    finally:
        prefix.close()
        display.stop()
    bare = statistics.median(times["bare"])
    print(f"\nload average {' '.join(f'{v:.2f}' for v in os.getloadavg())}, {os.cpu_count()} cores, "
          f"{rounds} rounds")
    print(f"bare window: median {bare:.0f} ms")
    report("", times, bare)
    if other_updater:
        report("other ", other_times, bare)


if __name__ == "__main__":
    main()
