"""The reference product server: its parsers, its replies for the demo data, its log and its knobs."""

import http.client
import io
import json
import socket
import urllib.error
import urllib.request
from pathlib import Path

import pytest
from PIL import Image

import multipart
import phpserial
import tagged
from catalogue import md5_hex
from kestrova_server import build_mark
from launcher import RunningServer
from versions import compare_versions

REPO = Path(__file__).resolve().parents[2]
DEMO = REPO / "tools" / "demo-data"
CRLF = b"\r\n"


# Parsers ------------------------------------------------------------------------------------------

@pytest.mark.parametrize("doc, expected", [
    (b'a:0:{}', {}),
    (b's:0:"";', ""),
    (b'N;', None),
    (b's:5:"a"b"c";', 'a"b"c'),                       # the length alone delimits a string
    (b's:2:"\xc3\xa9";', "\u00e9"),                   # e acute: two UTF-8 bytes
    (b's:6:"\xe6\x97\xa5\xe6\x9c\xac";', "\u65e5\u672c"),
    (b's:4:"\xf0\x9f\x93\xa6";', "\U0001F4E6"),        # four-byte sequence
    (b'a:2:{i:0;s:1:"x";i:-3;b:1;}', {0: "x", -3: True}),
    (b'a:1:{s:7:"allapps";a:1:{i:0;a:1:{s:2:"id";s:1:"7";}}}', {"allapps": {0: {"id": "7"}}}),
    (b'a:1:{s:7:"allapps";a:1:{i:0;a:3:{s:2:"id";s:3:"205";s:1:"v";s:1:"n";s:3:"ver";'
     b'a:2:{i:0;s:6:"5.0 \xc3\x9f";i:1;s:3:"4.9";}}}}',
     {"allapps": {0: {"id": "205", "v": "n", "ver": {0: "5.0 \u00df", 1: "4.9"}}}}),
    (b'd:1.5000;', 1.5),
])
def test_unserialize_reads_documents(doc, expected):
    assert phpserial.loads(doc) == expected


@pytest.mark.parametrize("doc", [
    b's:1:"\xc3\xa9";',          # length counted in characters instead of bytes
    b's:3:"ab";',                # string runs past its quotes
    b'a:2:{i:0;s:1:"x";}',       # fewer elements than announced
    b'a:1:{i:0;s:1:"x";',        # no closing brace
    b'a:1:{a:0:{}s:1:"x";}',     # an array as a key
    b's:1:"x";junk',             # trailing bytes
    b's:1:"\xff";',              # not UTF-8
    b'i:12a;',
    b'',
])
def test_unserialize_refuses_broken_documents(doc):
    with pytest.raises(phpserial.SerializeError):
        phpserial.loads(doc)


@pytest.mark.parametrize("newer, older", [
    ("1.10", "1.9"), ("2", "1.99.99"), ("3.4.1", "3.4"), ("10.0", "9.9"), ("1.0.0.1", "1"), ("7.4.1", "7.4 beta"),
])
def test_versions_compare_by_numeric_parts(newer, older):
    assert compare_versions(newer, older) == 1
    assert compare_versions(older, newer) == -1


@pytest.mark.parametrize("a, b", [("2.0", "2"), ("1.0.0", "1"), ("03.4", "3.4"), ("", "0")])
def test_versions_equal_when_parts_are(a, b):
    assert compare_versions(a, b) == 0


BOUNDARY = "---------------------------121326103015042"


def updater_multipart(fields, files, boundary=BOUNDARY) -> bytes:
    """A multipart body exactly as the updater writes it."""
    out = b""
    for name, value in fields:
        out += CRLF + b"--" + boundary.encode() + CRLF
        out += b'Content-Disposition: form-data; name="' + name.encode() + b'"' + CRLF + CRLF + value
    for name, filename, data in files:
        out += CRLF + b"--" + boundary.encode() + CRLF
        out += b'Content-Disposition: form-data; name="' + name.encode() + b'"; filename="' + filename + b'"' + CRLF
        out += b"Content-Type: application/quorbix" + CRLF + CRLF + data
    return out + CRLF + b"--" + boundary.encode() + b"--" + CRLF + CRLF + CRLF


def test_multipart_reads_the_body_the_updater_sends():
    body = updater_multipart([("ver", b"3.4")], [("APPS", b"C:\\temp\\x.tmp", b"line1\r\n\r\nline2")])
    parts = multipart.parse(body, multipart.boundary_of("multipart/form-data; boundary=" + BOUNDARY))
    assert [(p.name, p.filename, p.content_type, p.data) for p in parts] == [
        (b"ver", None, None, b"3.4"),
        (b"APPS", b"C:\\temp\\x.tmp", b"application/quorbix", b"line1\r\n\r\nline2"),
    ]


@pytest.mark.parametrize("content_type", [
    "multipart/form-data; boundary=--------------------------121326103015042",    # 26 hyphens
    "multipart/form-data; boundary=---------------------------12132610301504",    # 14 digits
    'multipart/form-data; boundary="---------------------------121326103015042"',
    "multipart/form-data;boundary=---------------------------121326103015042",
    "application/x-www-form-urlencoded",
])
def test_multipart_wants_the_updaters_boundary(content_type):
    assert multipart.boundary_of(content_type) is None


