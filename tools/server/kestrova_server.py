#!/usr/bin/env python3
"""Reference product server for Kestrova Updater, on loopback only.

    kestrova_server.py --port 0 --data tools/demo-data --log requests.jsonl [--bin build/windows]

Prints the port it listens on as the first line of its output. Every request is logged as one JSON line
(time, method, path, query, headers, raw body, parsed fields and files; texts decoded as Windows-1252).
Each path answers only the method and body form the updater uses for it (form POST, multipart POST or
GET); anything else gets 405 (method) or 400 (body form), logged with the reason as "refused". Test
knobs, from the command line or at run time through POST /_control with a JSON object (GET /_control
shows them):
  failures          {path: mode}: "404", "500", "ok" (body exactly OK), "no-error-no", "silence"
                    (headers, then nothing), "drop" (connection closed unanswered), "trickle[:seconds]"
  bad_digest        ["plugin", "kit", "setup", "updater"]: announce a digest that does not match the file
  force_selfupdate  true: catalogue and update-check replies demand the newest updater
  selfupdate_version  the version /ver.xml announces ("3.4", the updater's own, offers nothing); the
                    published updater copy is marked with it
  selfupdate_wait_ms  put into the update data as <WAIT>: how long tarnupd waits at most for the running
                    updater to close (null: no element, tarnupd waits its 60 s)
  reset             true: back to the start-up settings
"""

import argparse
import base64
import copy
import datetime
import json
import os
import re
import socket
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import catalogue  # noqa: E402
import multipart  # noqa: E402
import phpserial  # noqa: E402
from catalogue import decode_text, element  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
CURRENT_UPDATER_VERSION = "3.4"
# Files the server publishes under /files/, found by name below the build folder.
PUBLISHED = {
    "plugin": "kestrova_plugin.dll",
    "kit": "kestrova_kit.exe",
    "setup": "sample_setup.exe",
    "updater": "kestrova_updater.exe",
}
FAILURE_MODES = ("404", "500", "ok", "no-error-no", "silence", "drop", "trickle")
# The published updater is never the file under test: it is a copy with this mark and the version it
# stands for appended, so its digest differs and a test can tell which build runs.
UPDATER_MARK = b"\r\nKESTROVA-REFERENCE-BUILD "

# How each path must be asked for. Every other path (icons, files, pages) is GET.
FORM, FORM_EMPTY, MULTIPART, GET = "form POST", "form POST with an empty body", "multipart POST", "GET"
ENDPOINTS = {
    "/get-apps.php": FORM, "/dll.php": FORM_EMPTY, "/update_check.php": MULTIPART, "/get-app.php": FORM,
    "/get-news.php": FORM, "/submit-new-apps.php": MULTIPART, "/collect": FORM, "/ver.xml": GET,
}
FORM_TYPE = "application/x-www-form-urlencoded"
GIF_PIXEL = base64.b64decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")


class Knobs:
    def __init__(self, failures=None, bad_digest=(), force_selfupdate=False,
                 selfupdate_version=CURRENT_UPDATER_VERSION, selfupdate_wait_ms=None):
        self.failures = dict(failures or {})
        self.bad_digest = set(bad_digest)
        self.force_selfupdate = force_selfupdate
        self.selfupdate_version = selfupdate_version
        self.selfupdate_wait_ms = selfupdate_wait_ms

    def as_json(self):
        return {"failures": self.failures, "bad_digest": sorted(self.bad_digest),
                "force_selfupdate": self.force_selfupdate, "selfupdate_version": self.selfupdate_version,
                "selfupdate_wait_ms": self.selfupdate_wait_ms}

    def update(self, doc: dict):
        for path, mode in doc.get("failures", {}).items():
            if mode is None:
                self.failures.pop(path, None)
            else:
                check_mode(mode)
                self.failures[path] = mode
        if "bad_digest" in doc:
            self.bad_digest = set(doc["bad_digest"])
        if "force_selfupdate" in doc:
            self.force_selfupdate = bool(doc["force_selfupdate"])
        if "selfupdate_version" in doc:
            self.selfupdate_version = str(doc["selfupdate_version"])
        if "selfupdate_wait_ms" in doc:
            wait = doc["selfupdate_wait_ms"]
            self.selfupdate_wait_ms = None if wait is None else int(wait)


def check_mode(mode: str):
    if mode.split(":")[0] not in FAILURE_MODES:
        raise ValueError(f"unknown failure mode {mode!r}")


class ProductServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port: int, data: catalogue.DataSet, log_path: Path | None, bin_dir: Path,
                 knobs: Knobs):
        super().__init__(("127.0.0.1", port), Handler)
        self.data = data
        self.bin_dir = bin_dir
        self.initial_knobs = copy.deepcopy(knobs)
        self.knobs = knobs
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None
        self._files = {}

    @property
    def base(self) -> str:
        return f"http://127.0.0.1:{self.server_address[1]}"

    def published(self, what: str) -> bytes | None:
        """The file's bytes, read anew each time (a rebuild changes it)."""
        name = PUBLISHED[what]
        path = self._files.get(name)
        if path is None or not path.is_file():
            path = next((p for p in sorted(self.bin_dir.rglob(name)) if p.is_file()), None)
            self._files[name] = path
        if path is None:
            return None
        if what == "updater":
            with self.lock:
                version = self.knobs.selfupdate_version
            return mark_updater(path.read_bytes(), version)
        return path.read_bytes()

    def digest(self, what: str, data: bytes) -> str:
        if what in self.knobs.bad_digest:
            return catalogue.md5_hex(data + b"tampered")
        return catalogue.md5_hex(data)

    def log(self, record: dict):
        if self.log_file:
            with self.lock:
                self.log_file.write(json.dumps(record, ensure_ascii=False) + "\n")
                self.log_file.flush()

    def server_close(self):
        self.stopping.set()
        super().server_close()
        if self.log_file:
            self.log_file.close()


