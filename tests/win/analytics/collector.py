#!/usr/bin/python3
"""A tiny analytics collector on 127.0.0.1 for the Wine tests.

POST /collect records the request and answers 500 while an outage lasts, else with the next status of
the script (200 when the script is empty). While held, hits wait unanswered until released.

Control (GET):
  /control/reset                 forget the log, the script, the outage and the hold
  /control/script?s=500,404,200  statuses for the next hits, in order
  /control/fail?ms=3000          an outage from now on for that long
  /control/hold?on=1|0           keep hits unanswered, or release them
  /log                           one line per hit received: "<method> <path> <content-type> <body>",
                                 with CR and LF in the body written as \\r and \\n
  /received                      how many hits arrived (answered or not)
  /failed                        how many hits arrived during the outage

Prints the port it listens on as its first line (for tests/win/with_server).
"""
import argparse
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

HOLD_LIMIT_S = 60


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.released = threading.Event()
        self.reset()

    def reset(self):
        with self.lock:
            self.log = []
            self.script = []
            self.outage_end = 0.0
            self.failed = 0
        self.released.set()


STATE = State()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, text=""):
        body = text.encode("latin-1")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("latin-1")
        escaped = body.replace("\r", "\\r").replace("\n", "\\n")
        line = f"POST {self.path} {self.headers.get('Content-Type', '-')} {escaped}"
        with STATE.lock:
            STATE.log.append(line)
            if time.monotonic() < STATE.outage_end:
                STATE.failed += 1
                status = 500
            else:
                status = STATE.script.pop(0) if STATE.script else 200
        STATE.released.wait(HOLD_LIMIT_S)
        self.answer(status, "GIF89a")

    def do_GET(self):
        url = urlsplit(self.path)
        query = parse_qs(url.query)
        if url.path == "/control/reset":
            STATE.reset()
        elif url.path == "/control/script":
            with STATE.lock:
                STATE.script = [int(s) for s in query.get("s", [""])[0].split(",") if s]
        elif url.path == "/control/fail":
            with STATE.lock:
                STATE.outage_end = time.monotonic() + int(query.get("ms", ["0"])[0]) / 1000
                STATE.failed = 0
        elif url.path == "/control/hold":
            if query.get("on", ["0"])[0] == "1":
                STATE.released.clear()
            else:
                STATE.released.set()
        elif url.path == "/log":
            with STATE.lock:
                return self.answer(200, "".join(line + "\n" for line in STATE.log))
        elif url.path == "/received":
            with STATE.lock:
                return self.answer(200, str(len(STATE.log)))
        elif url.path == "/failed":
            with STATE.lock:
                return self.answer(200, str(STATE.failed))
        else:
            return self.answer(404, "unknown")
        self.answer(200, "done")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