@pytest.mark.parametrize("change", [
    lambda b: b[2:],                                         # no CR LF before the first delimiter
    lambda b: b[:-4],                                        # no CR LF CR LF after the closing delimiter
    lambda b: b + b"x",                                      # an epilogue
    lambda b: b.replace(b"--" + CRLF, CRLF, 1),              # no closing delimiter
    lambda b: b.replace(b"Content-Type: application/quorbix\r\n", b""),    # a file part without its type
    lambda b: b.replace(b'form-data; name="ver"', b'form-data; name=ver'),
    lambda b: b.replace(b'name="ver"\r\n\r\n', b'name="ver"\r\n'),       # no blank line after the head
])
def test_multipart_refuses_every_other_form(change):
    body = updater_multipart([("ver", b"3.4")], [("APPS", b"C:\\x.tmp", b"data")])
    with pytest.raises(multipart.MultipartError):
        multipart.parse(change(body), BOUNDARY)


def test_tagged_reader_reads_as_the_program_does():
    # First opening tag and first closing tag, any letter case, wherever they stand.
    assert tagged.take(b"x<ID>  42 </id>y", "id") == (b"42", b"xy")
    assert tagged.take(b"x<ID>  42 </id>y", "id", raw=True) == (b"  42 ", b"xy")
    assert tagged.field(b"<app><ID>7</ID></app><id>1</id>", "id") == b"7"      # no nesting rule
    assert tagged.field(b"<a>1<a>2</a>3</a>", "a") == b"1<a>2"
    assert tagged.all_of(b"<cat>1</cat>\r\n<CAT>2</Cat><cat>3</cat>", "cat") == [b"1", b"2", b"3"]
    for text, message in [(b"<category>1</category>", "Tag cat not found"), (b"<cat>1", "Tag cat not close"),
                          (b"</cat><cat>1</cat>", "Tag cat error")]:
        with pytest.raises(tagged.TagError, match=message):
            tagged.take(text, "cat")


# The running server --------------------------------------------------------------------------------

@pytest.fixture()
def published(tmp_path):
    """A build folder with stand-ins for the published programs."""
    folder = tmp_path / "bin"
    for sub, name, content in [("plugin", "kestrova_plugin.dll", b"MZ plugin"),
                               ("kit", "kestrova_kit.exe", b"MZ kit"),
                               ("sample-setup", "sample_setup.exe", b"MZ setup"),
                               ("app", "kestrova_updater.exe", b"MZ updater 3.5")]:
        (folder / sub).mkdir(parents=True)
        (folder / sub / name).write_bytes(content)
    return folder


@pytest.fixture()
def server(tmp_path, published):
    with RunningServer(DEMO, tmp_path / "requests.jsonl", bin_dir=published) as running:
        yield running


def post(server, path, fields=None, body=None, content_type="application/x-www-form-urlencoded",
         timeout=10):
    """A form POST as the updater sends it (fields on one line, then CR LF CR LF; no body without fields)."""
    if body is None:
        body = "&".join(f"{n}={v}" for n, v in (fields or [])).encode() + b"\r\n\r\n" if fields else b""
    request = urllib.request.Request(server.base + path, data=body, method="POST",
                                     headers={"Content-Type": content_type})
    with urllib.request.urlopen(request, timeout=timeout) as reply:
        return reply.status, reply.read()


def get(server, path):
    with urllib.request.urlopen(server.base + path, timeout=10) as reply:
        return reply.status, reply.read()


def multipart_post(server, path, fields, files):
    return post(server, path, body=updater_multipart(fields, files),
                content_type="multipart/form-data; boundary=" + BOUNDARY)


def reply_text(body: bytes) -> bytes:
    """The reply as the request client hands it on: "Error_No" (0 here) taken out first, untrimmed."""
    error_no, rest = tagged.take(body, "Error_No", raw=True)
    assert error_no == b"0", body[:80]
    return rest


def test_catalogue_reply_is_complete_and_well_formed(server):
    status, body = post(server, "/get-apps.php", [("ver", "3.4"), ("lng", "")])
    assert status == 200
    top, rest = tagged.take_all(reply_text(body), "UPDBLOCK", "dllmd5", "DLLURL", "groups", "apps")
    assert rest.strip() == b""                                    # no translation asked for, nothing else
    groups = tagged.all_of(top["groups"], "cat")
    apps = tagged.all_of(top["apps"], "app")
    assert len(groups) >= 5 and 20 <= len(apps) <= 50
    for record in apps:
        fields, _ = tagged.take_all(record, "id", "name", "sname", "cat")
        assert all(fields.values()), record
    short_names = {tagged.field(a, "sname") for a in apps}
    assert any(s + b"_x64" in short_names for s in short_names)
    group_ids = {tagged.field(g, "id") for g in groups}
    assert {tagged.field(a, "cat") for a in apps} < group_ids        # one group has no applications
    assert top["dllmd5"] == md5_hex(b"MZ plugin").encode()


