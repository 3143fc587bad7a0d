#!/usr/bin/env python3
"""A local HTTP server that misbehaves on request, for the request client's tests.

The path chooses the answer:
  /errno/<n>   200 with "<Error_No><n></Error_No>" and the echo of what came
  /ok          200 with exactly "OK"
  /plain       200 with a body without Error_No
  /404, /500   that status with a short body
  /silence     status line and headers, then nothing (the connection stays open)
  /reset       resets the connection before sending anything
  /close       closes the connection cleanly without sending anything
  /trickle     200 and "<Error_No>0</Error_No>" and 100 blanks, sent one byte every 0.05 s (about 6 s)
  /redirect    302 to /errno/0
  /big/<n>     200 with a body of n bytes: "<Error_No>0</Error_No>", then blanks
  /endless     200 without a length: "<Error_No>0</Error_No>", then blanks until the client goes (or 300 s)
  /stall/<n>   200 announcing 2n bytes, n blanks, then nothing (the connection stays open)
  /wire/<name>/...  200 with "<Error_No>0</Error_No>"; its raw bytes are kept under "/wire/<name>"
  /__raw?p=X   the raw bytes of the last request received on path X (query dropped), as the body
  /tls         "<port> <port> <port> <hex>": three HTTPS listeners answering as above, with a certificate for
               localhost from a test CA made at start, a self-signed one, and one from the CA for another
               host name; then the CA's certificate (DER)
Prints the port on its first line.
"""
import argparse
import shutil
import socket
import ssl
import struct
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "tools" / "server"))
from tls_certificates import make_certificates  # noqa: E402

raw_by_path = {}
lock = threading.Lock()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip())
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + rest


def respond(conn, status, reason, body, extra=b""):
    conn.sendall(b"HTTP/1.0 %d %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\n%s\r\n"
                 % (status, reason, len(body), extra) + body)


ERROR_NO_0 = b"<Error_No>0</Error_No>"
BLANKS = b" " * (1 << 20)


def send_blanks(conn, head, size, until=None):
    """Sends head, then blanks up to size bytes in all (without end when size is None, until the client goes
    or the time `until` passes)."""
    conn.sendall(head)
    sent = len(head)
    while size is None or sent < size:
        if until is not None and time.monotonic() > until:
            return
        piece = BLANKS if size is None else BLANKS[:min(len(BLANKS), size - sent)]
        conn.sendall(piece)
        sent += len(piece)


def handle(conn, context=None):
    try:
        if context:
            conn = context.wrap_socket(conn, server_side=True)  # fails when the client refuses the certificate
        raw = read_request(conn)
        if not raw:
            return
        target = raw.split(b"\r\n", 1)[0].split(b" ")[1].decode("latin-1")
        path, _, query = target.partition("?")
        key = "/".join(path.split("/")[:3]) if path.startswith("/wire/") else path
        with lock:
            raw_by_path[key] = raw
        if path.startswith("/errno/"):
            respond(conn, 200, b"OK", b"<Error_No>" + path[7:].encode() + b"</Error_No>" + raw)
        elif path == "/ok":
            respond(conn, 200, b"OK", b"OK")
        elif path == "/plain":
            respond(conn, 200, b"OK", b"<x>1</x>")
        elif path == "/404":
            respond(conn, 404, b"Not Found", b"missing")
        elif path == "/500":
            respond(conn, 500, b"Internal Server Error", b"broken")
        elif path.startswith("/big/"):
            size = int(path[5:])
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % size)
            send_blanks(conn, ERROR_NO_0[:size], size)
        elif path == "/endless":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n")
            send_blanks(conn, ERROR_NO_0, None, time.monotonic() + 300)
        elif path.startswith("/stall/"):
            size = int(path[7:])
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % (2 * size) + b" " * size)
            time.sleep(30)
        elif path == "/redirect":
            respond(conn, 302, b"Found", b"", b"Location: /errno/0\r\n")
        elif path == "/silence":
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n")
            time.sleep(30)
        elif path == "/reset":
            time.sleep(0.3)  # the client is waiting for the status line when the reset comes
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        elif path == "/close":
            pass
        elif path == "/trickle":
            body = b"<Error_No>0</Error_No>" + b" " * 100
            conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body))
            for b in body:
                conn.sendall(bytes([b]))
                time.sleep(0.05)
        elif path.startswith("/wire/"):
            respond(conn, 200, b"OK", b"<Error_No>0</Error_No>")
        elif path == "/tls":
            respond(conn, 200, b"OK", tls_description)
        elif path == "/__raw":
            key = query[2:] if query.startswith("p=") else ""
            with lock:
                respond(conn, 200, b"OK", raw_by_path.get(key, b""))
        else:
            respond(conn, 404, b"Not Found", b"")
    except OSError:
        pass
    finally:
        conn.close()


def listener(port=0):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(16)
    return server


def serve(server, context=None):
    while True:
        conn, _ = server.accept()
        threading.Thread(target=handle, args=(conn, context), daemon=True).start()


def tls_contexts():
    """Server contexts for the test CA's certificate, the self-signed one and the one for another name, and
    the CA's certificate."""
    folder = Path(tempfile.mkdtemp(prefix="kestrova-tls-"))
    try:
        make_certificates(folder)
        contexts = []
        for name in ("server", "self-signed", "wrong-name"):
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(folder / f"{name}.pem", folder / f"{name}.key")
            contexts.append(context)
        return contexts, (folder / "ca.der").read_bytes()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


tls_description = b""


def main():
    global tls_description
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = listener(args.port)
    contexts, ca = tls_contexts()
    ports = []
    for context in contexts:
        secure = listener()
        ports.append(secure.getsockname()[1])
        threading.Thread(target=serve, args=(secure, context), daemon=True).start()
    tls_description = b" ".join([b"%d" % port for port in ports] + [ca.hex().encode()])
    print(server.getsockname()[1], flush=True)
    serve(server)


if __name__ == "__main__":
    main()
