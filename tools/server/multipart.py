"""multipart/form-data reader for the bodies the updater sends (fields and file parts)."""

import re
from dataclasses import dataclass

_BOUNDARY = re.compile(r'boundary="?([^";]+)"?', re.IGNORECASE)
_DISPOSITION_PARAM = re.compile(r';\s*(\w+)="([^"]*)"')


@dataclass
class Part:
    name: str
    data: bytes
    filename: str | None = None
    content_type: str | None = None


def boundary_of(content_type: str) -> str | None:
    if not content_type.lower().startswith("multipart/form-data"):
        return None
    match = _BOUNDARY.search(content_type)
    return match.group(1) if match else None


def parse(body: bytes, boundary: str) -> list[Part]:
    """Parts in body order. Text outside the delimiters (preamble, the epilogue after the closing
    delimiter) is ignored; a body without a closing delimiter keeps the parts read so far."""
    delimiter = b"--" + boundary.encode("latin-1")
    parts = []
    pieces = body.split(b"\r\n" + delimiter)
    if body.startswith(delimiter):
        pieces[0] = pieces[0][len(delimiter):]
    else:
        pieces = pieces[1:]
    for piece in pieces:
        if piece.startswith(b"--"):
            break
        if piece.startswith(b"\r\n"):
            piece = piece[2:]
        head, sep, data = piece.partition(b"\r\n\r\n")
        if not sep:
            continue
        part = Part(name="", data=data)
        for line in head.decode("latin-1").split("\r\n"):
            key, _, value = line.partition(":")
            if key.strip().lower() == "content-disposition":
                params = dict(_DISPOSITION_PARAM.findall(value))
                part.name = params.get("name", "")
                part.filename = params.get("filename")
            elif key.strip().lower() == "content-type":
                part.content_type = value.strip()
        parts.append(part)
    return parts
