"""Reader for PHP's serialize() text form, as the updater writes its installed-version list.

Strings are byte strings whose length counts bytes; they are decoded as UTF-8 once read. Arrays become
dicts that keep the element order; keys are ints or strs as written.
"""


class SerializeError(ValueError):
    pass


def loads(data: bytes):
    """Parses one complete serialized value; trailing bytes are an error."""
    value, pos = _value(data, 0)
    if pos != len(data):
        raise SerializeError(f"trailing bytes at {pos}")
    return value


def _expect(data: bytes, pos: int, token: bytes) -> int:
    if data[pos:pos + len(token)] != token:
        raise SerializeError(f"expected {token!r} at {pos}")
    return pos + len(token)


def _number(data: bytes, pos: int, end: bytes):
    stop = data.find(end, pos)
    if stop < 0:
        raise SerializeError(f"unterminated number at {pos}")
    text = data[pos:stop].decode("ascii", "strict")
    return text, stop + len(end)


def _int(text: str, pos: int) -> int:
    body = text[1:] if text[:1] == "-" else text
    if not body.isdigit():
        raise SerializeError(f"bad integer {text!r} at {pos}")
    return int(text)


def _value(data: bytes, pos: int):
    if pos + 2 > len(data):
        raise SerializeError(f"truncated at {pos}")
    kind = data[pos:pos + 2]
    if data[pos:pos + 2] == b"N;":
        return None, pos + 2
    pos = _expect(data, pos + 1, b":")
    if kind == b"s:":
        text, pos = _number(data, pos, b":")
        length = _int(text, pos)
        pos = _expect(data, pos, b'"')
        raw = data[pos:pos + length]
        if len(raw) != length:
            raise SerializeError(f"string runs past the end at {pos}")
        pos = _expect(data, pos + length, b'";')
        try:
            return raw.decode("utf-8"), pos
        except UnicodeDecodeError as exc:
            raise SerializeError(f"string is not UTF-8 at {pos}") from exc
    if kind == b"i:":
        text, pos = _number(data, pos, b";")
        return _int(text, pos), pos
    if kind == b"b:":
        text, pos = _number(data, pos, b";")
        if text not in ("0", "1"):
            raise SerializeError(f"bad boolean {text!r}")
        return text == "1", pos
    if kind == b"d:":
        text, pos = _number(data, pos, b";")
        try:
            return float(text), pos
        except ValueError as exc:
            raise SerializeError(f"bad real {text!r}") from exc
    if kind == b"a:":
        text, pos = _number(data, pos, b":")
        count = _int(text, pos)
        pos = _expect(data, pos, b"{")
        result = {}
        for _ in range(count):
            key, pos = _value(data, pos)
            if not isinstance(key, (int, str)):
                raise SerializeError(f"array key must be int or string at {pos}")
            result[key], pos = _value(data, pos)
        pos = _expect(data, pos, b"}")
        return result, pos
    raise SerializeError(f"unknown kind {kind!r} at {pos}")
