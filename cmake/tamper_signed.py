#!/usr/bin/env python3
"""tamper_signed.py <signed PE> <folder> <name>: writes the tampered copies of a signed program.

<folder>/altered/<name>  a byte of the first section changed after signing
<folder>/forged/<name>   the same change, and the file digest inside the signature replaced by the new
                         file's, so only the signer's own message digest still tells
<folder>/broken/<name>   a byte of the signature value changed
<folder>/padded/<name>   bytes hidden inside the signature's entry of the certificate table, whose lengths
                         are grown to cover them: outside the file digest, so the signature still verifies
<folder>/appended/<name> bytes added after the certificate table
"""
import hashlib
import os
import struct
import sys


def layout(data):
    """Offsets of the checksum field, the certificate table's directory entry and the table itself."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("not a PE file")
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    security = directories + 4 * 8
    table, size = struct.unpack_from("<II", data, security)
    if not table or table + size != len(data):
        raise SystemExit("no certificate table at the end of the file")
    sections = optional + struct.unpack_from("<H", data, pe + 20)[0]
    first_raw = struct.unpack_from("<I", data, sections + 20)[0]
    return optional + 64, security, table, first_raw


def image_digest(data):
    """The Authenticode digest (SHA-256) of a file whose certificate table ends it."""
    checksum, security, table, _ = layout(data)
    h = hashlib.sha256()
    h.update(data[:checksum])
    h.update(data[checksum + 4:security])
    h.update(data[security + 8:table])
    return h.digest()


def main():
    signed, folder, name = sys.argv[1:4]

    def write(variant, data):
        with open(os.path.join(folder, variant, name), "wb") as f:
            f.write(data)

    with open(signed, "rb") as f:
        original = f.read()
    _, _, table, first_raw = layout(original)

    altered = bytearray(original)
    altered[first_raw + 16] ^= 0xFF
    write("altered", altered)

    old, new = image_digest(original), image_digest(bytes(altered))
    if original.count(old, table) != 1:
        raise SystemExit("the file digest is not found once in the signature")
    forged = bytearray(altered)
    at = original.index(old, table)
    forged[at:at + len(new)] = new
    write("forged", forged)

    # The signature value ends the signer's record; the table is padded to 8 bytes after it.
    broken = bytearray(original)
    broken[len(original) - 40] ^= 0x01
    write("broken", broken)

    hidden = b"Kestrova reference: hidden data\0" * 2
    size = len(original) - table
    padded = bytearray(original) + hidden
    struct.pack_into("<I", padded, table, size + len(hidden))
    struct.pack_into("<I", padded, layout(original)[1] + 4, size + len(hidden))
    write("padded", padded)
    write("appended", original + hidden)


if __name__ == "__main__":
    main()
