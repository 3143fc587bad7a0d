#!/usr/bin/env python3
"""tamper_signed.py <signed PE> <expired PE> <folder> <name>: writes the tampered copies of a signed program.

<expired PE> is the same program signed by a certificate that has expired.

<folder>/altered/<name>  a byte of the first section changed after signing
<folder>/forged/<name>   the same change, and the file digest inside the signature replaced by the new
                         file's, so only the signer's own message digest still tells
<folder>/broken/<name>   a byte of the signature value changed
<folder>/padded/<name>   bytes hidden inside the signature's entry of the certificate table, whose lengths
                         are grown to cover them: outside the file digest, so the signature still verifies
<folder>/appended/<name> bytes added after the certificate table
<folder>/stamped/<name>  <expired PE> with a countersignature (a time-stamp dated while its certificate was
                         valid) added to the signer's unauthenticated attributes; the countersignature's own
                         signature value is not a real one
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


# A minimal DER reader and writer: an element is (tag, contents); constructed contents are lists of elements.
CONSTRUCTED = 0x20


def der_length(size):
    if size < 0x80:
        return bytes([size])
    raw = size.to_bytes((size.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(raw)]) + raw


def der_encode(tag, contents):
    if isinstance(contents, list):
        contents = b"".join(der_encode(*child) for child in contents)
    return bytes([tag]) + der_length(len(contents)) + contents


def der_read(data, at=0):
    """The element at <at> (single-byte tags only, definite lengths) and the offset after it."""
    tag, first = data[at], data[at + 1]
    at += 2
    if first < 0x80:
        size = first
    elif first == 0x80 or first > 0x84:
        raise SystemExit("unsupported DER length")
    else:
        count = first & 0x7F
        size = int.from_bytes(data[at:at + count], "big")
        at += count
    contents = data[at:at + size]
    if len(contents) != size:
        raise SystemExit("truncated DER element")
    return (tag, der_children(contents) if tag & CONSTRUCTED else contents), at + size


def der_children(data):
    children, at = [], 0
    while at < len(data):
        child, at = der_read(data, at)
        children.append(child)
    return children


def der_oid(dotted):
    parts = [int(p) for p in dotted.split(".")]
    out = bytearray([40 * parts[0] + parts[1]])
    for part in parts[2:]:
        chunk = [part & 0x7F]
        while part > 0x7F:
            part >>= 7
            chunk.append(0x80 | (part & 0x7F))
        out += bytes(reversed(chunk))
    return (0x06, bytes(out))


SEQUENCE, SET = 0x30, 0x31
COUNTER_SIGNATURE = "1.2.840.113549.1.9.6"
CONTENT_TYPE, MESSAGE_DIGEST, SIGNING_TIME = "1.2.840.113549.1.9.3", "1.2.840.113549.1.9.4", "1.2.840.113549.1.9.5"


def countersignature(signer):
    """A SignerInfo countersigning <signer>: its issuer and digest algorithm, the digest of its signature
    value and a signing time in 2020 (the expired certificate's validity period), and a signature value of
    zeros."""
    version, issuer_serial, digest_algorithm, _, encryption_algorithm, signature = signer[1][:6]
    if digest_algorithm[1][0] != der_oid("2.16.840.1.101.3.4.2.1"):
        raise SystemExit("the signer's digest is not SHA-256")
    attributes = [
        (SEQUENCE, [der_oid(CONTENT_TYPE), (SET, [der_oid("1.2.840.113549.1.7.1")])]),
        (SEQUENCE, [der_oid(SIGNING_TIME), (SET, [(0x17, b"200601120000Z")])]),
        (SEQUENCE, [der_oid(MESSAGE_DIGEST), (SET, [(0x04, hashlib.sha256(signature[1]).digest())])]),
    ]
    return (SEQUENCE, [version, issuer_serial, digest_algorithm, (0xA0, attributes), encryption_algorithm,
                       (0x04, bytes(len(signature[1])))])


def stamped(data):
    """<data> with a countersignature added to its first signer; the certificate table's entry and
    directory resized to the grown signature."""
    _, security, table, _ = layout(data)
    size, revision_type = struct.unpack_from("<I4s", data, table)
    content_info, end = der_read(data, table + 8)
    if end > table + size:
        raise SystemExit("the signature overruns its entry")
    signed_data = content_info[1][1][1][0]
    signer_infos = signed_data[1][-1]
    if signer_infos[0] != SET or not signer_infos[1]:
        raise SystemExit("no signer in the signature")
    signer = signer_infos[1][0]
    if len(signer[1]) != 6:
        raise SystemExit("the signer already has unauthenticated attributes")
    attribute = (SEQUENCE, [der_oid(COUNTER_SIGNATURE), (SET, [countersignature(signer)])])
    signer[1].append((0xA1, [attribute]))
    blob = der_encode(*content_info)
    blob += bytes(-len(blob) % 8)
    entry = struct.pack("<I4s", 8 + len(blob), revision_type) + blob
    out = bytearray(data[:table] + entry)
    struct.pack_into("<I", out, security + 4, len(entry))
    return bytes(out)


def main():
    signed, expired, folder, name = sys.argv[1:5]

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

    with open(expired, "rb") as f:
        write("stamped", stamped(f.read()))


if __name__ == "__main__":
    main()
