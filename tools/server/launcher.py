"""Starts the reference server as a child process for tests and scripts, and reads what it logged."""

import json
import os
import signal
import ssl
import subprocess
import sys
import urllib.request
from pathlib import Path

SERVER = Path(__file__).resolve().parent / "kestrova_server.py"


class RunningServer:
    """The server on a free loopback port; stop() ends it by its own pid. With `tls` (certificate and key
    files) it serves HTTPS as https://localhost:<port>; `ca` is the certificate that the test side trusts
    for its own requests to it (control)."""

    def __init__(self, data: Path, log: Path, bin_dir: Path | None = None, extra_args=(), timeout=15,
                 tls: tuple | None = None, ca: Path | None = None):
        args = [sys.executable, str(SERVER), "--port", "0", "--data", str(data), "--log", str(log)]
        if bin_dir is not None:
            args += ["--bin", str(bin_dir)]
        if tls:
            args += ["--tls", *map(str, tls)]
        args += list(extra_args)
        self.context = ssl.create_default_context(cafile=str(ca)) if ca else None
        self.log_path = Path(log)
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, text=True)
        line = _read_line(self.process, timeout)
        if not line.strip().isdigit():
            if self.process.poll() is None:
                os.kill(self.process.pid, signal.SIGKILL)
            errors = self.process.communicate()[1]  # read before the streams are closed
            raise RuntimeError(f"server did not start: {line!r} {errors!r}")
        self.port = int(line)
        self.base = f"https://localhost:{self.port}" if tls else f"http://127.0.0.1:{self.port}"

    def control(self, **settings) -> dict:
        request = urllib.request.Request(self.base + "/_control", data=json.dumps(settings).encode(),
                                         method="POST")
        with urllib.request.urlopen(request, timeout=10, context=self.context) as reply:
            return json.load(reply)

    def requests(self, path: str | None = None) -> list:
        """Logged requests in arrival order, optionally only those for one path."""
        if not self.log_path.exists():
            return []
        records = [json.loads(l) for l in self.log_path.read_text(encoding="utf-8").splitlines() if l]
        return [r for r in records if path is None or r["path"] == path]

    def stop(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            stream.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def _read_line(process, timeout) -> str:
    import selectors
    selector = selectors.DefaultSelector()
    selector.register(process.stdout, selectors.EVENT_READ)
    ready = selector.select(timeout)
    selector.close()
    return process.stdout.readline() if ready else ""