def test_catalogue_carries_utf8_group_translations_for_the_language(server):
    _, body = post(server, "/get-apps.php", [("ver", "3.4"), ("lng", "ROM")])
    translations = {tagged.field(c, "id"): tagged.field(c, "translation").decode("utf-8")
                    for c in tagged.all_of(tagged.field(reply_text(body), "groups_lng"), "cat")}
    assert translations[b"4"] == "Utilități"
    assert any(len(t.encode("utf-8")) > len(t) for t in translations.values())


def test_plugin_and_kit_announcements_match_the_files_served(server):
    for path, fields in (("/dll.php", None), ("/get-app.php", [("app[]", "101")])):
        top = reply_text(post(server, path, fields)[1])
        dll = get(server, tagged.field(top, "DLLURL").decode()[len(server.base):])[1]
        assert md5_hex(dll) == tagged.field(top, "dllmd5").decode()
    top = reply_text(post(server, "/get-app.php", [("app[]", "101")])[1])
    kit = get(server, tagged.field(top, "INSTALLERURL").decode()[len(server.base):])[1]
    assert md5_hex(kit).upper() == tagged.field(top, "INSTALLERMD5").decode()


def test_kit_language_files_are_served_only_under_their_fixed_names(server):
    digest = md5_hex(b"MZ kit").upper()
    for name in (digest + ".ro.exe", digest + ".de.exe", digest + ".ntv.exe", digest + ".pt-br.exe"):
        status, body = get(server, "/files/lng/" + name)
        assert status == 200 and body == b"; Kestrova kit language file " + name.encode() + b"\r\n"
    for name in (digest.lower() + ".ro.exe",             # the updater upper-cases the digest
                 digest + ".ro.lng", digest + "ro.exe",  # the stored name, the code without its dot
                 digest + ".ntv.lng", digest + ".exe", md5_hex(b"other kit").upper() + ".ro.exe",
                 digest + ".kestrova_updater.ro.exe", "kestrova_kit.ro.exe", digest + "..ro.exe"):
        with pytest.raises(urllib.error.HTTPError) as failure:
            get(server, "/files/lng/" + name)
        assert failure.value.code == 404, name


def test_bad_digest_knob_breaks_only_the_named_announcement(server):
    server.control(bad_digest=["plugin", "setup"])
    top = reply_text(post(server, "/get-app.php", [("app[]", "101")])[1])
    assert tagged.field(top, "dllmd5") != md5_hex(b"MZ plugin").encode()
    assert tagged.field(top, "INSTALLERMD5") == md5_hex(b"MZ kit").upper().encode()
    item = tagged.all_of(tagged.field(top, "INSTALL"), "ITEM")[0]
    assert tagged.field(item, "MD5") != md5_hex(b"MZ setup").encode()


def test_install_list_names_each_known_application_once(server):
    top = reply_text(post(server, "/get-app.php",
                          [("app[]", "101"), ("app[]", "402"), ("app[]", "999"), ("ver", "3.4")])[1])
    items = tagged.all_of(tagged.field(top, "INSTALL"), "ITEM")
    assert [(tagged.field(i, "ID"), tagged.field(i, "VIEW")) for i in items] == [(b"101", b"32"),
                                                                                 (b"402", b"64")]
    assert tagged.field(items[0], "MD5") == md5_hex(b"MZ setup").encode()


def test_update_check_decides_by_version_comparison(server):
    def entry(i, app_id, versions):
        body = b"".join(b"i:%d;s:%d:\"%s\";" % (k, len(v), v) for k, v in enumerate(versions))
        return (b'i:%d;a:3:{s:2:"id";s:%d:"%s";s:1:"v";s:1:"y";s:3:"ver";a:%d:{%s}}'
                % (i, len(app_id), app_id, len(versions), body))
    entries = [entry(0, b"101", [b"48.0.10"]),          # newer than the catalogue's 48.0.2
               entry(1, b"201", [b"2.5.9", b"2.5.10"]),  # the first version is the one judged
               entry(2, b"205", ["4.9 caf\u00e9".encode()]),
               entry(3, b"999", [b"1.0"]),               # unknown to the catalogue: no answer
               entry(4, b"606", [b"1.0"])]               # catalogue without a version
    apps = b'a:1:{s:7:"allapps";a:%d:{%s}}' % (len(entries), b"".join(entries))
    top = reply_text(multipart_post(server, "/update_check.php", [("ver", b"3.4"), ("pc", b"PC")],
                                    [("APPS", b"C:\\t\\a.tmp", apps)])[1])
    answers = [tuple(tagged.field(u, k) for k in ("u", "ID", "ver", "myver")) for u in tagged.all_of(top, "UPD")]
    assert answers == [(b"n", b"101", b"48.0.2", b"48.0.10"),
                       (b"y", b"201", b"2.5.10", b"2.5.9"),
                       (b"y", b"205", b"5.0", "4.9 caf\u00e9".encode("cp1252")),
                       (b"n", b"606", b"1.0", b"1.0")]
    logged = server.requests("/update_check.php")[-1]
    assert logged["fields"] == [["ver", "3.4"], ["pc", "PC"]]
    assert logged["files"][0]["parsed"]["allapps"]["2"]["ver"] == {"0": "4.9 caf\u00e9"}