class Handler(BaseHTTPRequestHandler):
    server: ProductServer
    protocol_version = "HTTP/1.0"
    server_version = "KestrovaReference/1.0"

    def log_message(self, format, *args):  # the JSON log replaces the console log
        pass

    def do_GET(self):
        self.handle_request()

    def do_POST(self):
        self.handle_request()

    # Request reading -----------------------------------------------------------------------------

    def handle_request(self):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if path == "/_control":
            return self.control(body)
        form = ENDPOINTS.get(path, GET)
        refusal = self.check_form(form, body)
        fields, files = self.parse_body(form, body) if refusal is None else ([], [])
        query = urllib.parse.parse_qsl(url.query, keep_blank_values=True, encoding=catalogue.TEXT_ENCODING,
                                       errors="kestrova-undefined")
        with self.server.lock:
            mode = self.server.knobs.failures.get(path) if refusal is None else None
        if refusal is not None:
            status, content_type, reply = refusal[0], "text/plain", refusal[1].encode()
        else:
            try:
                status, content_type, reply = self.route(path, fields + query, files)
            except Exception as exc:  # a fault of this server must still be seen by the test
                status, content_type, reply = 500, "text/plain", f"server fault: {exc!r}".encode()
        self.server.log({
            "time": datetime.datetime.now().isoformat(timespec="milliseconds"),
            "method": self.command, "path": path, "http_version": self.request_version, "query": query,
            "headers": {name: decode_text(value.encode("latin-1")) for name, value in self.headers.items()},
            "body_b64": base64.b64encode(body).decode("ascii"),
            "body_text": decode_text(body),
            "fields": fields, "files": files, "status": status, "failure": mode,
            "refused": refusal[1] if refusal else None,
        })
        self.reply(status, content_type, reply, mode)

    def check_form(self, form: str, body: bytes):
        """None when the request has the method and body form of its path, else (status, reason)."""
        wanted = "GET" if form == GET else "POST"
        if self.command != wanted:
            return 405, f"{self.path} is asked for with {form}, not {self.command}"
        content_type = self.headers.get("Content-Type", "")
        if form == GET:
            return None if not body else (400, "a GET carries no body")
        if form == MULTIPART:
            boundary = multipart.boundary_of(content_type)
            if boundary is None:
                return 400, f"not a multipart body with the updater's boundary: {content_type!r}"
            try:
                multipart.parse(body, boundary)
            except multipart.MultipartError as exc:
                return 400, f"malformed multipart body: {exc}"
            return None
        if content_type != FORM_TYPE:
            return 400, f"a form POST has the content type {FORM_TYPE}, not {content_type!r}"
        if form == FORM_EMPTY and body:
            return 400, "this form POST has no fields and so an empty body"
        if body and not re.fullmatch(rb"[^\r\n]+\r\n\r\n", body):
            return 400, "a form body is the fields on one line followed by CR LF CR LF"
        return None

    def parse_body(self, form: str, body: bytes):
        if form == MULTIPART:
            fields, files = [], []
            for part in multipart.parse(body, multipart.boundary_of(self.headers.get("Content-Type", ""))):
                if part.filename is None:
                    fields.append([decode_text(part.name), decode_text(part.data)])
                else:
                    files.append(self.describe_file(part))
            return fields, files
        if body:
            return [list(p) for p in urllib.parse.parse_qsl(decode_text(body[:-4]),
                                                            keep_blank_values=True,
                                                            encoding=catalogue.TEXT_ENCODING,
                                                            errors="kestrova-undefined")], []
        return [], []

    def describe_file(self, part: multipart.Part) -> dict:
        name = decode_text(part.name)
        info = {"name": name, "filename": decode_text(part.filename),
                "content_type": decode_text(part.content_type), "data_text": decode_text(part.data)}
        if self.path.startswith("/update_check.php") and name == "APPS":
            try:
                info["parsed"] = jsonable(phpserial.loads(part.data))
            except phpserial.SerializeError as exc:
                info["parse_error"] = str(exc)
        elif self.path.startswith("/submit-new-apps.php") and name == "APPS":
            info["parsed"] = [n for n in decode_text(part.data).split("\t") if n]
        return info

    # Replies -------------------------------------------------------------------------------------

    def route(self, path: str, fields: list, files: list):
        srv, data = self.server, self.server.data
        first = {}
        for name, value in fields:
            first.setdefault(name, value)
        if path == "/get-apps.php":
            parts = [self.selfupdate_demand()]
            if data.updblock is not None:
                parts.append(element("UPDBLOCK", data.updblock))
            parts += [self.plugin_announcement(), data.catalogue_body(first.get("lng", ""))]
            return tagged(parts)
        if path == "/dll.php":
            return tagged([self.plugin_announcement()])
        if path == "/update_check.php":
            apps = next((f.get("parsed") for f in files if f["name"] == "APPS"), None)
            allapps = apps.get("allapps") if isinstance(apps, dict) else None
            upd = [element("UPD", element("u", u) + element("ID", i) + element("ver", v)
                           + element("myver", m)) for u, i, v, m in data.update_decisions(allapps)]
            return tagged([self.selfupdate_demand()] + upd)
        if path == "/get-app.php":
            ids = [v for n, v in fields if n == "app[]"]
            return tagged([self.kit_announcement(), self.plugin_announcement(), self.install_list(ids)])
        if path == "/get-news.php":
            known = {}
            for tip in (1, 2, 4, 8):
                try:
                    known[tip] = int(first.get(f"id{tip}", "0"))
                except ValueError:
                    known[tip] = 0
            return tagged([catalogue.news_body(data.news_after(known))])
        if path == "/submit-new-apps.php":
            return tagged([])
        if path.startswith("/htm/icons/") and path.endswith(".ico"):
            icon = data.icon(path[len("/htm/icons/"):-len(".ico")])
            return (200, "image/x-icon", icon) if icon is not None else not_found()
        if path == "/ver.xml":
            return 200, "text/xml", self.version_file()
        if path.startswith("/files/lng/"):
            name, kit = path[len("/files/lng/"):], srv.published("kit")
            if kit is None or not is_language_file_name(name, catalogue.md5_hex(kit).upper()):
                return not_found()
            return 200, "application/octet-stream", b"; Kestrova kit language file " + name.encode() + b"\r\n"
        if path.startswith("/files/"):
            what = next((k for k, v in PUBLISHED.items() if path == "/files/" + v), None)
            content = srv.published(what) if what else None
            return (200, "application/octet-stream", content) if content is not None else not_found()
        if path == "/collect":
            return 200, "image/gif", GIF_PIXEL
        if path in ("/", "/download.htm", "/index.php") or path.startswith(("/review/", "/htm/translations")):
            return 200, "text/html", b"<html><body>Kestrova reference server</body></html>"
        return not_found()

    def plugin_announcement(self) -> bytes:
        content = self.server.published("plugin")
        if content is None:
            return b""
        return (element("dllmd5", self.server.digest("plugin", content))
                + element("DLLURL", f"{self.server.base}/files/{PUBLISHED['plugin']}"))

    def kit_announcement(self) -> bytes:
        content = self.server.published("kit")
        if content is None:
            return b""
        return (element("INSTALLERURL", f"{self.server.base}/files/{PUBLISHED['kit']}")
                + element("INSTALLERMD5", self.server.digest("kit", content).upper()))

    def install_list(self, ids: list) -> bytes:
        setup = self.server.published("setup")
        digest = self.server.digest("setup", setup) if setup is not None else ""
        items = []
        for app_id in ids:
            app = self.server.data.app(app_id)
            if app is None:
                continue
            items.append(element("ITEM", b"".join([
                element("ID", app.id), element("NAME", app.name), element("VER", app.ver or "1.0"),
                element("VIEW", "64" if app.sname.endswith("_x64") else "32"),
                element("URL", f"{self.server.base}/files/{PUBLISHED['setup']}"),
                element("MD5", digest),
                element("ICONURL", f"{self.server.base}/htm/icons/{app.id}.ico")])))
        return element("INSTALL", b"\r\n".join(items))

    def updater_data(self) -> bytes:
        content = self.server.published("updater")
        if content is None:
            return b""
        with self.server.lock:
            wait = self.server.knobs.selfupdate_wait_ms
        return (element("URL", f"{self.server.base}/files/{PUBLISHED['updater']}")
                + element("MD5", self.server.digest("updater", content))
                + (element("WAIT", str(wait)) if wait is not None else b""))

    def selfupdate_demand(self) -> bytes:
        if not self.server.knobs.force_selfupdate:
            return b""
        return element("RPD_UPDATE_XML", element("UPDATE_VER", self.server.knobs.selfupdate_version)
                       + element("UPDATER_DATA", self.updater_data()))

    def version_file(self) -> bytes:
        return (element("UPDATE_VER", self.server.knobs.selfupdate_version)
                + element("UPDATE_URL", f"{self.server.base}/download.htm")
                + element("UPDATER_DATA", self.updater_data()))

    def control(self, body: bytes):
        try:
            if self.command == "POST":
                doc = json.loads(body or b"{}")
                with self.server.lock:
                    if doc.get("reset"):
                        self.server.knobs = copy.deepcopy(self.server.initial_knobs)
                    self.server.knobs.update(doc)
            with self.server.lock:
                answer = json.dumps(self.server.knobs.as_json()).encode()
            self.reply(200, "application/json", answer, None)
        except (ValueError, TypeError, AttributeError) as exc:
            self.reply(400, "text/plain", str(exc).encode(), None)

    def reply(self, status: int, content_type: str, body: bytes, mode: str | None):
        kind, _, arg = (mode or "").partition(":")
        if kind == "drop":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if kind in ("404", "500"):
            status, content_type = int(kind), "text/html"
            body = b"<html><body>failure</body></html>"
        elif kind == "ok":
            status, content_type, body = 200, "text/html", b"OK"
        elif kind == "no-error-no":
            body = strip_error_no(body)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if kind not in ("silence", "trickle"):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.flush()
        if kind == "silence":
            self.server.stopping.wait(600)
            return
        if kind == "trickle":
            pause = float(arg or 1.0)
            for i in range(len(body)):
                if self.server.stopping.wait(pause):
                    return
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
            return
        self.wfile.write(body)


