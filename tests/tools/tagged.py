"""A strict reader of the server's tagged text for the tests: every element must close in order."""

import re

TAG = re.compile(rb"<(/?)([A-Za-z_][A-Za-z0-9_\[\]]*)>")


def parse(text: bytes) -> list:
    """[(name, value)] for the top level, where value is bytes for a leaf or a list for a record.
    Raises ValueError when tags do not nest."""
    root = []
    stack = [("", root, 0)]
    for match in TAG.finditer(text):
        closing, name = match.group(1), match.group(2).decode()
        if not closing:
            stack.append((name, [], match.end()))
            continue
        open_name, children, start = stack.pop() if len(stack) > 1 else (None, None, None)
        if open_name != name:
            raise ValueError(f"</{name}> closes <{open_name}> at {match.start()}")
        value = children if children else text[start:match.start()]
        stack[-1][1].append((name, value))
    if len(stack) != 1:
        raise ValueError(f"<{stack[-1][0]}> is never closed")
    return root


def field(record: list, name: str):
    return next((v for n, v in record if n == name), None)


def all_of(record: list, name: str) -> list:
    return [v for n, v in record if n == name]
