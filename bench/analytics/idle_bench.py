#!/usr/bin/python3
"""Idle cost of the analytics worker under Wine, blocking against polling.

For each host: start it against the local collector, wait until its one hit was delivered, then read
CPU time (utime + stime, all threads) and context switches (voluntary + involuntary, all threads) of
the host process and of the prefix's wineserver over the next IDLE seconds. Then the post cost.

  idle_bench.py <build-dir>      (WINEPREFIX / KESTROVA_WINEPREFIX name a prefix with a running wineserver)
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
IDLE_S = 10
TICKS = os.sysconf("SC_CLK_TCK")
OVERRIDES_KEY = r"HKLM\Software\Tarnwell Labs\Kestrova\Test"


def pids_named(fragment):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if fragment in cmd:
            found.append(int(pid))
    return found


def sample(pid):
    """{thread id: (cpu seconds, context switches)} for the threads of `pid`."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            switches = 0
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            threads[tid] = ((int(fields[11]) + int(fields[12])) / TICKS, switches)
        except OSError:
            pass
    return threads


def delta(before, after):
    """(cpu seconds, context switches, threads that came or went) between two samples. A thread that
    started in between counts fully; one that ended is lost to /proc and counts nothing."""
    cpu = switches = 0
    for tid, (a_cpu, a_sw) in after.items():
        b_cpu, b_sw = before.get(tid, (0, 0))
        cpu += a_cpu - b_cpu
        switches += a_sw - b_sw
    return cpu, switches, len(set(before) ^ set(after))


def wineserver_pid():
    prefix = os.environ["WINEPREFIX"]
    for pid in pids_named("wineserver"):
        try:
            env = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
        except OSError:
            continue
        if f"WINEPREFIX={prefix}".encode() in env:
            return pid
    return None


def start_collector():
    proc = subprocess.Popen(["/usr/bin/python3", os.path.join(ROOT, "tests/win/analytics/collector.py"), "--port", "0"],
                            stdout=subprocess.PIPE, text=True)
    port = int(proc.stdout.readline())
    return proc, port


def point_hosts_at(url):
    """The machine-wide analytics address the hosts read (the 32-bit view); None removes the key."""
    command = ["reg", "add", OVERRIDES_KEY, "/v", "AnalyticsUrl", "/t", "REG_SZ", "/d", url] if url else \
        ["reg", "delete", OVERRIDES_KEY]
    subprocess.run([os.path.join(ROOT, "scripts/wine-run"), *command, "/f", "/reg:32"], check=url is not None,
                   capture_output=True)


def idle_cost(exe):
    host = subprocess.Popen([os.path.join(ROOT, "scripts/wine-run"), exe, "idle", str(IDLE_S + 3)],
                            stdout=subprocess.PIPE, text=True)
    line = host.stdout.readline().strip()
    name = os.path.basename(exe)
    pids = pids_named(name)
    server = wineserver_pid()
    assert pids and server, "host or wineserver not found"
    time.sleep(0.5)  # let the delivery's last messages settle
    before = [sample(p) for p in pids], sample(server)
    time.sleep(IDLE_S)
    after = [sample(p) for p in pids], sample(server)
    host.wait()
    cpu = sw = churn = 0
    for b, a in zip(before[0], after[0]):
        c, s, n = delta(b, a)
        cpu, sw, churn = cpu + c, sw + s, churn + n
    scpu, ssw, _ = delta(before[1], after[1])
    return line, cpu, sw, churn, scpu, ssw


def main():
    build = sys.argv[1]
    collector, port = start_collector()
    point_hosts_at(f"http://127.0.0.1:{port}/collect")
    try:
        for kind in ("blocking", "polling"):
            exe = os.path.join(build, "bench/analytics", f"bench_analytics_{kind}.exe")
            state, cpu, sw, churn, scpu, ssw = idle_cost(exe)
            print(f"{kind:9s} {state}: idle {IDLE_S} s: host cpu {cpu:.2f} s, host context switches {sw} "
                  f"(threads started or ended: {churn}); "
                  f"wineserver cpu {scpu:.2f} s, context switches {ssw}")
        for kind in ("blocking", "polling"):
            exe = os.path.join(build, "bench/analytics", f"bench_analytics_{kind}.exe")
            out = subprocess.run([os.path.join(ROOT, "scripts/wine-run"), exe, "posts", "100000"],
                                 capture_output=True, text=True)
            print(f"{kind:9s} {out.stdout.strip()}")
    finally:
        point_hosts_at(None)
        collector.terminate()
        collector.wait()


if __name__ == "__main__":
    main()