def test_news_holds_only_items_above_the_known_ids(server):
    news = json.loads((DEMO / "news.json").read_text())
    assert {n["tip"] for n in news} == {1, 2, 4, 8}
    known = {tip: max(n["id"] for n in news if n["tip"] == tip) for tip in (1, 2, 4, 8)}
    known[2] = 0
    fields = [(f"id{t}", str(known[t])) for t in (1, 2, 4, 8)] + [("vj", "3"), ("vi", "4")]
    items = tagged.all_of(reply_text(post(server, "/get-news.php", fields)[1]), "ONENEWS")
    assert sorted(int(tagged.field(i, "ID")) for i in items) == sorted(n["id"] for n in news if n["tip"] == 2)
    assert all(tagged.field(i, "TIP") == b"2" and tagged.field(i, "APPID") for i in items)


def test_suggestions_are_logged_by_name(server):
    names = "Caf\u00e9 Tool\tOther \u20ac\t".encode("cp1252")
    assert reply_text(multipart_post(server, "/submit-new-apps.php", [], [("APPS", b"C:\\t\\s.tmp", names)])[1]) == b""
    assert server.requests("/submit-new-apps.php")[-1]["files"][0]["parsed"] == ["Caf\u00e9 Tool", "Other \u20ac"]


def test_icons_are_real_icons_and_ids_never_leave_the_icon_folder(server):
    apps = json.loads((DEMO / "catalogue.json").read_text(encoding="utf-8"))["apps"]
    for app in apps:
        status, data = get(server, f"/htm/icons/{app['id']}.ico")
        assert status == 200
        assert Image.open(io.BytesIO(data)).format == "ICO"
    for path in ("/htm/icons/..%2Fcatalogue.ico", "/htm/icons/nope.ico"):
        with pytest.raises(urllib.error.HTTPError) as failure:
            get(server, path)
        assert failure.value.code == 404


def test_version_file_and_forced_selfupdate_follow_the_knobs(server):
    top = get(server, "/ver.xml")[1]
    assert tagged.field(top, "UPDATE_VER") == b"3.4"
    assert tagged.field(tagged.field(top, "UPDATER_DATA"), "WAIT") is None
    assert tagged.field(reply_text(post(server, "/get-apps.php", [("ver", "3.4")])[1]), "RPD_UPDATE_XML") is None
    server.control(selfupdate_version="3.5", force_selfupdate=True, selfupdate_wait_ms=0)
    assert tagged.field(get(server, "/ver.xml")[1], "UPDATE_VER") == b"3.5"
    forced = tagged.field(reply_text(post(server, "/get-apps.php", [("ver", "3.4")])[1]), "RPD_UPDATE_XML")
    assert tagged.field(forced, "UPDATE_VER") == b"3.5"
    assert tagged.field(tagged.field(forced, "UPDATER_DATA"), "WAIT") == b"0"
    server.control(reset=True)
    assert tagged.field(reply_text(post(server, "/get-apps.php", [("ver", "3.4")])[1]), "RPD_UPDATE_XML") is None


def test_the_published_updater_is_a_marked_copy_never_the_file_under_test(server, published):
    under_test = (published / "app" / "kestrova_updater.exe").read_bytes()
    for version in ("3.4", "3.6"):
        server.control(selfupdate_version=version)
        data = tagged.field(get(server, "/ver.xml")[1], "UPDATER_DATA")
        build = get(server, tagged.field(data, "URL").decode()[len(server.base):])[1]
        assert build != under_test and build.startswith(under_test)
        assert build_mark(build) == version
        assert tagged.field(data, "MD5") == md5_hex(build).encode() != md5_hex(under_test).encode()
    assert build_mark(under_test) is None


def test_every_request_is_logged_with_headers_body_and_fields(server):
    post(server, "/get-apps.php", body=b"ver=3.4&pc=A%20B%26C&usr=&lng=\r\n\r\n")
    post(server, "/collect", [("v", "1")])
    first, second = server.requests()
    assert first["method"] == "POST" and first["path"] == "/get-apps.php"
    assert first["fields"] == [["ver", "3.4"], ["pc", "A B&C"], ["usr", ""], ["lng", ""]]
    assert first["body_text"] == "ver=3.4&pc=A%20B%26C&usr=&lng=\r\n\r\n"
    assert first["headers"]["Content-Type"] == "application/x-www-form-urlencoded"
    assert first["refused"] is None and first["http_version"] == "HTTP/1.1"
    assert second["path"] == "/collect" and second["status"] == 200


def test_the_log_reads_every_text_as_the_programs_code_page(server):
    euro = "\u20ac"                                              # byte 0x80 in Windows-1252, not in Latin-1
    post(server, "/get-apps.php", body=b"pc=%80%E9&usr=\x80\r\n\r\n")
    multipart_post(server, "/update_check.php", [("pc", b"\x80\xe9")], [("APPS", b"C:\\\x80.tmp", b"a:0:{}")])
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
    connection.putrequest("GET", "/ver.xml?pc=%80")
    connection.putheader("User-Agent", b"Mozilla/3.0 \x80")
    connection.endheaders()
    connection.getresponse().read()
    connection.close()
    form, upload, query = server.requests()
    assert form["fields"] == [["pc", euro + "\u00e9"], ["usr", euro]]
    assert form["body_text"].endswith(euro + "\r\n\r\n")
    assert upload["fields"] == [["pc", euro + "\u00e9"]]
    assert upload["files"][0]["filename"] == "C:\\" + euro + ".tmp"
    assert query["query"] == [["pc", euro]] and query["headers"]["User-Agent"] == "Mozilla/3.0 " + euro


