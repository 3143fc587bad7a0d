"""Version comparison for update decisions: dot-separated numeric parts, compared as numbers.

A part's leading digits are its number (a part without digits counts as 0); missing parts count as 0,
so 2.0 equals 2 and 1.10 is newer than 1.9.
"""

import re

_LEADING_DIGITS = re.compile(r"\s*(\d*)")


def version_key(version: str) -> tuple:
    parts = [int(_LEADING_DIGITS.match(p).group(1) or 0) for p in version.strip().split(".")]
    while parts and parts[-1] == 0:
        parts.pop()
    return tuple(parts)


def compare_versions(a: str, b: str) -> int:
    ka, kb = version_key(a), version_key(b)
    return (ka > kb) - (ka < kb)
