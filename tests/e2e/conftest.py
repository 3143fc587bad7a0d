"""Fixtures of the end-to-end harness (see README.md): display, wine, wine32, server."""

from harness import display, server, wine, wine32  # noqa: F401