FORM = "application/x-www-form-urlencoded"


@pytest.mark.parametrize("method, path, body, content_type, status", [
    ("GET", "/get-apps.php", None, None, 405),
    ("POST", "/get-apps.php", b"ver=3.4", FORM, 400),                      # no CR LF CR LF after the fields
    ("POST", "/get-apps.php", b"ver=3.4\r\n\r\n", "text/plain", 400),
    ("POST", "/get-apps.php", b"ver=3.4\r\nlng=\r\n\r\n", FORM, 400),       # fields on two lines
    ("POST", "/get-apps.php", "multipart", "multipart", 400),              # multipart where a form belongs
    ("POST", "/dll.php", b"ver=3.4\r\n\r\n", FORM, 400),                   # /dll.php sends no fields
    ("GET", "/dll.php", None, None, 405),
    ("POST", "/update_check.php", b"ver=3.4\r\n\r\n", FORM, 400),         # a form where multipart belongs
    ("GET", "/update_check.php", None, None, 405),
    ("POST", "/get-app.php", "multipart", "multipart", 400),
    ("POST", "/get-news.php", b"id1=0\r\n\r\n", "multipart/form-data", 400),
    ("POST", "/submit-new-apps.php", b"APPS=x\r\n\r\n", FORM, 400),
    ("GET", "/collect", None, None, 405),
    ("POST", "/ver.xml", b"", FORM, 405),
    ("POST", "/htm/icons/101.ico", b"", FORM, 405),
    ("POST", "/files/kestrova_kit.exe", b"", FORM, 405),
    ("GET", "/files/kestrova_kit.exe", b"x=1", FORM, 400),                 # a GET carries no body
])
def test_each_endpoint_refuses_another_method_or_body_form(server, method, path, body, content_type, status):
    if body == "multipart":
        body = updater_multipart([("ver", b"3.4")], [])
        content_type = "multipart/form-data; boundary=" + BOUNDARY
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
    connection.request(method, path, body=body, headers={"Content-Type": content_type} if content_type else {})
    reply = connection.getresponse()
    assert reply.status == status, reply.read()
    connection.close()
    logged = server.requests(path)[-1]
    assert logged["status"] == status and logged["refused"]


