"""Tagged text read the way the program reads it, for the tests: taking an element finds the first
opening tag of the name and the first closing tag of the name anywhere in the text (names compared with
the letters a to z folded to upper case), gives what lies between them and removes the whole element.
There is no nesting rule, so a reply whose names collide reads here as wrongly as in the program."""


class TagError(LookupError):
    """The program's failure texts: "Tag <name> not found", "... not close", "... error"."""


def take(text: bytes, name: str, raw: bool = False) -> tuple[bytes, bytes]:
    """(value, text without the element). The value is trimmed of bytes up to 32 unless raw."""
    upper, tag = text.upper(), name.encode("ascii").upper()
    opening, closing = b"<" + tag + b">", b"</" + tag + b">"
    start = upper.find(opening)
    if start < 0:
        raise TagError(f"Tag {name} not found")
    end = upper.find(closing)
    if end < 0:
        raise TagError(f"Tag {name} not close")
    if end < start:
        raise TagError(f"Tag {name} error")
    value = text[start + len(opening):end]
    rest = text[:start] + text[end + len(closing):]
    return (value if raw else value.strip(bytes(range(33)))), rest


def field(text: bytes, name: str, raw: bool = False) -> bytes | None:
    """The value of the first element of the name, or None when the program would fail to take it."""
    try:
        return take(text, name, raw)[0]
    except TagError:
        return None


def all_of(text: bytes, name: str) -> list[bytes]:
    """Every value the program's loop takes: the element again and again until taking fails."""
    values = []
    while True:
        try:
            value, text = take(text, name)
        except TagError:
            return values
        values.append(value)


def take_all(text: bytes, *names: str) -> tuple[dict, bytes]:
    """Takes each name once, in the given order: ({name: value}, what is left). A missing one raises."""
    values = {}
    for name in names:
        values[name], text = take(text, name)
    return values, text
