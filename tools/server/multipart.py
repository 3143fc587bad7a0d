"""multipart/form-data reader for the bodies the updater sends, in their one exact form:

    CR LF "--" boundary CR LF  part  (CR LF "--" boundary CR LF  part)...  CR LF "--" boundary "--" CR LF  CR LF CR LF

where the boundary is 27 hyphens and 15 digits, and a part is
    Content-Disposition: form-data; name="<name>" CR LF CR LF <value>
or  Content-Disposition: form-data; name="<name>"; filename="<path>" CR LF Content-Type: <type> CR LF CR LF <bytes>
"""

import re
from dataclasses import dataclass

CRLF = b"\r\n"
_CONTENT_TYPE = re.compile(r"multipart/form-data; boundary=(-{27}[0-9]{15})")
_FIELD_HEAD = re.compile(rb'Content-Disposition: form-data; name="([^"\r\n]*)"')
_FILE_HEAD = re.compile(rb'Content-Disposition: form-data; name="([^"\r\n]*)"; filename="([^"\r\n]*)"\r\n'
                        rb'Content-Type: ([^\r\n]+)')


class MultipartError(ValueError):
    pass


@dataclass
class Part:
    name: bytes
    data: bytes
    filename: bytes | None = None
    content_type: bytes | None = None


def boundary_of(content_type: str) -> str | None:
    """The boundary of a Content-Type header of exactly the updater's form, else None."""
    match = _CONTENT_TYPE.fullmatch(content_type)
    return match.group(1) if match else None


def parse(body: bytes, boundary: str) -> list[Part]:
    """Parts in body order; MultipartError for any departure from the form above."""
    delimiter = CRLF + b"--" + boundary.encode("ascii")
    opening, closing = delimiter + CRLF, delimiter + b"--" + CRLF + CRLF + CRLF
    if not body.startswith(opening) or not body.endswith(closing) or len(body) < len(opening) + len(closing):
        raise MultipartError("the body does not open and close with the boundary as the updater writes it")
    parts = []
    for chunk in body[len(opening):len(body) - len(closing)].split(opening):
        head, sep, data = chunk.partition(CRLF + CRLF)
        if not sep:
            raise MultipartError(f"a part without the blank line after its head: {chunk[:60]!r}")
        field, file = _FIELD_HEAD.fullmatch(head), _FILE_HEAD.fullmatch(head)
        if file:
            parts.append(Part(file.group(1), data, file.group(2), file.group(3)))
        elif field:
            parts.append(Part(field.group(1), data))
        else:
            raise MultipartError(f"a part head of another form: {head!r}")
    return parts
