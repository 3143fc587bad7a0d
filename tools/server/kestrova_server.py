#!/usr/bin/env python3
"""Reference product server for Kestrova Updater, on loopback only.

    kestrova_server.py --port 0 --data tools/demo-data --log requests.jsonl [--bin build/windows]
        [--tls CERT KEY [--host NAME]]

Prints the port it listens on as the first line of its output. With --tls it speaks HTTPS only, with that
certificate (PEM) and key, and names itself https://NAME:port (NAME "localhost" by default) in the
addresses it publishes; a client that refuses the certificate ends the handshake and nothing is logged. Every request is logged as one JSON line
(time, method, path, query, headers, raw body, parsed fields and files; texts decoded as Windows-1252).
Each path answers only the method and body form the updater uses for it (form POST, multipart POST or
GET); anything else gets 405 (method) or 400 (body form), logged with the reason as "refused". Test
knobs, from the command line or at run time through POST /_control with a JSON object (GET /_control
shows them):
  failures          {path: mode}: "404", "500", "ok" (body exactly OK), "no-error-no", "silence"
                    (headers, then nothing), "drop" (connection closed unanswered), "trickle[:seconds]",
                    "garbage" (status 200, binary noise around cut-off elements), "oversize[:MiB]" (the reply
                    padded with blanks to that many MiB, 9 by default, its length announced), "endless[:seconds]"
                    (the reply, then blanks without end and without a length, until the client goes or the
                    seconds, 120 by default, have passed), "held" (the usual reply, sent only once the
                    test has taken the knob back: {"failures": {path: null}})
  bad_digest        ["plugin", "kit", "setup", "updater"]: announce a digest that does not match the file
  digest_case       {"plugin": "upper"|"lower", "kit": "upper"|"lower"}: the letter case of "dllmd5" and
                    "INSTALLERMD5" (lower and upper by default)
  plugin_build      what /files/kestrova_plugin.dll serves: "default", "second" (another digest, the same
                    library: the build signed by the renewed certificate from --variants, else a marked copy), "no-appver" (the build without AppVer), "unloadable"
                    (bytes that are no library; the announced digest still matches)
  kit_build         "default", or "not-executable" (bytes that are no program; the digest matches)
                    plugin_build and kit_build also take "unsigned", "foreign" (signed by another
                    publisher), "altered" (changed after signing), "padded" (bytes hidden inside the
                    signature's entry, which still verifies), "appended" (bytes after the signature) and
                    "swapped" (the other signed build: the kit's program as the plug-in, the plug-in's
                    library as the kit): that variant of the signed build,
                    read from --variants as <variant>/<published name>
  kit_mode          words put into the install list as <KIT_MODE>: "hidden" (the kit never shows its
                    window), "hold" (the kit stays open until the test ends it), "crash" (it dies
                    with an access-violation exit code once its window is up)
  data              another data folder (catalogue.json, news.json, icons/), e.g. tests/tools/data/...
  catalogue_versions  {id: version}: the catalogue's "ver" of these applications (and so the offer)
  offered_versions  {id: version}: the "ver" the update check offers, the catalogue's left alone
  update_extra      [{"u", "ID", "ver", "myver"}...]: UPD records appended to every update-check reply
                    after the decisions, each with the elements given (a missing one makes it malformed)
  omit              {path: [element names]}: top-level elements left out of that path's replies, e.g.
                    {"/get-apps.php": ["groups"], "/ver.xml": ["UPDATE_URL"], "/get-app.php":
                    ["INSTALLERURL"], "/dll.php": ["DLLURL"]}
  force_selfupdate  true: replies demand the newest updater (RPD_UPDATE_XML); "empty": the element is
                    empty; "no-data": it holds UPDATE_VER without UPDATER_DATA
  force_selfupdate_paths  which replies carry it (default ["/get-apps.php", "/update_check.php"])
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
import ssl
import sys
import threading
import time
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
PLUGIN_WITHOUT_APPVER = "kestrova_plugin_noappver.dll"
FAILURE_MODES = ("404", "500", "ok", "no-error-no", "silence", "drop", "trickle", "garbage", "oversize", "endless",
                 "held")
BLANKS = b" " * (1 << 20)
# The "garbage" answer: status 200 with bytes that are no reply at all, binary noise around elements that
# are cut off or never closed, as a broken proxy or a full disk on the server side would give.
GARBAGE = bytes(range(256)) + b"<Error_No>0<UPD><u>y</u><ID>101</I" + b"\x00<groups><id>1" + bytes(range(255, -1, -1))
GIF_PIXEL = base64.b64decode("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")
# A published build that is not the built file carries this mark and a label appended (the updater's
# version, or "second" for the plug-in's second build): its digest differs, and a test can tell it.
BUILD_MARK = b"\r\nKESTROVA-REFERENCE-BUILD "
UNLOADABLE_PLUGIN = b"MZ Kestrova reference: these bytes are no library\r\n"
NOT_EXECUTABLE_KIT = b"Kestrova reference: these bytes are no program\r\n"
SELFUPDATE_PATHS = ("/get-apps.php", "/update_check.php")

# How each path must be asked for. Every other path (icons, files, pages) is GET.
FORM, FORM_EMPTY, MULTIPART, GET = "form POST", "form POST with an empty body", "multipart POST", "GET"
ENDPOINTS = {
    "/get-apps.php": FORM, "/dll.php": FORM_EMPTY, "/update_check.php": MULTIPART, "/get-app.php": FORM,
    "/get-news.php": FORM, "/submit-new-apps.php": MULTIPART, "/collect": FORM, "/ver.xml": GET,
}
FORM_TYPE = "application/x-www-form-urlencoded"


# The forms of the signed plug-in and kit that the updater must refuse, as the build makes them.
SIGNED_VARIANTS = ("unsigned", "foreign", "altered", "padded", "appended", "swapped")


class Knobs:
    """The test settings; update() checks every value it takes."""

    CHOICES = {"plugin_build": ("default", "second", "no-appver", "unloadable", *SIGNED_VARIANTS),
               "kit_build": ("default", "not-executable", *SIGNED_VARIANTS),
               "force_selfupdate": (False, True, "empty", "no-data")}

    def __init__(self, failures=None, bad_digest=(), force_selfupdate=False,
                 selfupdate_version=CURRENT_UPDATER_VERSION, selfupdate_wait_ms=None):
        self.failures = dict(failures or {})
        self.bad_digest = set(bad_digest)
        self.digest_case = {"plugin": "lower", "kit": "upper"}
        self.plugin_build = "default"
        self.kit_build = "default"
        self.kit_mode = []
        self.data = None
        self.catalogue_versions = {}
        self.offered_versions = {}
        self.update_extra = []
        self.omit = {}
        self.force_selfupdate = force_selfupdate
        self.force_selfupdate_paths = list(SELFUPDATE_PATHS)
        self.selfupdate_version = selfupdate_version
        self.selfupdate_wait_ms = selfupdate_wait_ms

    def as_json(self):
        doc = dict(vars(self))
        doc["bad_digest"] = sorted(self.bad_digest)
        return doc

    def update(self, doc: dict):
        unknown = set(doc) - set(vars(self)) - {"reset"}
        if unknown:
            raise ValueError(f"unknown knobs {sorted(unknown)}")
        for path, mode in doc.get("failures", {}).items():
            if mode is None:
                self.failures.pop(path, None)
            else:
                check_mode(mode)
                self.failures[path] = mode
        for name, choices in self.CHOICES.items():
            if name in doc:
                if doc[name] not in choices:
                    raise ValueError(f"{name} is one of {choices}, not {doc[name]!r}")
                setattr(self, name, doc[name])
        if "bad_digest" in doc:
            self.bad_digest = set(doc["bad_digest"])
        if "digest_case" in doc:
            if not set(doc["digest_case"].items()) <= {(w, c) for w in ("plugin", "kit") for c in ("upper", "lower")}:
                raise ValueError(f"digest_case names plugin or kit and upper or lower: {doc['digest_case']!r}")
            self.digest_case.update(doc["digest_case"])
        if "kit_mode" in doc:
            if not set(doc["kit_mode"]) <= {"hidden", "hold", "crash"}:
                raise ValueError(f"kit_mode words are hidden, hold and crash: {doc['kit_mode']!r}")
            self.kit_mode = list(doc["kit_mode"])
        if "data" in doc:
            self.data = None if doc["data"] is None else str(doc["data"])
        for name in ("catalogue_versions", "offered_versions"):
            if name in doc:
                setattr(self, name, {str(k): str(v) for k, v in doc[name].items()})
        if "update_extra" in doc:
            self.update_extra = [{k: str(v) for k, v in record.items() if k in ("u", "ID", "ver", "myver")}
                                 for record in doc["update_extra"]]
        if "omit" in doc:
            self.omit = {path: list(names) for path, names in doc["omit"].items()}
        if "force_selfupdate_paths" in doc:
            self.force_selfupdate_paths = list(doc["force_selfupdate_paths"])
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
                 knobs: Knobs, variants_dir: Path | None = None, tls: tuple | None = None,
                 host: str = "localhost"):
        super().__init__(("127.0.0.1", port), Handler)
        self.tls = None
        if tls:
            self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self.tls.load_cert_chain(*tls)
        self.host = host if tls else "127.0.0.1"
        self.initial_data = data
        self.bin_dir = bin_dir
        self.variants_dir = variants_dir or bin_dir / "tests" / "win" / "trust" / "files"
        self.initial_knobs = copy.deepcopy(knobs)
        self.knobs = knobs
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None
        self._files = {}
        self._data_sets = {}

    @property
    def base(self) -> str:
        return f"{'https' if self.tls else 'http'}://{self.host}:{self.server_address[1]}"

    def get_request(self):
        # The handshake runs on the request's own thread, at its first read: a client that stalls or
        # refuses the certificate holds up no other.
        connection, address = super().get_request()
        if self.tls:
            connection = self.tls.wrap_socket(connection, server_side=True, do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ssl.SSLError, ConnectionError)):
            return  # a client that refused the certificate, or went away during the handshake
        super().handle_error(request, client_address)

    def settings(self) -> Knobs:
        """A copy of the knobs as they are now: one request answers from one consistent set."""
        with self.lock:
            return copy.deepcopy(self.knobs)

    def data_set(self, folder: str | None) -> catalogue.DataSet:
        if folder is None:
            return self.initial_data
        with self.lock:
            if folder not in self._data_sets:
                self._data_sets[folder] = catalogue.DataSet(Path(folder))
            return self._data_sets[folder]

    def built(self, name: str) -> bytes | None:
        """A file of the build folder, read anew each time (a rebuild changes it)."""
        path = self._files.get(name)
        if path is None or not path.is_file():
            # The build's own output, not a copy nested deeper (test variants sit further down).
            found = [p for p in self.bin_dir.rglob(name) if p.is_file()]
            path = min(found, key=lambda p: (len(p.parts), str(p))) if found else None
            self._files[name] = path
        return path.read_bytes() if path else None

    def published(self, what: str, knobs: Knobs) -> bytes | None:
        """The bytes served for "plugin", "kit", "setup" or "updater" under the knobs."""
        if what == "plugin" and knobs.plugin_build == "unloadable":
            return UNLOADABLE_PLUGIN
        if what == "plugin" and knobs.plugin_build == "no-appver":
            return self.built(PLUGIN_WITHOUT_APPVER)
        if what == "kit" and knobs.kit_build == "not-executable":
            return NOT_EXECUTABLE_KIT
        variant = {"plugin": knobs.plugin_build, "kit": knobs.kit_build}.get(what)
        if variant in SIGNED_VARIANTS:
            # Named explicitly: the variants share the published name, and the shallowest file wins above.
            path = self.variants_dir / variant / PUBLISHED[what]
            return path.read_bytes() if path.is_file() else None
        content = self.built(PUBLISHED[what])
        if content is not None and what == "updater":
            return mark_build(content, knobs.selfupdate_version)
        if content is not None and what == "plugin" and knobs.plugin_build == "second":
            # Bytes appended to a signed build void its signature: the build signed anew by the same
            # publisher (its renewed certificate) is that other copy where the variants are at hand.
            renewed = self.variants_dir / "renewed" / PUBLISHED[what]
            return renewed.read_bytes() if renewed.is_file() else mark_build(content, "second")
        return content

    def digest(self, what: str, data: bytes, knobs: Knobs) -> str:
        digest = catalogue.md5_hex(data + b"tampered" if what in knobs.bad_digest else data)
        return digest.upper() if knobs.digest_case.get(what) == "upper" else digest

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
        knobs = self.server.settings()
        mode = knobs.failures.get(path) if refusal is None else None
        if refusal is not None:
            status, content_type, reply = refusal[0], "text/plain", refusal[1].encode()
        else:
            try:
                status, content_type, reply = self.route(path, fields + query, files, knobs)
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
        if mode == "held":
            self.wait_released(path)
            mode = None
        self.reply(status, content_type, reply, mode)

    def wait_released(self, path: str):
        """Until the path is no longer "held" (or the server stops)."""
        while self.server.settings().failures.get(path) == "held":
            if self.server.stopping.wait(0.05):
                return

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

    def route(self, path: str, fields: list, files: list, knobs: Knobs):
        srv, data = self.server, self.server.data_set(knobs.data)
        self.knobs = knobs
        first = {}
        for name, value in fields:
            first.setdefault(name, value)
        if path == "/get-apps.php":
            parts = [self.selfupdate_demand(path)]
            if data.updblock is not None:
                parts.append(("UPDBLOCK", element("UPDBLOCK", data.updblock)))
            parts += self.plugin_announcement()
            parts += data.catalogue_parts(first.get("lng", ""), knobs.catalogue_versions)
            return self.tagged(path, parts)
        if path == "/dll.php":
            return self.tagged(path, self.plugin_announcement())
        if path == "/update_check.php":
            apps = next((f.get("parsed") for f in files if f["name"] == "APPS"), None)
            allapps = apps.get("allapps") if isinstance(apps, dict) else None
            decisions = [dict(zip(("u", "ID", "ver", "myver"), d))
                         for d in data.update_decisions(allapps, knobs.catalogue_versions, knobs.offered_versions)]
            upd = [("UPD", element("UPD", b"".join(element(k, r[k]) for k in ("u", "ID", "ver", "myver") if k in r)))
                   for r in decisions + knobs.update_extra]
            return self.tagged(path, [self.selfupdate_demand(path)] + upd)
        if path == "/get-app.php":
            ids = [v for n, v in fields if n == "app[]"]
            return self.tagged(path, self.kit_announcement() + self.plugin_announcement()
                               + [("INSTALL", self.install_list(data, ids))]
                               + ([("KIT_MODE", element("KIT_MODE", " ".join(knobs.kit_mode)))]
                                  if knobs.kit_mode else []))
        if path == "/get-news.php":
            known = {}
            for tip in (1, 2, 4, 8):
                try:
                    known[tip] = int(first.get(f"id{tip}", "0"))
                except ValueError:
                    known[tip] = 0
            return self.tagged(path, [("ONENEWS", catalogue.news_body(data.news_after(known)))])
        if path == "/submit-new-apps.php":
            return self.tagged(path, [])
        if path.startswith("/htm/icons/") and path.endswith(".ico"):
            icon = data.icon(path[len("/htm/icons/"):-len(".ico")])
            return (200, "image/x-icon", icon) if icon is not None else not_found()
        if path == "/ver.xml":
            _, content_type, body = self.tagged(path, self.version_file())
            return 200, "text/xml", strip_error_no(body)
        if path.startswith("/files/lng/"):
            name, kit = path[len("/files/lng/"):], srv.published("kit", knobs)
            if kit is None or not is_language_file_name(name, catalogue.md5_hex(kit).upper()):
                return not_found()
            return 200, "application/octet-stream", b"; Kestrova kit language file " + name.encode() + b"\r\n"
        if path.startswith("/files/"):
            what = next((k for k, v in PUBLISHED.items() if path == "/files/" + v), None)
            content = srv.published(what, knobs) if what else None
            return (200, "application/octet-stream", content) if content is not None else not_found()
        if path == "/collect":
            return 200, "image/gif", GIF_PIXEL
        if path in ("/", "/download.htm", "/index.php") or path.startswith(("/review/", "/htm/translations")):
            return 200, "text/html", b"<html><body>Kestrova reference server</body></html>"
        return not_found()

    def tagged(self, path: str, parts: list):
        """A tagged reply: "Error_No" 0, then the (name, bytes) parts the knobs do not omit."""
        omitted = set(self.knobs.omit.get(path, ()))
        return 200, "text/html", b"\r\n".join([element("Error_No", "0")]
                                              + [body for name, body in parts if body and name not in omitted])

    def plugin_announcement(self) -> list:
        content = self.server.published("plugin", self.knobs)
        if content is None:
            return []
        return [("dllmd5", element("dllmd5", self.server.digest("plugin", content, self.knobs))),
                ("DLLURL", element("DLLURL", f"{self.server.base}/files/{PUBLISHED['plugin']}"))]

    def kit_announcement(self) -> list:
        content = self.server.published("kit", self.knobs)
        if content is None:
            return []
        return [("INSTALLERURL", element("INSTALLERURL", f"{self.server.base}/files/{PUBLISHED['kit']}")),
                ("INSTALLERMD5", element("INSTALLERMD5", self.server.digest("kit", content, self.knobs)))]

    def install_list(self, data: catalogue.DataSet, ids: list) -> bytes:
        setup = self.server.published("setup", self.knobs)
        digest = self.server.digest("setup", setup, self.knobs) if setup is not None else ""
        items = []
        for app_id in ids:
            app = data.app(app_id)
            if app is None:
                continue
            items.append(element("ITEM", b"".join([
                element("ID", app.id), element("NAME", app.name or app.id),
                element("VER", self.knobs.catalogue_versions.get(app.id, app.ver) or "1.0"),
                element("VIEW", "64" if (app.sname or "").endswith("_x64") else "32"),
                element("URL", f"{self.server.base}/files/{PUBLISHED['setup']}"),
                element("MD5", digest),
                element("ICONURL", f"{self.server.base}/htm/icons/{app.id}.ico")])))
        return element("INSTALL", b"\r\n".join(items))

    def updater_data(self) -> bytes:
        content = self.server.published("updater", self.knobs)
        if content is None:
            return b""
        wait = self.knobs.selfupdate_wait_ms
        return (element("URL", f"{self.server.base}/files/{PUBLISHED['updater']}")
                + element("MD5", self.server.digest("updater", content, self.knobs))
                + (element("WAIT", str(wait)) if wait is not None else b""))

    def selfupdate_demand(self, path: str) -> tuple:
        how = self.knobs.force_selfupdate
        if not how or path not in self.knobs.force_selfupdate_paths:
            return "RPD_UPDATE_XML", b""
        content = b""
        if how != "empty":
            content = element("UPDATE_VER", self.knobs.selfupdate_version)
        if how is True:
            content += element("UPDATER_DATA", self.updater_data())
        return "RPD_UPDATE_XML", element("RPD_UPDATE_XML", content)

    def version_file(self) -> list:
        return [("UPDATE_VER", element("UPDATE_VER", self.knobs.selfupdate_version)),
                ("UPDATE_URL", element("UPDATE_URL", f"{self.server.base}/download.htm")),
                ("UPDATER_DATA", element("UPDATER_DATA", self.updater_data()))]

    def control(self, body: bytes):
        try:
            if self.command == "POST":
                doc = json.loads(body or b"{}")
                if doc.get("data") is not None:
                    self.server.data_set(str(doc["data"]))     # a folder that cannot be read is refused here
                with self.server.lock:
                    if doc.get("reset"):
                        self.server.knobs = copy.deepcopy(self.server.initial_knobs)
                    self.server.knobs.update(doc)
            with self.server.lock:
                answer = json.dumps(self.server.knobs.as_json()).encode()
            self.reply(200, "application/json", answer, None)
        except (ValueError, TypeError, AttributeError, KeyError, OSError) as exc:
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
        elif kind == "garbage":
            status, content_type, body = 200, "text/html", GARBAGE
        elif kind == "oversize":
            status, content_type = 200, "text/html"
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        length = max(len(body), int(float(arg or 9) * (1 << 20))) if kind == "oversize" else len(body)
        if kind not in ("silence", "trickle", "endless"):
            self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()
        if kind in ("oversize", "endless"):
            until = None if kind == "oversize" else time.monotonic() + float(arg or 120)
            self.send_padded(body, length if kind == "oversize" else None, until)
            return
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


    def send_padded(self, body: bytes, length: int | None, until: float | None):
        """The body, then blanks up to `length` bytes in all (without end when None, until the time
        `until`), ending early when the client goes or the server stops."""
        try:
            self.wfile.write(body)
            sent = len(body)
            while length is None or sent < length:
                if self.server.stopping.is_set() or (until is not None and time.monotonic() > until):
                    return
                piece = BLANKS if length is None else BLANKS[:min(len(BLANKS), length - sent)]
                self.wfile.write(piece)
                sent += len(piece)
        except OSError:
            pass  # the client stopped reading: what this answer is for
        finally:
            self.close_connection = True


def is_language_file_name(name: str, kit_digest: str) -> bool:
    """The names the updater asks for beside a kit: the kit's upper-case digest, then ".ntv" or "." and
    a language code, then ".exe"."""
    return re.fullmatch(re.escape(kit_digest) + r"\.(ntv|[A-Za-z]{2,3}(-[A-Za-z]{2,4})?)\.exe", name) is not None


def mark_build(content: bytes, label: str) -> bytes:
    return content + BUILD_MARK + label.encode("ascii", "replace") + b"\r\n"


def build_mark(content: bytes) -> str | None:
    """The label a published copy was marked with (the updater's version, "second"); None for a file
    as built."""
    at = content.rfind(BUILD_MARK)
    if at < 0 or not content.endswith(b"\r\n"):
        return None
    return content[at + len(BUILD_MARK):-2].decode("ascii", "replace")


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
    parser.add_argument("--variants", type=Path, help="folder of the signed builds' variants, "
                        "<variant>/<published name> (default: tests/win/trust/files of --bin)")
    parser.add_argument("--fail", action="append", default=[], metavar="PATH=MODE")
    parser.add_argument("--bad-digest", action="append", default=[], choices=["plugin", "kit", "setup", "updater"])
    parser.add_argument("--force-selfupdate", action="store_true")
    parser.add_argument("--selfupdate-version", default=CURRENT_UPDATER_VERSION)
    parser.add_argument("--selfupdate-wait-ms", type=int)
    parser.add_argument("--tls", nargs=2, type=Path, metavar=("CERT", "KEY"), help="serve HTTPS only")
    parser.add_argument("--host", default="localhost", help="the host name of the published addresses "
                        "with --tls (the certificate's)")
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
    server = ProductServer(args.port, catalogue.DataSet(args.data), args.log, Path(bin_dir), knobs,
                           args.variants, args.tls, args.host)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