def raw_exchange(server, path, read_timeout=5.0):
    """Status and body as far as they arrive; None for a connection closed without an answer."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=read_timeout)
    try:
        connection.request("POST", path, body=b"" if path == "/dll.php" else b"ver=3.4\r\n\r\n",
                           headers={"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        return reply.status, reply.read()
    except (http.client.RemoteDisconnected, ConnectionResetError):
        return None
    finally:
        connection.close()


@pytest.mark.parametrize("mode, check", [
    ("404", lambda r: r[0] == 404),
    ("500", lambda r: r[0] == 500),
    ("ok", lambda r: r == (200, b"OK")),
    ("no-error-no", lambda r: r[0] == 200 and b"Error_No" not in r[1] and b"<dllmd5>" in r[1]),
    ("drop", lambda r: r is None),
    ("garbage", lambda r: r[0] == 200 and b"Error_No>0</Error_No>" not in r[1] and b"</dllmd5>" not in r[1]),
    ("trickle:0.001", lambda r: r[0] == 200 and r[1].startswith(b"<Error_No>0</Error_No>")
     and b"</dllmd5>" in r[1]),
])
def test_failure_modes(server, mode, check):
    server.control(failures={"/dll.php": mode})
    assert check(raw_exchange(server, "/dll.php"))
    assert raw_exchange(server, "/get-apps.php")[0] == 200          # other paths are untouched
    assert server.requests("/dll.php")[-1]["failure"] == mode


def test_oversize_pads_the_reply_to_the_length_it_announces(server):
    server.control(failures={"/dll.php": "oversize:0.5"})
    status, body = raw_exchange(server, "/dll.php")
    assert status == 200 and len(body) == 1 << 19
    assert body.startswith(b"<Error_No>0</Error_No>") and b"</dllmd5>" in body and body.endswith(b" " * 1024)
    server.control(failures={"/files/kestrova_plugin.dll": "oversize:1"})
    assert get(server, "/files/kestrova_plugin.dll") == (200, b"MZ plugin" + b" " * ((1 << 20) - 9))


def test_endless_reply_has_no_length_and_ends_only_by_itself(server):
    server.control(failures={"/dll.php": "endless:1"})

    def open_reply():
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
        connection.request("POST", "/dll.php", body=b"", headers={"Content-Type": "application/x-www-form-urlencoded"})
        return connection, connection.getresponse()

    connection, reply = open_reply()
    assert reply.status == 200 and reply.getheader("Content-Length") is None
    start = reply.read(3 << 20)
    assert len(start) == 3 << 20 and start.startswith(b"<Error_No>0</Error_No>") and b"</dllmd5>" in start
    connection.close()  # a client that goes away ends it
    connection, reply = open_reply()
    total = 0
    while piece := reply.read(1 << 20):  # a client that keeps reading sees the end after the second
        total += len(piece)
    assert total > 3 << 20
    connection.close()
    assert raw_exchange(server, "/get-apps.php")[0] == 200


def test_silence_sends_headers_and_then_nothing(server):
    server.control(failures={"/get-news.php": "silence"})
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=1.0)
    connection.request("POST", "/get-news.php", body=b"id1=0\r\n\r\n",
                       headers={"Content-Type": "application/x-www-form-urlencoded"})
    reply = connection.getresponse()
    assert reply.status == 200
    with pytest.raises(socket.timeout):
        reply.read(1)
    connection.close()


def test_held_answers_only_once_taken_back(server):
    path = "/htm/icons/101.ico"
    server.control(failures={path: "held"})
    with socket.create_connection(("127.0.0.1", server.port), timeout=1.0) as connection:
        connection.sendall(f"GET {path} HTTP/1.0\r\n\r\n".encode())
        with pytest.raises(socket.timeout):
            connection.recv(1)
        assert [r["failure"] for r in server.requests(path)] == ["held"]  # logged as it came
        server.control(failures={path: None})
        connection.settimeout(10)
        answer = b""
        while piece := connection.recv(1 << 16):
            answer += piece
    assert answer.startswith(b"HTTP/1.0 200 ")
    assert answer.split(b"\r\n\r\n", 1)[1] == (DEMO / "icons" / "101.ico").read_bytes()


def test_control_refuses_unknown_modes(server):
    with pytest.raises(urllib.error.HTTPError):
        server.control(failures={"/dll.php": "explode"})


def test_server_listens_on_loopback_only(server):
    with socket.create_connection(("127.0.0.1", server.port), timeout=5):
        pass
    # 127.0.0.2 reaches this machine too, but only a socket bound to every address answers there; it
    # keeps the check meaningful on a machine whose host name resolves to loopback alone.
    outside = ["127.0.0.2"] + [a[4][0] for a in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET)
                               if not a[4][0].startswith("127.")]
    for address in outside:
        with pytest.raises(OSError):
            socket.create_connection((address, server.port), timeout=2)


def test_a_server_that_cannot_start_says_why(tmp_path):
    with pytest.raises(RuntimeError, match="catalogue.json"):
        RunningServer(tmp_path / "no-data", tmp_path / "requests.jsonl")


def test_plugin_rules_cover_the_catalogue():
    apps = json.loads((DEMO / "catalogue.json").read_text(encoding="utf-8"))["apps"]
    rules = {}
    for line in (DEMO / "plugin-rules.txt").read_text(encoding="cp1252").splitlines():
        if line and not line.startswith(";"):
            app_id, name = line.split("\t")
            rules[app_id] = name
    assert rules == {a["id"]: a["name"] for a in apps}


# Knobs for the catalogue, update, plug-in, install and self-update paths ----------------------------

EDGES = REPO / "tests" / "tools" / "data" / "catalogue-edges"


def catalogue(server, lng=""):
    return reply_text(post(server, "/get-apps.php", [("ver", "3.4"), ("lng", lng)])[1])


def update_check(server, installed: dict):
    """The update-check reply for {id: [versions]} sent as the updater sends its "APPS" document."""
    def string(text):
        data = text.encode()
        return b's:%d:"%s";' % (len(data), data)
    def entry(key, app_id, versions):
        listed = b"".join(b"i:%d;" % k + string(v) for k, v in enumerate(versions))
        return (b"i:%d;a:3:{" % key + string("id") + string(app_id) + string("v") + string("y") + string("ver")
                + b"a:%d:{%s}}" % (len(versions), listed))
    entries = b"".join(entry(i, app_id, versions) for i, (app_id, versions) in enumerate(installed.items()))
    apps = b'a:1:{s:7:"allapps";a:%d:{%s}}' % (len(installed), entries)
    return reply_text(multipart_post(server, "/update_check.php", [("ver", b"3.4")], [("APPS", b"C:\\a.tmp", apps)])[1])


def offers(reply: bytes) -> list:
    return [tuple(tagged.field(u, k) for k in ("u", "ID", "ver", "myver")) for u in tagged.all_of(reply, "UPD")]


def test_the_edge_data_set_holds_the_shapes_the_updater_must_take_apart(server):
    server.control(data=str(EDGES))
    reply = catalogue(server, "ROM")
    assert tagged.field(reply, "UPDBLOCK", raw=True) == b"edges-block-text"
    apps = tagged.all_of(tagged.field(reply, "apps"), "app")
    assert [tagged.field(a, "id") for a in apps] == [b"11", b"12", b"13", b"14", b"15", b"16", b"17", b"18"]
    assert tagged.field(apps[2], "sname") is None                                   # no short name
    assert [tagged.field(a, "sname") for a in apps[3:6]] == [b"CaseTool", b"casetool", b"CaseTool_x64"]
    assert tagged.field(apps[-1], "sname") == b"mplayer_x64"                        # a twin in last place
    assert tagged.all_of(apps[6], "vercomplet") == [b"3.1.0", b"3.1.1"]
    groups = tagged.all_of(tagged.field(reply, "groups"), "cat")
    assert [tagged.field(g, "id") for g in groups] == [b"1", b"2", b"3", b"4"]
    assert {tagged.field(a, "cat") for a in apps} == {b"1", b"2", b"4"}             # group 3 is empty
    translations = tagged.all_of(tagged.field(reply, "groups_lng"), "cat")
    assert [(tagged.field(t, "id"), tagged.field(t, "translation") is None) for t in translations] == [
        (b"1", False), (b"4", False), (b"2", True), (b"3", False)]
    assert len(tagged.field(translations[1], "translation").decode("utf-8")) > 254
    server.control(reset=True)
    assert len(tagged.all_of(tagged.field(catalogue(server), "apps"), "app")) > 8  # the demo data again


def test_omit_leaves_named_elements_out_of_one_paths_replies(server):
    server.control(omit={"/get-apps.php": ["groups", "apps", "UPDBLOCK"], "/ver.xml": ["UPDATE_URL"],
                         "/get-app.php": ["INSTALLERURL"], "/dll.php": ["DLLURL"]})
    reply = catalogue(server)
    assert [tagged.field(reply, n) is None for n in ("groups", "apps", "UPDBLOCK", "dllmd5", "DLLURL")] == [
        True, True, True, False, False]
    version_file = get(server, "/ver.xml")[1]
    assert tagged.field(version_file, "UPDATE_URL") is None and tagged.field(version_file, "UPDATER_DATA")
    install = reply_text(post(server, "/get-app.php", [("app[]", "101")])[1])
    assert tagged.field(install, "INSTALLERURL") is None and tagged.field(install, "INSTALLERMD5")
    dll = reply_text(post(server, "/dll.php")[1])
    assert tagged.field(dll, "DLLURL") is None and tagged.field(dll, "dllmd5")


def test_versions_change_between_requests_and_offers_may_differ_from_the_catalogue(server):
    before = offers(update_check(server, {"101": ["48.0.2"], "201": ["2.5.9"]}))
    assert before == [(b"n", b"101", b"48.0.2", b"48.0.2"), (b"y", b"201", b"2.5.10", b"2.5.9")]
    server.control(catalogue_versions={"101": "49.0"}, offered_versions={"201": "2.6.1"})
    apps = tagged.all_of(tagged.field(catalogue(server), "apps"), "app")
    versions = {tagged.field(a, "id"): tagged.field(a, "ver") for a in apps}
    assert versions[b"101"] == b"49.0" and versions[b"201"] == b"2.5.10"           # the offer is not in the catalogue
    after = offers(update_check(server, {"101": ["48.0.2"], "201": ["2.5.9"]}))
    assert after == [(b"y", b"101", b"49.0", b"48.0.2"), (b"y", b"201", b"2.6.1", b"2.5.9")]


def test_update_extra_appends_duplicate_unknown_and_malformed_records(server):
    server.control(update_extra=[{"u": "y", "ID": "201", "ver": "9.0", "myver": "2.5.9"},      # the same id again
                                 {"u": "y", "ID": "999", "ver": "1.1", "myver": "1.0"},        # unknown id
                                 {"u": "y", "ID": "202", "ver": "5.0"},                        # no myver
                                 {"u": "y", "ID": "203", "ver": "2.0", "myver": "1.0"}])
    reply = update_check(server, {"201": ["2.5.9"]})
    records = tagged.all_of(reply, "UPD")
    assert len(records) == 5
    assert offers(reply)[:3] == [(b"y", b"201", b"2.5.10", b"2.5.9"), (b"y", b"201", b"9.0", b"2.5.9"),
                                 (b"y", b"999", b"1.1", b"1.0")]
    assert tagged.field(records[3], "myver") is None and tagged.field(records[4], "ID") == b"203"


def plugin_reply(server):
    top = reply_text(post(server, "/dll.php")[1])
    return tagged.field(top, "dllmd5").decode(), get(server, tagged.field(top, "DLLURL").decode()[len(server.base):])[1]


def test_plugin_builds_and_digest_case(server, published):
    built = (published / "plugin" / "kestrova_plugin.dll").read_bytes()
    (published / "plugin" / "kestrova_plugin_noappver.dll").write_bytes(b"MZ plugin without AppVer")
    digest, served = plugin_reply(server)
    assert (digest, served) == (md5_hex(built), built)
    server.control(plugin_build="second")
    digest, served = plugin_reply(server)
    assert served.startswith(built) and build_mark(served) == "second" and digest == md5_hex(served)
    server.control(plugin_build="no-appver")
    assert plugin_reply(server)[1] == b"MZ plugin without AppVer"
    server.control(plugin_build="unloadable", digest_case={"plugin": "upper"})
    digest, served = plugin_reply(server)
    assert not served.startswith(built) and digest == md5_hex(served).upper()
    with pytest.raises(urllib.error.HTTPError):
        server.control(plugin_build="third")


def test_kit_knobs_build_case_and_mode(server):
    server.control(kit_build="not-executable", digest_case={"kit": "lower"}, kit_mode=["hidden", "hold"])
    reply = reply_text(post(server, "/get-app.php", [("app[]", "101")])[1])
    kit = get(server, tagged.field(reply, "INSTALLERURL").decode()[len(server.base):])[1]
    assert not kit.startswith(b"MZ")
    assert tagged.field(reply, "INSTALLERMD5") == md5_hex(kit).encode()           # lower case
    assert tagged.field(reply, "KIT_MODE") == b"hidden hold"
    # The language files follow the kit that is served.
    assert get(server, "/files/lng/" + md5_hex(kit).upper() + ".ro.exe")[0] == 200
    with pytest.raises(urllib.error.HTTPError):
        server.control(kit_mode=["invisible"])


def kit_reply(server):
    reply = reply_text(post(server, "/get-app.php", [("app[]", "101")])[1])
    return (tagged.field(reply, "INSTALLERMD5").decode(),
            get(server, tagged.field(reply, "INSTALLERURL").decode()[len(server.base):])[1])


SERVED_VARIANTS = ("unsigned", "foreign", "altered", "padded", "appended", "swapped")


def write_variants(folder, name):
    for variant in SERVED_VARIANTS:
        (folder / variant).mkdir(parents=True, exist_ok=True)
        (folder / variant / name).write_bytes(b"MZ " + variant.encode() + b" " + name.encode())


@pytest.mark.parametrize("variant", SERVED_VARIANTS)
def test_signed_build_variants_are_published_by_name(server, published, variant):
    # The variants lie deeper under the build folder with the published names; the build itself is what
    # the server serves until a knob names a variant.
    variants = published / "tests" / "win" / "trust" / "files"
    write_variants(variants, "kestrova_plugin.dll")
    write_variants(variants, "kestrova_kit.exe")
    assert plugin_reply(server)[1] == b"MZ plugin" and kit_reply(server)[1] == b"MZ kit"
    server.control(plugin_build=variant, kit_build=variant)
    plugin = (variants / variant / "kestrova_plugin.dll").read_bytes()
    kit = (variants / variant / "kestrova_kit.exe").read_bytes()
    assert plugin_reply(server) == (md5_hex(plugin), plugin)
    assert kit_reply(server) == (md5_hex(kit).upper(), kit)
    # The kit's language files follow the variant served.
    assert get(server, "/files/lng/" + md5_hex(kit).upper() + ".ntv.exe")[0] == 200
    # A second build of the plug-in keeps a signature: the build signed anew, when there is one.
    write_variants(variants, "kestrova_plugin.dll")
    (variants / "renewed").mkdir()
    (variants / "renewed" / "kestrova_plugin.dll").write_bytes(b"MZ plugin renewed")
    server.control(plugin_build="second")
    assert plugin_reply(server) == (md5_hex(b"MZ plugin renewed"), b"MZ plugin renewed")
    server.control(reset=True)
    assert plugin_reply(server)[1] == b"MZ plugin" and kit_reply(server)[1] == b"MZ kit"


def test_signed_build_variants_come_from_the_variants_folder(tmp_path, published):
    elsewhere = tmp_path / "variants"
    write_variants(elsewhere, "kestrova_kit.exe")
    with RunningServer(DEMO, tmp_path / "requests.jsonl", bin_dir=published,
                       extra_args=["--variants", str(elsewhere)]) as running:
        running.control(kit_build="foreign")
        assert kit_reply(running)[1] == b"MZ foreign kestrova_kit.exe"
        for settings in ({"kit_build": "renewed"}, {"plugin_build": "forged"}):
            with pytest.raises(urllib.error.HTTPError) as failure:
                running.control(**settings)
            assert failure.value.code == 400, settings


@pytest.mark.parametrize("how, paths, expected", [
    (True, ["/get-apps.php", "/update_check.php"], {"UPDATE_VER": b"3.5", "UPDATER_DATA": True}),
    ("empty", ["/get-apps.php", "/update_check.php"], {"UPDATE_VER": None, "UPDATER_DATA": None}),
    ("no-data", ["/get-apps.php", "/update_check.php"], {"UPDATE_VER": b"3.5", "UPDATER_DATA": None}),
    (True, ["/update_check.php"], {"UPDATE_VER": b"3.5", "UPDATER_DATA": True}),
])
def test_forced_selfupdate_shapes_and_paths(server, how, paths, expected):
    server.control(force_selfupdate=how, force_selfupdate_paths=paths, selfupdate_version="3.5")
    for path, reply in (("/get-apps.php", catalogue(server)), ("/update_check.php", update_check(server, {}))):
        demand = tagged.field(reply, "RPD_UPDATE_XML", raw=True)
        if path not in paths:
            assert demand is None
            continue
        assert demand is not None
        found = {name: tagged.field(demand, name) for name in ("UPDATE_VER", "UPDATER_DATA")}
        assert found["UPDATE_VER"] == expected["UPDATE_VER"]
        assert bool(found["UPDATER_DATA"]) == bool(expected["UPDATER_DATA"])


def test_control_refuses_unknown_knobs_and_unreadable_data(server, tmp_path):
    for settings in ({"nonsense": 1}, {"data": str(tmp_path / "missing")}, {"digest_case": {"kit": "title"}}):
        with pytest.raises(urllib.error.HTTPError) as failure:
            server.control(**settings)
        assert failure.value.code == 400, settings