def is_language_file_name(name: str, kit_digest: str) -> bool:
    """The names the updater asks for beside a kit: the kit's upper-case digest, then ".ntv" or "." and
    a language code, then ".exe"."""
    return re.fullmatch(re.escape(kit_digest) + r"\.(ntv|[A-Za-z]{2,3}(-[A-Za-z]{2,4})?)\.exe", name) is not None


def mark_updater(content: bytes, version: str) -> bytes:
    return content + UPDATER_MARK + version.encode("ascii", "replace") + b"\r\n"


def updater_build_version(content: bytes) -> str | None:
    """The version a published updater copy was marked with; None for an unmarked file."""
    at = content.rfind(UPDATER_MARK)
    if at < 0 or not content.endswith(b"\r\n"):
        return None
    return content[at + len(UPDATER_MARK):-2].decode("ascii", "replace")


def tagged(parts: list):
    return 200, "text/html", b"\r\n".join([element("Error_No", "0")] + [p for p in parts if p])


def not_found():
    return 404, "text/html", b"<html><body>Not found</body></html>"


def strip_error_no(body: bytes) -> bytes:
    start = body.find(b"<Error_No>")
    end = body.find(b"</Error_No>")
    if start < 0 or end < start:
        return body
    return (body[:start] + body[end + len(b"</Error_No>"):]).lstrip(b"\r\n")


def jsonable(value):
    if isinstance(value, dict):
        return {str(k): jsonable(v) for k, v in value.items()}
    return value


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--data", type=Path, default=REPO / "tools" / "demo-data")
    parser.add_argument("--log", type=Path, help="JSON-lines request log (appended)")
    parser.add_argument("--bin", type=Path, help="build folder holding the published programs "
                        "(default: $KESTROVA_BUILD_DIR or build/windows)")
    parser.add_argument("--fail", action="append", default=[], metavar="PATH=MODE")
    parser.add_argument("--bad-digest", action="append", default=[], choices=["plugin", "kit", "setup", "updater"])
    parser.add_argument("--force-selfupdate", action="store_true")
    parser.add_argument("--selfupdate-version", default=CURRENT_UPDATER_VERSION)
    parser.add_argument("--selfupdate-wait-ms", type=int)
    args = parser.parse_args(argv)

    failures = {}
    for item in args.fail:
        path, sep, mode = item.partition("=")
        if not sep:
            parser.error(f"--fail wants PATH=MODE, got {item!r}")
        try:
            check_mode(mode)
        except ValueError as exc:
            parser.error(str(exc))
        failures[path] = mode

    bin_dir = args.bin or Path(os.environ.get("KESTROVA_BUILD_DIR") or REPO / "build" / "windows")
    knobs = Knobs(failures, args.bad_digest, args.force_selfupdate, args.selfupdate_version,
                  args.selfupdate_wait_ms)
    server = ProductServer(args.port, catalogue.DataSet(args.data), args.log, Path(bin_dir), knobs)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
