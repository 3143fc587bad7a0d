#!/usr/bin/env python3
"""Certificates for serving the reference world over TLS, made with the openssl command.

    tls_certificates.py OUT_FOLDER

makes in OUT_FOLDER:
  ca.pem, ca.der        the test CA, which a test prefix trusts as a machine root
  server.pem, server.key       the server's certificate from the test CA, for "localhost" and 127.0.0.1
  wrong-name.pem, wrong-name.key   from the test CA, but for another host name
  self-signed.pem, self-signed.key  for "localhost" and 127.0.0.1, signed by itself (no trusted CA)
(with the CA's key and the signing requests beside them). The keys are for these tests only: nothing else
should ever trust the CA.
"""

import subprocess
import sys
from pathlib import Path

# The names the reference server answers as; wrong-name.pem names neither.
SERVER_NAMES = "subjectAltName=DNS:localhost,IP:127.0.0.1"
OTHER_NAME = "subjectAltName=DNS:elsewhere.invalid"


def _openssl(*args, cwd: Path):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def _self_signed(name: str, subject: str, extensions: list, cwd: Path):
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "3650", "-subj", subject,
             "-keyout", f"{name}.key", "-out", f"{name}.pem", *extensions, cwd=cwd)


def _from_ca(name: str, common_name: str, alt_names: str, cwd: Path):
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={common_name}", "-keyout", f"{name}.key",
             "-out", f"{name}.csr", cwd=cwd)
    (cwd / f"{name}.ext").write_text(f"{alt_names}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    _openssl("x509", "-req", "-in", f"{name}.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
             "-days", "3650", "-sha256", "-extfile", f"{name}.ext", "-out", f"{name}.pem", cwd=cwd)


def make_certificates(folder: Path) -> Path:
    """Makes the set in the folder (created when missing) and returns it."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    _self_signed("ca", "/CN=Kestrova Test CA", ["-addext", "basicConstraints=critical,CA:TRUE",
                                                  "-addext", "keyUsage=critical,keyCertSign,cRLSign"], folder)
    _openssl("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der", cwd=folder)
    _from_ca("server", "localhost", SERVER_NAMES, folder)
    _from_ca("wrong-name", "elsewhere.invalid", OTHER_NAME, folder)
    _self_signed("self-signed", "/CN=localhost", ["-addext", SERVER_NAMES], folder)
    return folder


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(make_certificates(Path(sys.argv[1])))
